/*
 * Each conversion hands Qt the fixed offset explicitly, and the day helpers build on at() and
 * of().
 */
#include "core/utils/journal_time.h"

QDateTime JournalTime::at(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offsetSeconds);
}

QDateTime JournalTime::at(const QDateTime &moment)
{
    return moment.toOffsetFromUtc(offsetSeconds);
}

QDate JournalTime::dayOf(qint64 msecs)
{
    return at(msecs).date();
}

QDateTime JournalTime::of(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, Qt::OffsetFromUTC, offsetSeconds);
}

qint64 JournalTime::startOfDay(const QDate &day)
{
    // 1970-01-01 gives -28800000, as that midnight falls eight hours before the epoch.
    return of(day).toMSecsSinceEpoch();
}
