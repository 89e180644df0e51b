#pragma once

#include "features/notebook/domain/note_orders.h"
#include "features/notebook/presentation/widgets/note_list_row.h"

#include <QHash>
#include <QList>

#include <optional>

struct EnlightenmentDiary;

// Makes the rows of the note lists from notes. It keeps each note's preview while the note's content
// stays the same text, so that a list given the same notes again (after every click) reads none of
// them again.
class NoteRowFactory
{
public:
    // A card of `kind` (RecentCard or DayCard) for each note in order, the open one selected; the hint
    // "暂无笔记" for none. Previews of notes left out are forgotten.
    QList<NoteListRow> cards(const QList<EnlightenmentDiary> &notes, NoteListRow::Kind kind,
                             std::optional<qint64> selectedId);
    NoteListRow recentCard(const EnlightenmentDiary &note, bool selected);
    NoteListRow dayCard(const EnlightenmentDiary &note, bool selected);
    NoteListRow stockNote(const EnlightenmentDiary &note);
    static NoteListRow stockHeader(const NoteOrders::StockGroup &group, bool open);
    static NoteListRow divider();
    // A stock of the picker: `key` is "code name", `code` and `name` as NoteOrders reads them from it,
    // `ticked` its tick, `fixed` a key the note has.
    static NoteListRow stockPick(const QString &key, const QString &code, const QString &name, bool ticked,
                                 bool fixed);
    static NoteListRow hint(const QString &text);

    // Starts a new list: previews of notes left out of it are forgotten once it is made.
    void beginList();

private:
    struct Preview
    {
        QString content;
        QString text;
    };

    NoteListRow noteRow(NoteListRow::Kind kind, const EnlightenmentDiary &note, bool selected);
    QString previewOf(const EnlightenmentDiary &note);

    QHash<qint64, Preview> m_previews;
    QHash<qint64, Preview> m_kept;
};
