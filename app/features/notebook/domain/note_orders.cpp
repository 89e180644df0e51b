/*
 * Builds two orderings of the notes: one list with the pinned notes on top, and groups by stock
 * key with the largest first. Both sort stably, so ties keep the order they came in.
 */
#include "features/notebook/domain/note_orders.h"

#include <algorithm>

QList<EnlightenmentDiary> NoteOrders::recent(QList<EnlightenmentDiary> notes)
{
    std::stable_sort(notes.begin(), notes.end(), [](const EnlightenmentDiary &a, const EnlightenmentDiary &b) {
        // The day is compared only between notes with the same pin state, so an old pinned note
        // still precedes a new unpinned one.
        if (a.isPinned != b.isPinned)
            return a.isPinned;
        return a.dateStr > b.dateStr;
    });
    return notes;
}

QList<NoteOrders::StockGroup> NoteOrders::stockGroups(const QList<EnlightenmentDiary> &notes)
{
    QList<StockGroup> groups;
    for (const EnlightenmentDiary &note : notes) {
        for (const QString &key : note.stocks) {
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&key](const StockGroup &candidate) { return candidate.key == key; });
            // Appending at the end keeps the groups in the order first met, which the stable sort
            // below leaves for groups of equal size.
            if (group == groups.end())
                group = groups.insert(groups.end(), StockGroup{key, codeOf(key), nameOf(key), {}});
            group->notes.append(note);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const StockGroup &a, const StockGroup &b) {
        return a.notes.size() > b.notes.size();
    });
    return groups;
}

QString NoteOrders::codeOf(const QString &stockKey)
{
    const qsizetype space = stockKey.indexOf(QLatin1Char(' '));
    return space < 0 ? stockKey : stockKey.left(space);
}

QString NoteOrders::nameOf(const QString &stockKey)
{
    const qsizetype space = stockKey.indexOf(QLatin1Char(' '));
    // Only the first space divides the key: "123 AB C" gives the code "123" and the name "AB C".
    return space < 0 ? QString() : stockKey.mid(space + 1);
}
