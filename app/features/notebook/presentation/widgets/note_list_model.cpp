/*
 * Holds the note list's rows together with what has been worked out for them, and keeps as much of
 * that as new rows allow. setRows() resets the model when the rows' identities or order differ,
 * and otherwise replaces the changed rows in place. cachedHeight() and cacheHeight() keep a row's
 * height for one width, with -1 meaning it has to be measured.
 */
#include "features/notebook/presentation/widgets/note_list_model.h"

namespace {

// What decides a row's height: all but its title, pin and selection, which are drawn in place.
bool sameHeight(const NoteListRow &a, const NoteListRow &b)
{
    // Any further field that affects the height must be compared here, or setRows() would keep an
    // outdated one.
    return a.preview == b.preview && a.stocks == b.stocks && a.date == b.date && a.caption == b.caption
           && a.endsGroup == b.endsGroup;
}

} // namespace

NoteListModel::NoteListModel(QObject *parent) : QAbstractListModel(parent) {}

void NoteListModel::setRows(QList<NoteListRow> rows)
{
    if (!samePlaces(rows)) {
        beginResetModel();
        m_entries.clear();
        m_entries.reserve(rows.size());
        for (NoteListRow &row : rows)
            m_entries.append(Entry{std::move(row), -1, -1, {}});
        endResetModel();
        return;
    }
    bool heights = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Entry &entry = m_entries[i];
        // An equal row keeps its caches and isn't repainted.
        if (entry.row == rows.at(i))
            continue;
        // The comparisons come before the move below, which empties the new row. A new date drops
        // the height but keeps entry.preview; a new title keeps both.
        if (!sameHeight(entry.row, rows.at(i))) {
            heights = true;
            entry.height = -1;
        }
        if (entry.row.preview != rows.at(i).preview)
            entry.preview = {};
        entry.row = std::move(rows[i]);
        emit dataChanged(index(int(i)), index(int(i)));
    }
    // Sent once after the loop, however many rows changed, when all of them are in place.
    if (heights)
        emit heightsChanged();
}

bool NoteListModel::samePlaces(const QList<NoteListRow> &rows) const
{
    if (rows.size() != m_entries.size())
        return false;
    // A note that moves from one place to another fails here, even if the set of notes is the
    // same.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const NoteListRow &known = m_entries.at(i).row;
        if (known.kind != rows.at(i).kind || known.noteId != rows.at(i).noteId || known.key != rows.at(i).key)
            return false;
    }
    return true;
}

int NoteListModel::cachedHeight(int index, int width) const
{
    const Entry &entry = m_entries.at(index);
    // A height stored for 300 px answers -1 at 320 px, and storing the new one replaces it.
    return entry.width == width ? entry.height : -1;
}

void NoteListModel::cacheHeight(int index, int width, int height) const
{
    const Entry &entry = m_entries.at(index);
    entry.width = width;
    entry.height = height;
}

int NoteListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant NoteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const NoteListRow &shown = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shown.title;
    case NoteIdRole:
        return shown.noteId ? QVariant(*shown.noteId) : QVariant();
    case KindRole:
        return int(shown.kind);
    default:
        return {};
    }
}
