#pragma once

#include "domain/repositories/dashboard_repository.h"

#include <array>

// Answers every positions load at once with one of two copies of the same rows in turn, so that each
// load is a new state; the other lists are empty.
class InstantPositionsRepository : public DashboardRepository
{
public:
    explicit InstantPositionsRepository(const QList<StockPosition> &rows) : m_lists{rows, rows} {}

    QCoro::Task<Result<QList<StockPosition>>> getPositions(qint64) override
    {
        m_next = 1 - m_next;
        // A copy: co_return moves from what it is given.
        QList<StockPosition> rows = m_lists.at(m_next);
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
    std::array<QList<StockPosition>, 2> m_lists;
    int m_next = 0;
};
