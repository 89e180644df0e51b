/*
 * Picks which accounts get a button and counts the rest, as a plain value computed from the row's
 * state.
 */
#include "features/dashboard/presentation/header/account_row_tabs.h"

#include <algorithm>

AccountRowTabs AccountRowTabs::of(const AccountRowState &row)
{
    AccountRowTabs tabs;
    if (!row.accounts)
        return tabs;
    const QList<Account> &accounts = *row.accounts;
    tabs.tabbed = accounts.first(std::min(accounts.size(), maxButtons));
    // The selected account may lie beyond the first 30. With 40000 accounts and the 500th
    // selected, 31 get a button and leftOut is 39969; while the overview is shown it stays 39970.
    if (row.selectedId && !row.showOverview) {
        const auto isSelected = [id = *row.selectedId](const Account &account) { return account.id == id; };
        const bool shown = std::any_of(tabs.tabbed.cbegin(), tabs.tabbed.cend(), isSelected);
        const auto selected = std::find_if(accounts.cbegin(), accounts.cend(), isSelected);
        if (!shown && selected != accounts.cend())
            tabs.tabbed.append(*selected);
    }
    tabs.leftOut = accounts.size() - tabs.tabbed.size();
    return tabs;
}

QString AccountRowTabs::moreText(qsizetype leftOut)
{
    return QStringLiteral("另有 %1 个账户").arg(leftOut);
}
