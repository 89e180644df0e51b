#pragma once

#include <QDate>

// A day as the server, the caches and the charts key it: the integer yyyymmdd (20240628 is 28 June 2024).
class DayKey
{
public:
    static qint64 of(const QDate &date);
    // Today's key on the local clock (Clock).
    static qint64 today();
    // The date of a key; a month or day beyond its range rolls over into the next month or year, as a
    // calendar that counts on does. Invalid for a year below 1 or above 9999.
    static QDate toDate(qint64 key);
};
