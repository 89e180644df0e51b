#pragma once

#include "domain/entities/account.h"

#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class AccountListModel;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;

// A pop-up list of accounts to choose one from, with a search by name: where a screen shows buttons for
// the first accounts only (the main screen's tabs and chips), every account is reached here. A view over a
// model, so that forty thousand accounts cost what the rows on screen cost. It closes on a choice, on
// Escape and on a click outside, and deletes itself.
class AccountPicker : public QFrame
{
    Q_OBJECT
public:
    using Chosen = std::function<void(qint64 accountId)>;

    // Opens under `anchor` with the selected account current; `chosen` hears the account clicked, or the
    // one current when Enter is pressed in the search.
    static AccountPicker *open(QWidget *anchor, QList<Account> accounts, std::optional<qint64> selectedId,
                               Chosen chosen);

    QLineEdit *search() const { return m_search; }
    QListView *list() const { return m_list; }

private:
    AccountPicker(QWidget *anchor, QList<Account> accounts, std::optional<qint64> selectedId, Chosen chosen);
    void choose(const QModelIndex &index);
    void filter(const QString &text);

    AccountListModel *m_model;
    QSortFilterProxyModel *m_filtered;
    QLineEdit *m_search;
    QListView *m_list;
    Chosen m_chosen;
};
