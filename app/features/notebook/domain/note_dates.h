#pragma once

#include <QDate>
#include <QString>

#include <optional>

// How the notebook reads and writes a note's day ("yyyy-MM-dd" as the server gives it).
class NoteDates
{
public:
    // The day of a text written as a date or a date and time; none for any other text.
    static std::optional<QDate> parse(const QString &dateText);
    // The key of a day, "yyyy-MM-dd"; its first seven characters are the month's prefix.
    static QString dayKey(const QDate &date);
    static QString monthPrefix(const QDate &month);
    // 2025年3月5日, without leading zeros; a text that is no date comes back unchanged.
    static QString fmtCn(const QString &dateText);
    // 3/5, month and day without leading zeros; a text that is no date comes back unchanged.
    static QString fmtShort(const QString &dateText);
    // 2025年3月, the title of a calendar month.
    static QString monthTitle(const QDate &month);
};
