#pragma once

#include "domain/entities/account.h"
#include "shared/widgets/search_list_popup.h"

#include <QList>

#include <functional>
#include <optional>

class AccountListModel;

// A pop-up list of accounts to choose one from, with a search by name: where a screen shows buttons for
// the first accounts only (the main screen's tabs and chips), every account is reached here. A
// SearchListPopup over the accounts, so that forty thousand accounts cost what the rows on screen cost. It
// closes on a choice, on Escape and on a click outside, and deletes itself.
class AccountPicker : public SearchListPopup
{
    Q_OBJECT
public:
    using Chosen = std::function<void(qint64 accountId)>;

    // Opens under `anchor` with the selected account current; `chosen` hears the account clicked, or the
    // one current when Enter is pressed in the search.
    static AccountPicker *open(QWidget *anchor, QList<Account> accounts, std::optional<qint64> selectedId,
                               Chosen chosen);

private:
    AccountPicker(QWidget *anchor, AccountListModel *model, Chosen chosen);
};
