#pragma once

#include "domain/entities/account.h"

#include <QAbstractListModel>
#include <QList>

// The accounts a screen offers to choose from, as a list model: the name to show (cut as a peer's text is
// cut, and longer in its tooltip), the id under `idRole`. A view over it makes nothing per account, so a list of forty thousand costs what the rows on
// screen cost; a drop-down list or a list view takes it as it is.
class AccountListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int idRole = Qt::UserRole;

    explicit AccountListModel(QObject *parent = nullptr);

    // Replaces the accounts in one reset.
    void setAccounts(QList<Account> accounts);
    const QList<Account> &accounts() const { return m_accounts; }
    // The row of the account with this id, or -1.
    int rowOf(qint64 accountId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<Account> m_accounts;
};
