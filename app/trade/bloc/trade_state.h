#pragma once

#include "core/errors/failure.h"
#include "domain/entities/trade.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct TradeInitial
{
    bool operator==(const TradeInitial &) const = default;
};

// An operation is under way; `message` says which.
struct TradeLoading
{
    QString message;

    bool operator==(const TradeLoading &) const = default;
};

// One page of trades. The server sends no count of all matching trades, so `total` is the number of
// trades on this page; a full page means that more may follow, and `pageCount()` then offers the next one.
struct TradeRecordsSuccess
{
    QList<Trade> records;
    int total = 0;
    int page = 1;
    bool hasMore = false;
    // The echo of the load this page answers.
    qint64 echo = 0;

    int pageCount() const { return hasMore ? page + 1 : page; }

    bool operator==(const TradeRecordsSuccess &) const = default;
};

// A create, edit or delete succeeded; `message` is shown to the user.
struct TradeOperationSuccess
{
    QString message;
    std::optional<Trade> trade;

    bool operator==(const TradeOperationSuccess &) const = default;
};

// The export succeeded; `location` is the server's text (shown after "交易记录已导出至：").
struct TradeExportSuccess
{
    QString location;

    bool operator==(const TradeExportSuccess &) const = default;
};

// `echo` is the echo of the load that failed; 0 for the other operations.
struct TradeFailure
{
    Failure failure;
    qint64 echo = 0;

    bool operator==(const TradeFailure &) const = default;
};

using TradeState = std::variant<TradeInitial, TradeLoading, TradeRecordsSuccess, TradeOperationSuccess,
                                TradeExportSuccess, TradeFailure>;
