#pragma once

#include <QLatin1String>
#include <QString>

// Date texts: the one written form of a day and of a moment in it, as the journal and every screen
// write them, and the stock tables' times.
class DateUtils
{
public:
    static constexpr QLatin1String dayFormat{"yyyy-MM-dd"};
    static constexpr QLatin1String minuteFormat{"yyyy-MM-dd HH:mm"};
    static constexpr QLatin1String secondFormat{"yyyy-MM-dd HH:mm:ss"};

    // The journal's date and time (JournalTime) of an instant given in milliseconds since the epoch, as
    // "yyyy-MM-dd HH:mm:ss"; "无效时间" for an instant beyond 8.64e15 milliseconds either side of the epoch.
    static QString formatUnixTimestamp(qint64 milliseconds);
};
