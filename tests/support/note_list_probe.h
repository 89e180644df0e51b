#pragma once

#include "features/notebook/presentation/widgets/note_list_model.h"
#include "features/notebook/presentation/widgets/note_list_view.h"
#include "features/notebook/presentation/widgets/note_row_delegate.h"

#include <QTest>

#include <initializer_list>
#include <optional>

// Reading and driving the notebook's note lists as a user does: what the shown list holds, and a click
// in the middle of a row once it is scrolled into view.
namespace NoteListProbe {

using Kind = NoteListRow::Kind;

// The list of the view that `root` shows, or none.
inline NoteListView *shownList(QWidget *root)
{
    for (NoteListView *list : root->findChildren<NoteListView *>()) {
        if (list->isVisible())
            return list;
    }
    return nullptr;
}

// The rows of the shown list of the given kinds (all notes' rows when none is given), top to bottom.
inline QList<NoteListRow> rows(QWidget *root, std::initializer_list<Kind> kinds = {})
{
    QList<NoteListRow> found;
    NoteListView *list = shownList(root);
    if (!list)
        return found;
    const QList<Kind> wanted = kinds.size() ? QList<Kind>(kinds)
                                            : QList<Kind>{Kind::RecentCard, Kind::DayCard, Kind::StockNote};
    for (int i = 0; i < list->rows()->rowCount(); ++i) {
        if (wanted.contains(list->rows()->row(i).kind))
            found.append(list->rows()->row(i));
    }
    return found;
}

inline QStringList titles(QWidget *root, std::initializer_list<Kind> kinds = {})
{
    QStringList shown;
    for (const NoteListRow &row : rows(root, kinds))
        shown.append(row.title);
    return shown;
}

// Where the row of the note (or of the stock group `key`) is in the shown list's viewport, scrolled
// into view; none when the list shows no such row.
inline std::optional<QRect> rowRect(QWidget *root, std::optional<qint64> noteId, const QString &key = {})
{
    NoteListView *list = shownList(root);
    if (!list)
        return std::nullopt;
    for (int i = 0; i < list->rows()->rowCount(); ++i) {
        const NoteListRow &row = list->rows()->row(i);
        if ((noteId && row.noteId == noteId) || (!key.isEmpty() && row.key == key)) {
            const QModelIndex index = list->rows()->index(i);
            list->scrollTo(index);
            return list->visualRect(index);
        }
    }
    return std::nullopt;
}

// Clicks the middle of the row; false when the shown list has no such row.
inline bool clickRow(QWidget *root, std::optional<qint64> noteId, const QString &key = {})
{
    const std::optional<QRect> rect = rowRect(root, noteId, key);
    if (!rect)
        return false;
    QTest::mouseClick(shownList(root)->viewport(), Qt::LeftButton, {}, rect->center());
    return true;
}

inline bool clickNote(QWidget *root, qint64 noteId)
{
    return clickRow(root, noteId);
}

inline bool clickGroup(QWidget *root, const QString &key)
{
    return clickRow(root, std::nullopt, key);
}

// Clicks the middle of the pin drawn on the note's recent card; false when none is shown.
inline bool clickPin(QWidget *root, qint64 noteId)
{
    const std::optional<QRect> rect = rowRect(root, noteId);
    if (!rect)
        return false;
    NoteListView *list = shownList(root);
    const QModelIndex index = list->indexAt(rect->center());
    const QRect pin = static_cast<NoteRowDelegate *>(list->itemDelegate())->pinArea(*rect, index);
    if (pin.isEmpty())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pin.center());
    return true;
}

} // namespace NoteListProbe
