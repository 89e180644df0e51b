#pragma once

#include <QDateTime>

// The one source of "now" for the application. Tests fix or move it so that market hours,
// cache expiry and day keys are checked without waiting.
class Clock
{
public:
    // Now in the journal's time (JournalTime), whatever the computer's zone.
    static QDateTime now();
    // The journal's day now.
    static QDate today();
    static qint64 nowMsecs();

    static void setFixed(const QDateTime &at);
    static void advance(qint64 msecs);
    static void reset();
};
