/*
 * Fits a list of accounts to the general order dialog: cardsOf() turns the accounts into cards,
 * and idsInOrder() turns the order of cards that comes back into account ids for the caller's save
 * function. Card positions and account positions must agree, since an index is the only link
 * between the two. open() shows the dialog and waits for its result.
 */
#include "features/dashboard/presentation/header/account_sort_order_dialog.h"

#include "core/utils/money_units.h"
#include "domain/entities/account_type.h"
#include "features/dashboard/presentation/common/order_card.h"

#include <algorithm>
#include <cmath>

namespace {

const QSize kContentSize(380, 420);

QString kindOf(const Account &account)
{
    switch (AccountType::of(account.accountType)) {
    case AccountType::Margin:
        return QStringLiteral("融资");
    case AccountType::HongKong:
        return QStringLiteral("港股");
    case AccountType::Us:
        return QStringLiteral("美股");
    case AccountType::Fund:
        return QStringLiteral("基金");
    default:
        return QStringLiteral("A股");
    }
}

QList<OrderCard *> cardsOf(const QList<Account> &accounts)
{
    QList<OrderCard *> cards;
    for (const Account &account : accounts.first(std::min(accounts.size(), AccountSortOrderDialog::maxCards)))
        cards.append(new OrderCard(account.accountName, AccountSortOrderDialog::subtitleOf(account)));
    return cards;
}

// The indexes are positions in the list as it was when the dialog opened: with ids 7, 8, 9 and the
// order 2, 0, 1 it saves 9, 7, 8. The returned lambda is a coroutine that reads its captures from
// the lambda object, so that object must live until the task has finished.
OrderDialog::Save idsInOrder(QList<Account> accounts, AccountSortOrderDialog::SaveIds save)
{
    return [accounts, save](QList<int> order) -> QCoro::Task<> {
        QList<qint64> ids;
        for (const int index : order)
            ids.append(accounts.at(index).id);
        co_await save(ids);
    };
}

} // namespace

QCoro::Task<bool> AccountSortOrderDialog::open(QWidget *context, QList<Account> accounts, SaveIds save)
{
    auto *dialog = new AccountSortOrderDialog(context, std::move(accounts), std::move(save));
    const QVariant saved = co_await dialog->showForResult();
    // An invalid QVariant reads as false, so a dialog that ends without a result counts as not
    // saved.
    co_return saved.toBool();
}

AccountSortOrderDialog::AccountSortOrderDialog(QWidget *context, QList<Account> accounts, SaveIds save)
    : OrderDialog(context,
                  {.title = QStringLiteral("账户排列顺序"),
                   .empty = QStringLiteral("暂无账户"),
                   .save = QStringLiteral("保存"),
                   .contentSize = kContentSize,
                   .leftOut = std::max<qsizetype>(0, accounts.size() - maxCards),
                   .leftOutNote = QStringLiteral("另有 %1 个账户未列出，排在以上账户之后，顺序不变")},
                  cardsOf(accounts), idsInOrder(accounts, std::move(save)))
{
    setObjectName(QStringLiteral("AccountSortOrderDialog"));
}

QString AccountSortOrderDialog::subtitleOf(const Account &account)
{
    QString subtitle = kindOf(account);
    // Rounded to whole yuan: 200499 thousandths show as 200元 and 200500 as 201元. Without a
    // positive capital the subtitle is the kind alone.
    if (account.initialFund > 0)
        subtitle += QStringLiteral(" · 本金 ")
                    + QString::number(std::llround(MoneyUnits::toUnits(account.initialFund)))
            + QStringLiteral("元");
    return subtitle;
}
