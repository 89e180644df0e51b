#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QList>

#include <expected>

// One row of the profit calendar: a day (yyyymmdd) or a month (yyyymm) with its profit in thousandths
// and its rate in percent.
struct ProfitCalendarRow
{
    qint64 dateKey = 0;
    qint64 profit = 0;
    double profitRate = 0;

    bool operator==(const ProfitCalendarRow &) const = default;

    // `dateKey` and `profit` must be numbers (a fraction is cut off toward zero); a missing or null
    // `profitRate` reads 0.
    static std::expected<ProfitCalendarRow, ReadError> fromJson(const QJsonObject &json);
    // The readable rows of a reply in reply order. A row that cannot be read is left out, so that one
    // bad day never hides the rest of its month.
    static QList<ProfitCalendarRow> readRows(const QList<QJsonObject> &rows);
};
