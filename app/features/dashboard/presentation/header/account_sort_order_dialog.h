#pragma once

#include "domain/entities/account.h"
#include "features/dashboard/presentation/common/order_dialog.h"

#include <QList>

// The user's own order of his accounts on the main screen: one card per account with its name, its
// kind and its capital, for the first `maxCards` accounts (a user has a few dozen at most); the others
// stay after them in their order.
class AccountSortOrderDialog : public OrderDialog
{
    Q_OBJECT
public:
    using SaveIds = std::function<QCoro::Task<>(QList<qint64> accountIds)>;

    static constexpr qsizetype maxCards = 100;

    // Completes with true once the ids in their new order were handed to `save` and saved.
    static QCoro::Task<bool> open(QWidget *context, QList<Account> accounts, SaveIds save);

    AccountSortOrderDialog(QWidget *context, QList<Account> accounts, SaveIds save);

    // "融资 · 本金 200元": the kind, and the initial capital (held in thousandths) when there is one.
    static QString subtitleOf(const Account &account);
};
