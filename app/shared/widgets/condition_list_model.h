#pragma once

#include "data/models/trade_condition.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

// The user's buy and sell conditions as a list model, in the server's order: the name to show (cut as a
// peer's text is cut, and longer in its tooltip) under the display and tool-tip roles, the id under
// `idRole`, and the marked one (the condition chosen) in bold. A view over it makes nothing per condition, so the thousands a server may
// send cost what the rows on screen cost.
class ConditionListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int idRole = Qt::UserRole;

    explicit ConditionListModel(QObject *parent = nullptr);

    // Replaces the conditions in one reset.
    void setConditions(QList<TradeCondition> conditions);
    const QList<TradeCondition> &conditions() const { return m_conditions; }
    // The row of the condition with this id, or -1.
    int rowOf(qint64 conditionId) const;
    void setMarked(std::optional<qint64> conditionId);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<TradeCondition> m_conditions;
    std::optional<qint64> m_marked;
};
