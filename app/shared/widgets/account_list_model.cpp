/*
 * Answers a view's questions about rows from one stored list, building each value only when asked.
 * A row number is a position in that list, so it holds only until setAccounts replaces the list.
 * rowOf finds it by a linear search.
 */
#include "shared/widgets/account_list_model.h"

#include "core/utils/peer_text.h"
#include "shared/widgets/tool_tip_text.h"

AccountListModel::AccountListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void AccountListModel::setAccounts(QList<Account> accounts)
{
    beginResetModel();
    m_accounts = std::move(accounts);
    endResetModel();
}

int AccountListModel::rowOf(qint64 accountId) const
{
    for (qsizetype row = 0; row < m_accounts.size(); ++row) {
        if (m_accounts.at(row).id == accountId)
            return int(row);
    }
    return -1;
}

int AccountListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is itself a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_accounts.size());
}

QVariant AccountListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_accounts.size())
        return {};
    const Account &account = m_accounts.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return PeerText::bounded(account.accountName);
    case Qt::ToolTipRole:
        return ToolTipText::plain(PeerText::bounded(account.accountName, ToolTipText::maxLength));
    case idRole:
        return account.id;
    default:
        return {};
    }
}
