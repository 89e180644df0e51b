/*
 * Converts between stored moments and server days through one fixed offset, so at() and msecsOf()
 * undo each other.
 */
#include "support/server_days.h"

namespace {

constexpr int kServerDaysOffsetSeconds = 8 * 3600;

} // namespace

QDate ServerDays::today()
{
    return at(QDateTime::currentMSecsSinceEpoch()).date();
}

QDate ServerDays::dayOf(qint64 msecs)
{
    // 57600000 (16:00 UTC) is already 2 January 1970 here; one millisecond less is still 1
    // January.
    return at(msecs).date();
}

QDateTime ServerDays::at(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, kServerDaysOffsetSeconds);
}

qint64 ServerDays::msecsOf(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, Qt::OffsetFromUTC, kServerDaysOffsetSeconds).toMSecsSinceEpoch();
}
