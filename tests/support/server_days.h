#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The journal server keeps its days and times of day in Beijing time (UTC+8, without summer time), whatever
// zone the computer it runs on is set to: the fake and demo servers read and write them here alone. Written
// out for the peers rather than taken from the application, which the tests check against them.
class ServerDays
{
public:
    // Beijing's day now.
    static QDate today();
    // The Beijing day of a stored moment (milliseconds since 1970-01-01 UTC).
    static QDate dayOf(qint64 msecs);
    // A stored moment as Beijing's date and time, to be written out as text.
    static QDateTime at(qint64 msecs);
    // The stored moment of a Beijing day and time of day.
    static qint64 msecsOf(const QDate &day, const QTime &time);
};
