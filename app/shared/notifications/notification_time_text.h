#pragma once

#include <QDateTime>
#include <QString>

// The time of a notification as the bell's list shows it, from how long ago it was:
// "刚刚" (under a minute, or in the future), "5分钟前", "今天 09:05" (under a day and the same day of
// the month), "昨天 09:05" (under two days), else "3月10日 09:05".
class NotificationTimeText
{
public:
    // Against the application's clock.
    static QString format(qint64 timestampMsecs);
    // A timestamp below 1 gives an empty text.
    static QString format(qint64 timestampMsecs, const QDateTime &now);
};
