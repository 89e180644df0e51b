#pragma once

#include "domain/entities/account.h"
#include "shared/widgets/list_picker.h"

#include <QList>

#include <optional>

class AccountListModel;

// The accounts to choose one from, with a search by name: where a screen shows buttons for the first
// accounts only (the main screen's tabs and chips), every account is reached here.
class AccountPicker : public ListPicker
{
    Q_OBJECT
public:
    // Opens under `anchor` with the selected account current; `chosen` hears the account clicked, or the
    // one current when Enter is pressed in the search.
    static AccountPicker *open(QWidget *anchor, QList<Account> accounts, std::optional<qint64> selectedId,
                               Chosen chosen);

private:
    AccountPicker(QWidget *anchor, AccountListModel *model, int currentRow, Chosen chosen);
};
