#include "shared/widgets/account_picker.h"

#include "shared/widgets/account_list_model.h"

namespace {

static_assert(AccountListModel::idRole == ListPicker::idRole);

const ListPicker::Texts kAccountPickerTexts{QStringLiteral("accountPicker"), QStringLiteral("搜索账户名称"),
                                            QStringLiteral("共 %1 个账户")};

} // namespace

AccountPicker *AccountPicker::open(QWidget *anchor, QList<Account> accounts, std::optional<qint64> selectedId,
                                   Chosen chosen)
{
    auto *model = new AccountListModel;
    model->setAccounts(std::move(accounts));
    const int currentRow = selectedId ? model->rowOf(*selectedId) : -1;
    auto *picker = new AccountPicker(anchor, model, currentRow, std::move(chosen));
    picker->popUp(anchor);
    return picker;
}

AccountPicker::AccountPicker(QWidget *anchor, AccountListModel *model, int currentRow, Chosen chosen)
    : ListPicker(anchor, model, kAccountPickerTexts, currentRow, std::move(chosen))
{
}
