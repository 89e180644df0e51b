#include "features/notebook/domain/note_dates.h"

#include <QDate>
#include <QDateTime>

QString NoteDates::fmtCn(const QString &dateText)
{
    QDate date = QDate::fromString(dateText, Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(dateText, Qt::ISODate).date();
    if (!date.isValid())
        return dateText;
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}
