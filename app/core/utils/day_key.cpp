#include "core/utils/day_key.h"

#include "core/utils/clock.h"

qint64 DayKey::of(const QDate &date)
{
    return qint64(date.year()) * 10000 + date.month() * 100 + date.day();
}

qint64 DayKey::today()
{
    return of(Clock::today());
}

QDate DayKey::toDate(qint64 key)
{
    const qint64 year = key / 10000;
    const qint64 month = (key % 10000) / 100;
    const qint64 day = key % 100;
    if (year < 1 || year > 9999)
        return {};
    return QDate(int(year), 1, 1).addMonths(int(month) - 1).addDays(day - 1);
}
