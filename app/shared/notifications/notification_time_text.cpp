#include "shared/notifications/notification_time_text.h"

#include "core/utils/clock.h"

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

QString NotificationTimeText::format(qint64 timestampMsecs, const QDateTime &now)
{
    if (timestampMsecs < 1)
        return {};
    const QDateTime then = QDateTime::fromMSecsSinceEpoch(timestampMsecs);
    // Whole units, cut towards zero: a time in the future is "刚刚".
    const qint64 elapsed = now.toMSecsSinceEpoch() - timestampMsecs;
    if (elapsed / kMinute < 1)
        return QStringLiteral("刚刚");
    if (elapsed / kHour < 1)
        return QStringLiteral("%1分钟前").arg(elapsed / kMinute);
    if (elapsed / kDay < 1 && then.date().day() == now.date().day())
        return QStringLiteral("今天 ") + hourAndMinute(then);
    if (elapsed / kDay < 2)
        return QStringLiteral("昨天 ") + hourAndMinute(then);
    return QStringLiteral("%1月%2日 ").arg(then.date().month()).arg(then.date().day()) + hourAndMinute(then);
}
