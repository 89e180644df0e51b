#pragma once

#include "features/dashboard/presentation/header/account_row_state.h"

#include <QList>
#include <QString>

// Which accounts of the account row get a button of their own (a tab in the wide top bar, a chip in the
// compact one): the first `maxButtons` in display order, and the selected account after them when it is
// not among them, so that the selection always shows. A user has a handful of accounts, a few dozen at
// most; a server may send forty thousand, and a button each would hold the window for minutes. The others
// are told by count on one more button, which opens a list of every account (`AccountPicker`).
struct AccountRowTabs
{
    static constexpr qsizetype maxButtons = 30;

    QList<Account> tabbed;
    // The accounts of the row without a button.
    qsizetype leftOut = 0;

    static AccountRowTabs of(const AccountRowState &row);
    // "另有 39950 个账户": the text of the button to the others.
    static QString moreText(qsizetype leftOut);

    bool operator==(const AccountRowTabs &) const = default;
};
