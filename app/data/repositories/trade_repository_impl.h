#pragma once

#include "data/datasources/remote/trade_remote_datasource.h"
#include "domain/repositories/trade_repository.h"

// The trades of the trade-record table through the trade client on the shared HTTP client. A reply that
// cannot be read fails as a BusinessFailure whose message names the operation before the error's text.
class TradeRepositoryImpl : public TradeRepository
{
public:
    TradeRepositoryImpl();

    QCoro::Task<Result<TradePage>> getTradeRecords(TradeQuery query) override;
    QCoro::Task<Result<Trade>> createTradeRecord(TradeDraft draft) override;
    QCoro::Task<Result<Trade>> editTradeRecord(qint64 id, double price, qint64 quantity, QString tradeDate,
                                               std::optional<QString> remark) override;
    QCoro::Task<Result<Unit>> deleteTradeRecord(qint64 id) override;
    QCoro::Task<Result<QString>> exportTradeRecords(qint64 accountId, QString startDate,
                                                    QString endDate) override;

private:
    std::shared_ptr<TradeRemoteDatasource> m_remote;
};
