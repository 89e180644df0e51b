#pragma once

#include "data/datasources/remote/dashboard_remote_datasource.h"
#include "domain/repositories/dashboard_repository.h"

// The main screen's per-account lists through the dashboard client on the shared HTTP client. A reply
// that cannot be read fails as a BusinessFailure carrying the reading error's text.
class DashboardRepositoryImpl : public DashboardRepository
{
public:
    DashboardRepositoryImpl();

    QCoro::Task<Result<QList<StockPosition>>> getPositions(qint64 accountId) override;
    QCoro::Task<Result<QList<AccountAnalysis>>> getAccountAnalysis(qint64 accountId,
                                                                   QString dateRange) override;
    QCoro::Task<Result<QList<PositionAdjustment>>> getAdjustments(qint64 accountId) override;
    QCoro::Task<Result<QList<FundRecord>>> getFundRecords(qint64 accountId) override;
    QCoro::Task<Result<QList<ClosedPosition>>> getClosedPositions(qint64 accountId) override;
    QCoro::Task<Result<QList<ReviewDiary>>> getReviewDiaries(qint64 accountId) override;
    // A refusal of the shared client comes back with the reply's status as its code, and a 403 with the
    // advice to check the sign-in.
    QCoro::Task<Result<QList<TradeRecord>>> getTradeRecordsByStock(qint64 accountId,
                                                                   QString stockCode) override;

private:
    std::shared_ptr<DashboardRemoteDatasource> m_remote;
};
