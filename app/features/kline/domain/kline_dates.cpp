#include "features/kline/domain/kline_dates.h"

#include "core/utils/day_key.h"

#include <QStringList>

QDate KLineDates::parseTradeDate(qint64 dayNumber)
{
    const qint64 month = (dayNumber % 10000) / 100;
    const qint64 day = dayNumber % 100;
    const QDate date = DayKey::toDate(dayNumber);
    if (dayNumber <= 0 || !date.isValid() || month < 1 || month > 12 || day < 1 || day > 31)
        return QDate(1970, 1, 1);
    return date;
}

QDate KLineDates::periodStart(const QDate &date, KLinePeriod period)
{
    switch (period) {
    case KLinePeriod::Day:
        return date;
    case KLinePeriod::Week:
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
    const qint64 year = parts.at(0).toLongLong();
    const qint64 month = parts.at(1).toLongLong();
    const qint64 dayOfMonth = parts.at(2).toLongLong();
    if (year <= 0 || month <= 0 || dayOfMonth <= 0)
        return 0;
    return year * 10000 + month * 100 + dayOfMonth;
}
