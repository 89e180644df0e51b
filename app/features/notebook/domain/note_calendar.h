#pragma once

#include "app_simple/models/enlightenment_diary.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

// The notebook's month calendar: the days a month's grid shows (weeks from Sunday), the notes of a
// month or a day, and the day streak. Notes belong to days and months by their `dateStr` text.
class NoteCalendar
{
public:
    // The first day of the month `delta` months after that of `month`, across year ends.
    static QDate movedMonth(const QDate &month, int delta);
    // Days of the previous month before day 1 (none when the month begins on a Sunday) and of the
    // next month after the last day, so that the grid fills whole weeks.
    static int leadingCells(const QDate &month);
    static int trailingCells(const QDate &month);
    // Every cell of the month's grid, the other months' days included, Sunday first.
    static QList<QDate> cells(const QDate &month);

    static QList<EnlightenmentDiary> ofMonth(const QList<EnlightenmentDiary> &notes, const QDate &month);
    static QList<EnlightenmentDiary> ofDay(const QList<EnlightenmentDiary> &notes, const QString &dayKey);
    static QSet<QString> daysWithNotes(const QList<EnlightenmentDiary> &notes);
    // Latest `dateStr` first; notes of one day keep their order.
    static QList<EnlightenmentDiary> latestFirst(QList<EnlightenmentDiary> notes);

    // Days in a row with notes, ending at the latest note's day whatever today is: two notes of one
    // day count once, and a gap of a day or more, or a day that does not read as a date, ends it.
    static int streak(const QList<EnlightenmentDiary> &notes);
};
