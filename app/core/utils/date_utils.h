#pragma once

#include <QDate>
#include <QLatin1String>
#include <QString>
#include <QTime>

#include <optional>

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

    // A day and a time of day as a field writes them, read apart so that no zone of the computer (a
    // summer-time gap) can move them.
    struct DayAndTime
    {
        QDate day;
        QTime time;
    };
    // The day and time of a text written as minuteFormat or secondFormat (spaces around it let go); none
    // for any other text, an empty one included.
    static std::optional<DayAndTime> readDayAndTime(const QString &text);
};
