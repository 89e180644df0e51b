/*
 * Declares the interface through which the main screen's lists are loaded, one asynchronous call
 * per list, each for a single account. A caller awaits the task and gets either the list or a
 * Failure.
 */
#pragma once

#include "core/errors/result.h"
#include "domain/entities/account_analysis.h"
#include "domain/entities/closed_position.h"
#include "domain/entities/fund_record.h"
#include "domain/entities/position_adjustment.h"
#include "domain/entities/review_diary.h"
#include "domain/entities/stock_position.h"
#include "domain/entities/trade_record.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The per-account lists of the main screen. Never raises: every error is a Failure.
class DashboardRepository
{
public:
    // Virtual, so that an implementation can be deleted through a pointer to this interface.
    virtual ~DashboardRepository() = default;

    virtual QCoro::Task<Result<QList<StockPosition>>> getPositions(qint64 accountId) = 0;
    // The text is passed by value: a coroutine keeps its own copy while suspended, where a
    // reference could outlive the caller's string.
    virtual QCoro::Task<Result<QList<AccountAnalysis>>> getAccountAnalysis(qint64 accountId,
                                                                           QString dateRange) = 0;
    virtual QCoro::Task<Result<QList<PositionAdjustment>>> getAdjustments(qint64 accountId) = 0;
    // Fund records compare field by field, so a reload of unchanged data equals the old list;
    // positions, adjustments, diaries and trade records compare by identity instead.
    virtual QCoro::Task<Result<QList<FundRecord>>> getFundRecords(qint64 accountId) = 0;
    virtual QCoro::Task<Result<QList<ClosedPosition>>> getClosedPositions(qint64 accountId) = 0;
    virtual QCoro::Task<Result<QList<ReviewDiary>>> getReviewDiaries(qint64 accountId) = 0;
    virtual QCoro::Task<Result<QList<TradeRecord>>> getTradeRecordsByStock(qint64 accountId,
                                                                           QString stockCode) = 0;
};
