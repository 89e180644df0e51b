#pragma once

#include <QString>

#include <variant>

struct FetchPositions
{
    qint64 accountId = 0;

    bool operator==(const FetchPositions &) const = default;
};

// The daily analysis points; the range is always seven days.
struct FetchAnalysis
{
    qint64 accountId = 0;
    QString dateRange = QStringLiteral("7day");

    bool operator==(const FetchAnalysis &) const = default;
};

struct FetchAdjustments
{
    qint64 accountId = 0;

    bool operator==(const FetchAdjustments &) const = default;
};

struct FetchFundRecords
{
    qint64 accountId = 0;

    bool operator==(const FetchFundRecords &) const = default;
};

struct FetchClosedPositions
{
    qint64 accountId = 0;

    bool operator==(const FetchClosedPositions &) const = default;
};

struct FetchReviewDiaries
{
    qint64 accountId = 0;

    bool operator==(const FetchReviewDiaries &) const = default;
};

// The trades of one stock. `echo` comes back with the answer unchanged: the tabs that ask through the
// one bloc draw their values from TradeRecordsByStock, so that each knows its own answers.
struct FetchTradeRecords
{
    qint64 accountId = 0;
    QString stockCode;
    qint64 echo = 0;

    bool operator==(const FetchTradeRecords &) const = default;
};

using DashboardEvent = std::variant<FetchPositions, FetchAnalysis, FetchAdjustments, FetchFundRecords,
                                    FetchClosedPositions, FetchReviewDiaries, FetchTradeRecords>;
