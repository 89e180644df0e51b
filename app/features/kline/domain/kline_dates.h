#pragma once

#include "features/kline/domain/kline_period.h"

#include <QDate>
#include <QString>

// The day numbers (yyyymmdd) and day keys of the k-line charts.
class KLineDates
{
public:
    // A trade's day number as a date: 1970-01-01 unless it names a day of the calendar.
    static QDate parseTradeDate(qint64 dayNumber);
    // The first day of the date's period: the date itself, the Monday of its week, the first of its month.
    static QDate periodStart(const QDate &date, KLinePeriod period);
    // "2024-01-05 09:30:00" gives 20240105: the text before the first blank split at "-" into a year,
    // a month and a day of the calendar; anything else gives 0.
    static qint64 dateStringToInt(const QString &text);
};
