/*
 * Converts between the text of a note's day and QDate. The two display formats go through parse()
 * and hand back a text it rejects, while the keys and month titles are made from a date.
 */
#include "features/notebook/domain/note_dates.h"
#include "core/utils/date_utils.h"

#include <QDateTime>

std::optional<QDate> NoteDates::parse(const QString &dateText)
{
    QDate date = QDate::fromString(dateText, Qt::ISODate);
    // The date and time form is tried only when the plain date fails, and its time is dropped; if
    // both fail the result is empty.
    if (!date.isValid())
        date = QDateTime::fromString(dateText, Qt::ISODate).date();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString NoteDates::dayKey(const QDate &date)
{
    return date.toString(DateUtils::dayFormat);
}

QString NoteDates::monthPrefix(const QDate &month)
{
    return month.toString(QStringLiteral("yyyy-MM"));
}

QString NoteDates::fmtCn(const QString &dateText)
{
    const std::optional<QDate> date = parse(dateText);
    if (!date)
        return dateText;
    return QStringLiteral("%1年%2月%3日").arg(date->year()).arg(date->month()).arg(date->day());
}

QString NoteDates::fmtShort(const QString &dateText)
{
    const std::optional<QDate> date = parse(dateText);
    if (!date)
        return dateText;
    return QStringLiteral("%1/%2").arg(date->month()).arg(date->day());
}

QString NoteDates::monthTitle(const QDate &month)
{
    return QStringLiteral("%1年%2月").arg(month.year()).arg(month.month());
}
