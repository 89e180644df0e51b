/*
 * Defines the values the dashboard bloc emits, one at a time, through the DashboardState variant.
 * Each list kind has a loading, a loaded and an error struct; the bloc emits loading or error only
 * when it has no cached list to keep on screen. The loaded list states are also what its cache
 * stores and latestState hands out. Trade records follow the same pattern but are tied to their
 * request by an echo instead of an account.
 */
#pragma once

#include "domain/entities/account_analysis.h"
#include "domain/entities/closed_position.h"
#include "domain/entities/fund_record.h"
#include "domain/entities/position_adjustment.h"
#include "domain/entities/review_diary.h"
#include "domain/entities/stock_position.h"
#include "domain/entities/trade_record.h"

#include <QList>
#include <QString>

#include <variant>

// Every list state names the account it belongs to, so that a screen sharing the bloc with the tabs of other
// accounts never takes another account's list for its own.

struct DashboardInitial
{
    // Without members two of these are equal. As the variant's first type it is also what a
    // default-constructed DashboardState holds.
    bool operator==(const DashboardInitial &) const = default;
};

struct PositionsLoading
{
    qint64 accountId = 0;

    bool operator==(const PositionsLoading &) const = default;
};

struct PositionsLoaded
{
    // The bloc fills the loaded states by position in braces, account first and list second, so
    // the order of the fields matters.
    qint64 accountId = 0;
    // May be empty: an account without holdings is still loaded, which differs from latestState
    // finding nothing.
    QList<StockPosition> positions;

    bool operator==(const PositionsLoaded &) const = default;
};

struct PositionsError
{
    qint64 accountId = 0;
    // The bloc puts a fixed text here, not the failure's own.
    QString message;

    bool operator==(const PositionsError &) const = default;
};

struct AnalysisLoading
{
    qint64 accountId = 0;

    bool operator==(const AnalysisLoading &) const = default;
};

struct AnalysisLoaded
{
    qint64 accountId = 0;
    QList<AccountAnalysis> analysis;
    // The range the points were asked for; the bloc sets "7day", the same text that ends the cache
    // key.
    QString dateRange;

    bool operator==(const AnalysisLoaded &) const = default;
};

struct AnalysisError
{
    qint64 accountId = 0;
    QString message;

    bool operator==(const AnalysisError &) const = default;
};

struct AdjustmentsLoading
{
    qint64 accountId = 0;

    bool operator==(const AdjustmentsLoading &) const = default;
};

struct AdjustmentsLoaded
{
    qint64 accountId = 0;
    QList<PositionAdjustment> adjustments;

    bool operator==(const AdjustmentsLoaded &) const = default;
};

struct AdjustmentsError
{
    qint64 accountId = 0;
    QString message;

    bool operator==(const AdjustmentsError &) const = default;
};

struct FundRecordsLoading
{
    qint64 accountId = 0;

    bool operator==(const FundRecordsLoading &) const = default;
};

struct FundRecordsLoaded
{
    qint64 accountId = 0;
    QList<FundRecord> fundRecords;

    bool operator==(const FundRecordsLoaded &) const = default;
};

struct FundRecordsError
{
    qint64 accountId = 0;
    QString message;

    bool operator==(const FundRecordsError &) const = default;
};

struct ClosedPositionsLoading
{
    qint64 accountId = 0;

    bool operator==(const ClosedPositionsLoading &) const = default;
};

struct ClosedPositionsLoaded
{
    qint64 accountId = 0;
    QList<ClosedPosition> closedPositions;

    bool operator==(const ClosedPositionsLoaded &) const = default;
};

struct ClosedPositionsError
{
    qint64 accountId = 0;
    QString message;

    bool operator==(const ClosedPositionsError &) const = default;
};

struct ReviewDiariesLoading
{
    qint64 accountId = 0;

    bool operator==(const ReviewDiariesLoading &) const = default;
};

struct ReviewDiariesLoaded
{
    qint64 accountId = 0;
    QList<ReviewDiary> diaries;

    bool operator==(const ReviewDiariesLoaded &) const = default;
};

struct ReviewDiariesError
{
    qint64 accountId = 0;
    QString message;

    bool operator==(const ReviewDiariesError &) const = default;
};

struct TradeRecordsLoading
{
    // Names neither account nor echo, so two loading states are equal whichever stock was asked
    // for.
    bool operator==(const TradeRecordsLoading &) const = default;
};

// Not kept in the bloc's cache, so latestState cannot return it; a tab has to take the records
// when the state arrives.
struct TradeRecordsLoaded
{
    QList<TradeRecord> records;
    // Copied from FetchTradeRecords, in the error state as well, so an asker recognises a failure
    // of its own request too.
    qint64 echo = 0;

    bool operator==(const TradeRecordsLoaded &) const = default;
};

struct TradeRecordsError
{
    // Unlike in the list errors, this is the failure's own text.
    QString message;
    qint64 echo = 0;

    bool operator==(const TradeRecordsError &) const = default;
};

using DashboardState = std::variant<
    DashboardInitial, PositionsLoading, PositionsLoaded, PositionsError, AnalysisLoading, AnalysisLoaded,
    AnalysisError, AdjustmentsLoading, AdjustmentsLoaded, AdjustmentsError, FundRecordsLoading,
    FundRecordsLoaded, FundRecordsError, ClosedPositionsLoading, ClosedPositionsLoaded, ClosedPositionsError,
    ReviewDiariesLoading, ReviewDiariesLoaded, ReviewDiariesError, TradeRecordsLoading, TradeRecordsLoaded,
    TradeRecordsError>;
