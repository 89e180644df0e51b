#pragma once

#include "core/errors/result.h"
#include "domain/entities/account.h"
#include "domain/entities/account_form_values.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

// The user's brokerage accounts on the journal server. Never raises: every error is a Failure.
class AccountRepository
{
public:
    virtual ~AccountRepository() = default;

    // All accounts, or only those of one status (1 enabled, 0 disabled), in the server's order.
    virtual QCoro::Task<Result<QList<Account>>> getAccountList(std::optional<int> status) = 0;
    virtual QCoro::Task<Result<Account>> createAccount(AccountFormValues values) = 0;
    virtual QCoro::Task<Result<Account>> editAccount(qint64 id, AccountFormValues values) = 0;
    virtual QCoro::Task<Result<Unit>> deleteAccount(qint64 id) = 0;
    virtual QCoro::Task<Result<QList<Account>>> batchUpdateStatus(QList<qint64> ids, int status) = 0;
};
