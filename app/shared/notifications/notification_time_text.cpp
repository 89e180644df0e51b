#include "shared/notifications/notification_time_text.h"

#include "core/utils/clock.h"
#include "core/utils/journal_time.h"

namespace {

constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

QString hourAndMinute(const QDateTime &at)
{
    return at.toString(QStringLiteral("HH:mm"));
}

} // namespace

QString NotificationTimeText::format(qint64 timestampMsecs)
{
    return format(timestampMsecs, Clock::now());
}

// Days and times of day are the journal's, as everywhere in the program.
QString NotificationTimeText::format(qint64 timestampMsecs, const QDateTime &now)
{
    if (timestampMsecs < 1)
        return {};
    const QDateTime then = JournalTime::at(timestampMsecs);
    const QDate today = JournalTime::at(now).date();
    // Whole units, cut towards zero: a time in the future is "刚刚".
    const qint64 elapsed = now.toMSecsSinceEpoch() - timestampMsecs;
    if (elapsed / kMinute < 1)
        return QStringLiteral("刚刚");
    if (elapsed / kHour < 1)
        return QStringLiteral("%1分钟前").arg(elapsed / kMinute);
    if (elapsed / kDay < 1 && then.date().day() == today.day())
        return QStringLiteral("今天 ") + hourAndMinute(then);
    if (elapsed / kDay < 2)
        return QStringLiteral("昨天 ") + hourAndMinute(then);
    return QStringLiteral("%1月%2日 ").arg(then.date().month()).arg(then.date().day()) + hourAndMinute(then);
}
