/*
 * Serves the conditions to a view and keeps the marked one by id, not by row. The mark therefore
 * outlasts setConditions(): data() compares ids, so the bold follows the condition to its new row,
 * and shows nowhere while the list lacks that id.
 */
#include "shared/widgets/condition_list_model.h"

#include "core/utils/peer_text.h"
#include "shared/widgets/tool_tip_text.h"

#include <QFont>

ConditionListModel::ConditionListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ConditionListModel::setConditions(QList<TradeCondition> conditions)
{
    beginResetModel();
    m_conditions = std::move(conditions);
    endResetModel();
}

int ConditionListModel::rowOf(qint64 conditionId) const
{
    for (qsizetype row = 0; row < m_conditions.size(); ++row) {
        if (m_conditions.at(row).id == conditionId)
            return int(row);
    }
    return -1;
}

void ConditionListModel::setMarked(std::optional<qint64> conditionId)
{
    // The old row is found before m_marked changes, because both rows need a repaint: one loses
    // the bold, the other gains it. An id that is not in the list gives -1 and sends no signal.
    const int before = m_marked ? rowOf(*m_marked) : -1;
    m_marked = conditionId;
    const int after = m_marked ? rowOf(*m_marked) : -1;
    for (const int row : {before, after}) {
        if (row >= 0)
            emit dataChanged(index(row), index(row), {Qt::FontRole});
    }
}

int ConditionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_conditions.size());
}

QVariant ConditionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_conditions.size())
        return {};
    const TradeCondition &condition = m_conditions.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return PeerText::bounded(condition.conditionName);
    case Qt::ToolTipRole:
        return ToolTipText::plain(PeerText::bounded(condition.conditionName, ToolTipText::maxLength));
    case idRole:
        return condition.id;
    case Qt::FontRole: {
        // An empty m_marked differs from every id, so without a mark no row is bold.
        if (condition.id != m_marked)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}
