/*
 * Lists the coming pay dates of a cycle. candidates takes the calendar day of the given time and
 * hands it to the daily, weekly or monthly helper. These count in QDate and turn each result into
 * a number last, so month and year ends come out right, as adding to a yyyymmdd number would not.
 */
#include "features/fund/domain/dip_pay_dates.h"

#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "core/formatting/tolerant_values.h"

#include <QStringList>

#include <algorithm>

namespace {

const QStringList kWeekNames{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                             QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                             QStringLiteral("周日")};

QList<qint64> daily(const QDate &today)
{
    QList<qint64> dates;
    for (int ahead = 1; ahead <= DipPayDates::candidateCount; ++ahead)
        dates.append(DayKey::of(today.addDays(ahead)));
    return dates;
}

// The first date is the next one after today on that weekday, a week ahead when today is one.
QList<qint64> weekly(const QDate &today, int weekday, int stepDays)
{
    if (weekday < 1 || weekday > 7)
        return {};
    // The offset always falls in 1 to 7, so today is never chosen. From a Wednesday (3), Friday
    // (5) gives 8 % 7 + 1 = 2 days, Monday (1) gives 4 % 7 + 1 = 5, and Wednesday itself 6 % 7 + 1
    // = 7.
    const QDate first = today.addDays((weekday - today.dayOfWeek() + 6) % 7 + 1);
    QList<qint64> dates;
    for (int index = 0; index < DipPayDates::candidateCount; ++index)
        dates.append(DayKey::of(first.addDays(qint64(index) * stepDays)));
    return dates;
}

int cappedDay(int day, int year, int month)
{
    // Day 31 becomes 30 in April, and anything below 1 becomes 1.
    return std::clamp(day, 1, DipPayDates::daysInMonth(year, month));
}

QList<qint64> monthly(const QDate &today, int day)
{
    QDate month(today.year(), today.month(), 1);
    // Compares the capped day: on 30 April a plan for day 31 is due that very day, so the list
    // starts with 31 May.
    if (cappedDay(day, today.year(), today.month()) <= today.day())
        month = month.addMonths(1);
    QList<qint64> dates;
    for (int index = 0; index < DipPayDates::candidateCount; ++index) {
        // Steps from the first of the month and caps the wanted day afresh each time, so a short
        // February does not pull the following months down to 28.
        const QDate shown = month.addMonths(index);
        dates.append(DayKey::of(
            QDate(shown.year(), shown.month(), cappedDay(day, shown.year(), shown.month()))));
    }
    return dates;
}

} // namespace

QList<qint64> DipPayDates::candidates(const QString &cycleType, int executeDay, const QDateTime &now)
{
    const QDate today = now.date();
    if (cycleType == QLatin1String("day"))
        return daily(today);
    if (cycleType == QLatin1String("week"))
        return weekly(today, executeDay, 7);
    if (cycleType == QLatin1String("biweek"))
        return weekly(today, executeDay, 14);
    if (cycleType == QLatin1String("month"))
        return monthly(today, executeDay);
    return {};
}

QList<qint64> DipPayDates::candidates(const QString &cycleType, int executeDay)
{
    return candidates(cycleType, executeDay, Clock::now());
}

int DipPayDates::daysInMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}

QString DipPayDates::dateText(qint64 ymd)
{
    return TolerantValues::formatDayKey(ymd);
}

QString DipPayDates::weekName(int day)
{
    return day >= 1 && day <= 7 ? kWeekNames.at(day - 1) : QString();
}

QString DipPayDates::weekNameOf(qint64 ymd)
{
    const QDate date = DayKey::toDate(ymd);
    return date.isValid() ? weekName(date.dayOfWeek()) : QString();
}
