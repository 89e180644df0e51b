#pragma once

#include "core/network/ordered_json_object.h"
#include "data/models/empty_response.h"
#include "data/models/envelope_request.h"
#include "data/models/tolerant_list.h"
#include "domain/entities/account.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The account endpoints on the shared HTTP client. Every reply is read as an envelope; an operation
// gives the shared client's error or a reading error instead of an envelope, and never raises.
class AccountRemoteDatasource
{
public:
    AccountRemoteDatasource();

    // GET /account/list; a key without value is not sent.
    QCoro::Task<EnvelopeReply<TolerantList<Account>>> getAccountList(std::optional<int> status,
                                                                     std::optional<QString> keyword);
    // POST /account/edit
    QCoro::Task<EnvelopeReply<Account>> createAccount(OrderedJsonObject body);
    // PUT /account/edit?id=
    QCoro::Task<EnvelopeReply<Account>> editAccount(qint64 id, OrderedJsonObject body);
    // DELETE /account/edit?id=
    QCoro::Task<EnvelopeReply<EmptyResponse>> deleteAccount(qint64 id);
    // POST /api-account/batch/update-status with the ids and the status
    QCoro::Task<EnvelopeReply<TolerantList<Account>>> batchUpdateStatus(QList<qint64> ids, int status);
};
