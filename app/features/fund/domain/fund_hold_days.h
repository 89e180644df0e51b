#pragma once

#include "domain/entities/trade_record.h"

#include <QDate>
#include <QJsonObject>
#include <QList>

#include <optional>

// Where the days a fund has been held come from when its position has no first buy time: its trades. The
// fund tab's rows and the redemption count them alike, from the earliest trade day, and only from a list
// that holds the fund's first trade.
class FundHoldDays
{
public:
    // A fund's trades as the trade list gives them, oldest first: deleted rows and rows that cannot be
    // read are left out, the others stay.
    static QList<TradeRecord> tradesOf(const QList<QJsonObject> &rows);
    // The earliest day of the trades (their yyyymmdd day; a trade without one is skipped); none when no
    // trade has a day.
    static std::optional<QDate> earliestDay(const QList<TradeRecord> &trades);
};
