/*
 * Converts between instants or written texts and the journal's days and times. Failure shows in
 * the result: a fixed text when formatting, nullopt when reading.
 */
#include "core/utils/date_utils.h"

#include "core/utils/journal_time.h"

#include <QDateTime>

namespace {
// A hundred million days: the range of instants that the journal's dates can take.
constexpr qint64 kLimitMsecs = 8'640'000'000'000'000;
} // namespace

QString DateUtils::formatUnixTimestamp(qint64 milliseconds)
{
    const QString invalid = QStringLiteral("无效时间");
    // Both limits themselves still pass; anything beyond is refused before the conversion.
    if (milliseconds > kLimitMsecs || milliseconds < -kLimitMsecs)
        return invalid;
    const QDateTime journal = JournalTime::at(milliseconds);
    if (!journal.isValid())
        return invalid;
    return journal.toString(secondFormat);
}

std::optional<DateUtils::DayAndTime> DateUtils::readDayAndTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The shortest accepted text has sixteen characters ("2024-06-28 09:30"), which also keeps
    // at(10) within the string.
    if (trimmed.size() < 16 || trimmed.at(10) != QLatin1Char(' '))
        return std::nullopt;
    const QDate day = QDate::fromString(trimmed.left(10), dayFormat);
    QTime time = QTime::fromString(trimmed.mid(11), QStringLiteral("HH:mm:ss"));
    // "09:30" fails the pattern with seconds and is read here, its seconds zero.
    if (!time.isValid())
        time = QTime::fromString(trimmed.mid(11), QStringLiteral("HH:mm"));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return DayAndTime{day, time};
}
