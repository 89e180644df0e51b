#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The journal keeps its days and times of day in Beijing time (UTC+8, which China has kept without
// summer time since 1992, before any record the journal holds): the server writes its day texts and day
// keys so, and its users read them so. A stored moment is read as a day, and a day or a picked time
// turned into a moment, here alone, so that the reader, the editor, the lists and the server agree
// whatever zone the computer is set to.
class JournalTime
{
public:
    static constexpr int offsetSeconds = 8 * 3600;

    // A stored moment (milliseconds since 1970-01-01 UTC) as the journal's date and time.
    static QDateTime at(qint64 msecs);
    // The same moment as the journal's date and time.
    static QDateTime at(const QDateTime &moment);
    // The journal's day of a stored moment.
    static QDate dayOf(qint64 msecs);
    // The moment of a day and a time of day of the journal (its midnight by default).
    static QDateTime of(const QDate &day, const QTime &time = QTime(0, 0));
    // The milliseconds of the journal's midnight of a day.
    static qint64 startOfDay(const QDate &day);
};
