/*
 * Puts an account model under a searchable pop-up and turns the chosen row back into an account id
 * for the caller's callback. open() fills the model first, because the constructor reads its row
 * count for the total it shows.
 */
#include "shared/widgets/account_picker.h"

#include "shared/widgets/account_list_model.h"

AccountPicker *AccountPicker::open(QWidget *anchor, QList<Account> accounts, std::optional<qint64> selectedId,
                                   Chosen chosen)
{
    auto *model = new AccountListModel;
    model->setAccounts(std::move(accounts));
    auto *picker = new AccountPicker(anchor, model, std::move(chosen));
    // The row is -1 both when no account is selected and when the selected id is not in the list.
    picker->popUp(selectedId ? model->rowOf(*selectedId) : -1);
    return picker;
}

AccountPicker::AccountPicker(QWidget *anchor, AccountListModel *model, Chosen chosen)
    : SearchListPopup(anchor, model,
                      {QStringLiteral("accountPicker"), QStringLiteral("搜索账户名称"),
                       QStringLiteral("共 %1 个账户").arg(model->rowCount())},
                      [model, chosen = std::move(chosen)](int row) {
                          if (chosen)
                              chosen(model->index(row).data(AccountListModel::idRole).toLongLong());
                      })
{
    // The model was made without a parent; from here it is deleted with the picker, whose callback
    // reads it.
    model->setParent(this);
}
