#pragma once

#include "domain/entities/trade_draft.h"
#include "domain/entities/trade_query.h"

#include <QString>

#include <variant>

// `echo` comes back unchanged with the answer (TradeRecordsSuccess or TradeFailure), so that a page
// draws only the answer to its newest load.
struct TradeGetRecordsEvent
{
    TradeQuery query;
    qint64 echo = 0;

    bool operator==(const TradeGetRecordsEvent &) const = default;
};

struct TradeCreateEvent
{
    TradeDraft draft;

    bool operator==(const TradeCreateEvent &) const = default;
};

// `accountId`, here and in TradeDeleteEvent: the account of the trade, for which the change is noted
// (JournalChanges).
struct TradeEditEvent
{
    qint64 id = 0;
    double price = 0;
    qint64 quantity = 0;
    QString tradeDate;
    QString remark;
    qint64 accountId = 0;

    bool operator==(const TradeEditEvent &) const = default;
};

struct TradeDeleteEvent
{
    qint64 id = 0;
    qint64 accountId = 0;

    bool operator==(const TradeDeleteEvent &) const = default;
};

struct TradeExportEvent
{
    qint64 accountId = 0;
    QString startDate;
    QString endDate;

    bool operator==(const TradeExportEvent &) const = default;
};

using TradeEvent =
    std::variant<TradeGetRecordsEvent, TradeCreateEvent, TradeEditEvent, TradeDeleteEvent, TradeExportEvent>;
