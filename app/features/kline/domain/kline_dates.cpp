/*
 * Converts between day numbers, date texts and calendar dates, and finds the day that stands for a
 * period. Aggregation and markers both rely on periodStart, so a trade and its candle agree on the
 * date.
 */
#include "features/kline/domain/kline_dates.h"

#include "core/utils/day_key.h"

#include <QStringList>

QDate KLineDates::parseTradeDate(qint64 dayNumber)
{
    const QDate date = DayKey::exactDate(dayNumber);
    return date.isValid() ? date : QDate(1970, 1, 1);
}

QDate KLineDates::periodStart(const QDate &date, KLinePeriod period)
{
    switch (period) {
    case KLinePeriod::Day:
        return date;
    case KLinePeriod::Week:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Friday goes back 4 days.
        return date.addDays(1 - date.dayOfWeek());
    case KLinePeriod::Month:
        return QDate(date.year(), date.month(), 1);
    }
    return date;
}

qint64 KLineDates::dateStringToInt(const QString &text)
{
    const QString day = text.section(QLatin1Char(' '), 0, 0);
    const QStringList parts = day.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return 0;
    // toInt gives 0 for text that is no number, and QDate rejects a year, month or day of 0.
    const QDate date(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
    if (!date.isValid() || date.year() < 1)
        return 0;
    return DayKey::of(date);
}
