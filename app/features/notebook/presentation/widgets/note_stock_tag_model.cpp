/*
 * Serves the keys as a flat list model, with an optional extra row after the last key. That row is
 * not stored: its index is the number of keys, so it moves as keys come and go. Changes to the
 * keys run between the matching begin and end calls, which keep attached views and their indexes
 * in step.
 */
#include "features/notebook/presentation/widgets/note_stock_tag_model.h"

#include <QSet>

NoteStockTagModel::NoteStockTagModel(bool withAddRow, QObject *parent)
    : QAbstractListModel(parent),
      m_withAddRow(withAddRow)
{
}

void NoteStockTagModel::setKeys(const QStringList &keys)
{
    if (keys == m_keys)
        return;
    beginResetModel();
    m_keys = keys;
    endResetModel();
}

// Looked up in a set: a note may carry hundreds of thousands of keys.
void NoteStockTagModel::addKeys(const QStringList &keys)
{
    QSet<QString> held(m_keys.cbegin(), m_keys.cend());
    QStringList added;
    for (const QString &key : keys) {
        if (!held.contains(key)) {
            // Recording each key as it is taken also drops repeats within the argument: with A
            // held, adding B, A, B appends B once.
            held.insert(key);
            added.append(key);
        }
    }
    if (added.isEmpty())
        return;
    const int first = int(m_keys.size());
    // The last row is inclusive: 3 held keys and 2 new ones insert rows 3 to 4.
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_keys.append(added);
    endInsertRows();
}

void NoteStockTagModel::removeKey(int row)
{
    // The bound is the number of keys, not rowCount(), so the add row can't be removed.
    if (row < 0 || row >= m_keys.size())
        return;
    beginRemoveRows({}, row, row);
    m_keys.removeAt(row);
    endRemoveRows();
}

QModelIndex NoteStockTagModel::addIndex() const
{
    return m_withAddRow ? index(int(m_keys.size())) : QModelIndex();
}

int NoteStockTagModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_keys.size()) + (m_withAddRow ? 1 : 0);
}

QVariant NoteStockTagModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool add = index.row() == m_keys.size();
    if (role == AddRole)
        return add;
    if (role == Qt::DisplayRole && !add)
        return m_keys.at(index.row());
    return {};
}
