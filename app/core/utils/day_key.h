#pragma once

#include <QDate>

// A day as the server, the caches and the charts key it: the integer yyyymmdd (20240628 is 28 June 2024),
// and a month as the profit calendar keys it: yyyymm (202406 is June 2024). The preferences keep a day
// key as its digits ("20240628").
class DayKey
{
public:
    static qint64 of(const QDate &date);
    // Today's key on the local clock (Clock).
    static qint64 today();
    // The date of a key; a month or day beyond its range rolls over into the next month or year, as a
    // calendar that counts on does. Invalid for a year below 1 or above 9999.
    static QDate toDate(qint64 key);
    // The date a key names; invalid when it names no day of the calendar (20240230, 20241301, 0).
    static QDate exactDate(qint64 key);

    // The month of a date as yyyymm.
    static qint64 monthOf(const QDate &date);
    // The first day of a month key; invalid when it names no month of the calendar.
    static QDate monthStart(qint64 monthKey);
};
