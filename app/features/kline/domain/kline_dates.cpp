#include "features/kline/domain/kline_dates.h"

#include <QStringList>

QDate KLineDates::parseTradeDate(qint64 dayNumber)
{
    const qint64 year = dayNumber / 10000;
    const qint64 month = (dayNumber % 10000) / 100;
    const qint64 day = dayNumber % 100;
    const QDate epoch(1970, 1, 1);
    if (dayNumber <= 0 || year <= 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return epoch;
    // The 31st of a shorter month counts on into the next one.
    return QDate(int(year), int(month), 1).addDays(day - 1);
}

QString KLineDates::fmtDate(const QDate &date)
{
    return QStringLiteral("%1%2%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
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

QString KLineDates::periodKey(const QDate &date, KLinePeriod period)
{
    return fmtDate(periodStart(date, period));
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
