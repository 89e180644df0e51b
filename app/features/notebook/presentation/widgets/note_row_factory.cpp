#include "features/notebook/presentation/widgets/note_row_factory.h"

#include "app_simple/models/enlightenment_diary.h"
#include "core/utils/clock.h"
#include "features/notebook/domain/note_dates.h"
#include "features/notebook/domain/note_preview.h"

namespace {

// The same text, not merely equal: a note given again shares its content with the one before, and
// comparing a long note's characters would cost what the cache saves.
bool sameText(const QString &a, const QString &b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

} // namespace

void NoteRowFactory::beginList()
{
    m_kept = std::exchange(m_previews, {});
}

QList<NoteListRow> NoteRowFactory::cards(const QList<EnlightenmentDiary> &notes, NoteListRow::Kind kind,
                                         std::optional<qint64> selectedId)
{
    beginList();
    QList<NoteListRow> rows;
    rows.reserve(notes.size());
    for (const EnlightenmentDiary &note : notes) {
        const bool selected = note.id && note.id == selectedId;
        rows.append(kind == NoteListRow::Kind::RecentCard ? recentCard(note, selected) : dayCard(note, selected));
    }
    if (rows.isEmpty())
        rows.append(hint(QStringLiteral("暂无笔记")));
    return rows;
}

NoteListRow NoteRowFactory::noteRow(NoteListRow::Kind kind, const EnlightenmentDiary &note, bool selected)
{
    NoteListRow row;
    row.kind = kind;
    row.noteId = note.id;
    row.title = note.title.isEmpty() ? QStringLiteral("无标题") : note.title;
    row.preview = previewOf(note);
    row.selected = selected;
    return row;
}

// The day of the month in large figures over its month; today's date for a day that does not read.
NoteListRow NoteRowFactory::recentCard(const EnlightenmentDiary &note, bool selected)
{
    NoteListRow row = noteRow(NoteListRow::Kind::RecentCard, note, selected);
    // Today only for a date that does not read: asking the clock for the day reads the time zone again.
    const std::optional<QDate> written = NoteDates::parse(note.dateStr);
    const QDate date = written ? *written : Clock::today();
    row.date = QString::number(date.day());
    row.caption = QStringLiteral("%1月").arg(date.month());
    row.stocks = note.stocks;
    row.pinned = note.isPinned;
    return row;
}

NoteListRow NoteRowFactory::dayCard(const EnlightenmentDiary &note, bool selected)
{
    NoteListRow row = noteRow(NoteListRow::Kind::DayCard, note, selected);
    row.date = NoteDates::fmtCn(note.dateStr);
    row.stocks = note.stocks;
    return row;
}

NoteListRow NoteRowFactory::stockNote(const EnlightenmentDiary &note)
{
    NoteListRow row = noteRow(NoteListRow::Kind::StockNote, note, false);
    row.date = NoteDates::fmtShort(note.dateStr);
    return row;
}

// The name (the whole key without one) over the code, and the count "n 篇".
NoteListRow NoteRowFactory::stockHeader(const NoteOrders::StockGroup &group, bool open)
{
    NoteListRow row;
    row.kind = NoteListRow::Kind::StockHeader;
    row.key = group.key;
    row.title = group.name.isEmpty() ? group.key : group.name;
    row.date = group.code;
    row.caption = QStringLiteral("%1 篇").arg(group.notes.size());
    row.open = open;
    return row;
}

NoteListRow NoteRowFactory::divider()
{
    NoteListRow row;
    row.kind = NoteListRow::Kind::Divider;
    return row;
}

// The code over the name (the code again without one), the name marked "（已添加）" for a fixed key.
NoteListRow NoteRowFactory::stockPick(const QString &key, const QString &code, const QString &name, bool ticked,
                                      bool fixed)
{
    NoteListRow row;
    row.kind = NoteListRow::Kind::StockPick;
    row.key = key;
    row.title = code;
    row.caption = fixed ? name + QStringLiteral("（已添加）") : (name.isEmpty() ? code : name);
    row.selected = ticked || fixed;
    row.disabled = fixed;
    return row;
}

NoteListRow NoteRowFactory::hint(const QString &text)
{
    NoteListRow row;
    row.kind = NoteListRow::Kind::Hint;
    row.title = text;
    return row;
}

QString NoteRowFactory::previewOf(const EnlightenmentDiary &note)
{
    if (!note.id)
        return NotePreview::text(note.content);
    auto made = m_previews.constFind(*note.id);
    if (made != m_previews.cend() && sameText(made->content, note.content))
        return made->text;
    auto kept = m_kept.constFind(*note.id);
    Preview preview = kept != m_kept.cend() && sameText(kept->content, note.content)
                          ? *kept
                          : Preview{note.content, NotePreview::text(note.content)};
    m_previews.insert(*note.id, preview);
    return preview.text;
}
