/*
 * Lays out month grids and filters, sorts and counts notes by day, keeping no state between calls.
 * cells() builds the grid from the two counts of neighbouring days. The note methods compare
 * `dateStr` as text; streak() alone reads it as a date.
 */
#include "features/notebook/domain/note_calendar.h"

#include "features/notebook/domain/note_dates.h"

#include <algorithm>
#include <functional>

QDate NoteCalendar::movedMonth(const QDate &month, int delta)
{
    // From day 1 the result is a first day too; addMonths(1) from January 31 would give the last
    // day of February.
    return QDate(month.year(), month.month(), 1).addMonths(delta);
}

int NoteCalendar::leadingCells(const QDate &month)
{
    // Qt numbers Monday 1 to Sunday 7, so the remainder makes Sunday 0: March 2025 begins on a
    // Saturday and has 6 leading cells.
    return QDate(month.year(), month.month(), 1).dayOfWeek() % 7;
}

int NoteCalendar::trailingCells(const QDate &month)
{
    // The outer remainder turns 7 into 0 when the last week is already full. In March 2025, 6 + 31
    // = 37 is 2 past whole weeks, so 5 cells follow and the grid has 42.
    return (7 - (leadingCells(month) + month.daysInMonth()) % 7) % 7;
}

QList<QDate> NoteCalendar::cells(const QDate &month)
{
    const QDate first(month.year(), month.month(), 1);
    const int count = leadingCells(month) + month.daysInMonth() + trailingCells(month);
    QList<QDate> days;
    days.reserve(count);
    for (int index = 0; index < count; ++index)
        days.append(first.addDays(index - leadingCells(month)));
    return days;
}

QList<EnlightenmentDiary> NoteCalendar::ofMonth(const QList<EnlightenmentDiary> &notes, const QDate &month)
{
    const QString prefix = NoteDates::monthPrefix(month);
    QList<EnlightenmentDiary> found;
    for (const EnlightenmentDiary &note : notes) {
        if (note.dateStr.startsWith(prefix))
            found.append(note);
    }
    return found;
}

QList<EnlightenmentDiary> NoteCalendar::ofDay(const QList<EnlightenmentDiary> &notes, const QString &dayKey)
{
    QList<EnlightenmentDiary> found;
    for (const EnlightenmentDiary &note : notes) {
        if (note.dateStr == dayKey)
            found.append(note);
    }
    return found;
}

QSet<QString> NoteCalendar::daysWithNotes(const QList<EnlightenmentDiary> &notes)
{
    QSet<QString> days;
    for (const EnlightenmentDiary &note : notes)
        days.insert(note.dateStr);
    return days;
}

QList<EnlightenmentDiary> NoteCalendar::latestFirst(QList<EnlightenmentDiary> notes)
{
    std::stable_sort(notes.begin(), notes.end(), [](const EnlightenmentDiary &a, const EnlightenmentDiary &b) {
        return a.dateStr > b.dateStr;
    });
    return notes;
}

// Over the distinct dates, latest first, each read once: a date written again (many notes of a day)
// adds nothing, and reading and sorting every note of tens of thousands held the window.
int NoteCalendar::streak(const QList<EnlightenmentDiary> &notes)
{
    QStringList days;
    days.reserve(notes.size());
    for (const EnlightenmentDiary &note : notes)
        days.append(note.dateStr);
    std::sort(days.begin(), days.end(), std::greater<>());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (days.isEmpty())
        return 0;
    int count = 1;
    std::optional<QDate> later = NoteDates::parse(days.constFirst());
    for (qsizetype index = 1; index < days.size(); ++index) {
        const std::optional<QDate> earlier = NoteDates::parse(days.at(index));
        if (!later || !earlier)
            break;
        // Two different texts can name one day, so a gap of 0 is passed over. 2025-03-05,
        // 2025-03-04 and 2025-03-02 give gaps of 1 and 2, a streak of 2.
        const qint64 gap = earlier->daysTo(*later);
        later = earlier;
        if (gap == 0)
            continue;
        if (gap != 1)
            break;
        ++count;
    }
    return count;
}
