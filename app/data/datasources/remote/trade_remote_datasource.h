#pragma once

#include "data/models/empty_response.h"
#include "data/models/envelope_request.h"
#include "data/models/tolerant_list.h"
#include "domain/entities/trade.h"
#include "domain/entities/trade_draft.h"
#include "domain/entities/trade_query.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The trade-record endpoints under /stock/trade on the shared HTTP client. Amounts are plain decimals.
// An operation gives the shared client's error or a reading error instead of an envelope, and never
// raises.
class TradeRemoteDatasource
{
public:
    TradeRemoteDatasource();

    // GET /stock/trade/list; filters without value are not sent.
    QCoro::Task<EnvelopeReply<TolerantList<Trade>>> getTradeRecords(TradeQuery query);
    // POST /stock/trade/create
    QCoro::Task<EnvelopeReply<Trade>> createTradeRecord(TradeDraft draft);
    // PUT /stock/trade/edit?id=; the remark is sent as null when there is none.
    QCoro::Task<EnvelopeReply<Trade>> editTradeRecord(qint64 id, double price, qint64 quantity,
                                                      QString tradeDate, std::optional<QString> remark);
    // DELETE /stock/trade/delete?id=
    QCoro::Task<EnvelopeReply<EmptyResponse>> deleteTradeRecord(qint64 id);
    // POST /stock/trade/export; the payload is the text the server gives.
    QCoro::Task<EnvelopeReply<QString>> exportTradeRecords(qint64 accountId, QString startDate,
                                                           QString endDate);
};
