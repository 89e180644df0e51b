#pragma once

#include <QJsonObject>
#include <QList>

#include <optional>

// The latest net asset value of a fund and its change over the day before, read from its latest
// daily rows (`tradeDate` yyyymmdd, `close` the NAV of that day).
struct FundNavReading
{
    std::optional<double> nav;
    // In percent.
    std::optional<double> dayChange;
    // yyyymmdd; 0 when there is none.
    qint64 navDate = 0;

    // Rows without a date or a value above 0 are left out; the others count oldest first, whatever
    // their order.
    static FundNavReading fromRows(const QList<QJsonObject> &rows);

    bool operator==(const FundNavReading &) const = default;
};
