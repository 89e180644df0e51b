/*
 * Answers a view by calling the stored function for each request, and keeps no row values itself.
 */
#include "shared/widgets/computed_list_model.h"

#include <algorithm>

ComputedListModel::ComputedListModel(QObject *parent) : QAbstractListModel(parent)
{
}

void ComputedListModel::reset(int count, Data data)
{
    beginResetModel();
    m_count = std::max(0, count);
    m_data = std::move(data);
    endResetModel();
}

int ComputedListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : m_count;
}

QVariant ComputedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || !m_data)
        return {};
    return m_data(index.row(), role);
}
