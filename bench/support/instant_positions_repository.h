#pragma once

#include "domain/repositories/dashboard_repository.h"

#include <array>

// Answers every positions load at once with the given rows and the same rows a little dearer in turn,
// each answer read anew as a reply is (new identities), so that each load is a new state with other
// figures to paint: the bloc drops a state equal to the one it has, and rows are equal when they are
// copies of one read. The other lists are empty.
class InstantPositionsRepository : public DashboardRepository
{
public:
    explicit InstantPositionsRepository(const QList<StockPosition> &rows) : m_lists{rows, dearer(rows)} {}

    QCoro::Task<Result<QList<StockPosition>>> getPositions(qint64) override
    {
        m_next = 1 - m_next;
        QList<StockPosition> rows = m_lists.at(m_next);
        for (StockPosition &row : rows)
            row.identity = EntityIdentity();
        co_return rows;
    }
    QCoro::Task<Result<QList<AccountAnalysis>>> getAccountAnalysis(qint64, QString) override
    {
        co_return {};
    }
    QCoro::Task<Result<QList<PositionAdjustment>>> getAdjustments(qint64) override { co_return {}; }
    QCoro::Task<Result<QList<FundRecord>>> getFundRecords(qint64) override { co_return {}; }
    QCoro::Task<Result<QList<ClosedPosition>>> getClosedPositions(qint64) override { co_return {}; }
    QCoro::Task<Result<QList<ReviewDiary>>> getReviewDiaries(qint64) override { co_return {}; }
    QCoro::Task<Result<QList<TradeRecord>>> getTradeRecordsByStock(qint64, QString) override
    {
        co_return {};
    }

private:
    // Every price one per cent up, with the figures that follow from it.
    static QList<StockPosition> dearer(QList<StockPosition> rows)
    {
        for (StockPosition &row : rows) {
            row.currentPrice *= 1.01;
            row.currentMarketValue *= 1.01;
            row.floatingProfitLoss = row.currentMarketValue - row.averageCost * row.currentMarketValue / row.currentPrice;
            row.floatingProfitLossRate = (row.currentPrice / row.averageCost - 1) * 100;
            row.todayProfitLoss *= 1.01;
        }
        return rows;
    }

    std::array<QList<StockPosition>, 2> m_lists;
    int m_next = 0;
};
