#pragma once

#include "core/errors/result.h"
#include "domain/entities/trade.h"
#include "domain/entities/trade_draft.h"
#include "domain/entities/trade_page.h"
#include "domain/entities/trade_query.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The recorded trades of the trade-record table. Never raises: every error is a Failure.
class TradeRepository
{
public:
    virtual ~TradeRepository() = default;

    virtual QCoro::Task<Result<TradePage>> getTradeRecords(TradeQuery query) = 0;
    virtual QCoro::Task<Result<Trade>> createTradeRecord(TradeDraft draft) = 0;
    virtual QCoro::Task<Result<Trade>> editTradeRecord(qint64 id, double price, qint64 quantity,
                                                       QString tradeDate, std::optional<QString> remark) = 0;
    virtual QCoro::Task<Result<Unit>> deleteTradeRecord(qint64 id) = 0;
    // Where the server put the export, as its text says.
    virtual QCoro::Task<Result<QString>> exportTradeRecords(qint64 accountId, QString startDate,
                                                            QString endDate) = 0;
};
