/*
 * Packs dates into decimal keys and unpacks them by division and remainder: the last two digits
 * are the day, the two before them the month.
 */
#include "core/utils/day_key.h"

#include "core/utils/clock.h"

namespace {

constexpr qint64 kLargestYear = 9999;

} // namespace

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
    if (year < 1 || year > kLargestYear)
        return {};
    // 20240230 counts 29 days on from 1 February and gives 1 March 2024; 20241301 gives 1 January
    // 2025.
    return QDate(int(year), 1, 1).addMonths(int(month) - 1).addDays(day - 1);
}

QDate DayKey::exactDate(qint64 key)
{
    const qint64 year = key / 10000;
    if (key <= 0 || year > kLargestYear)
        return {};
    return QDate(int(year), int(key % 10000 / 100), int(key % 100));
}

qint64 DayKey::monthOf(const QDate &date)
{
    return of(date) / 100;
}

QDate DayKey::monthStart(qint64 monthKey)
{
    return exactDate(monthKey * 100 + 1);
}
