#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The pay dates of a periodic investment plan, written as whole numbers yyyymmdd.
class DipPayDates
{
public:
    static constexpr int candidateCount = 8;

    // The next eight pay dates after today for a cycle ("day", "week", "biweek" or "month") and its
    // execution day (1 to 7 from Monday for the weekly cycles, the day of the month for "month", capped
    // to the length of each month). Today is never one. An unknown cycle, or a weekly cycle with a day
    // outside 1 to 7, gives none.
    static QList<qint64> candidates(const QString &cycleType, int executeDay, const QDateTime &now);
    // The same from the application's clock.
    static QList<qint64> candidates(const QString &cycleType, int executeDay);

    static int daysInMonth(int year, int month);
    // "2025-01-22" for 20250122; any other number as its digits ("0" for 0).
    static QString dateText(qint64 ymd);
    // "周一" to "周日" for 1 to 7; empty otherwise.
    static QString weekName(int day);
    // The week name of the date the number stands for, months and days out of range rolling over
    // into the neighbouring ones; empty when it names no date.
    static QString weekNameOf(qint64 ymd);
};
