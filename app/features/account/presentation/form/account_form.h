#pragma once

#include "domain/entities/account.h"
#include "domain/entities/account_form_values.h"
#include "features/account/presentation/form/account_form_texts.h"

#include <optional>

// What the account editor starts from and what it sends. A new account starts on type 1 with the
// basic fees of that type; an existing one shows its stored values with as many decimals as they
// have (so that saving it untouched changes nothing). Submission turns the texts into the values of
// the create or edit event and never fails: a text that is no number counts as 0.
class AccountForm
{
public:
    static AccountFormTexts forNewAccount(qint64 nowMs);
    static AccountFormTexts forAccount(const Account &account, qint64 nowMs);

    // After a create, for the next account: the name, brokerage and remark emptied, the initial fund
    // back at 10000.00 and the defaults of the selected type; the type and creation time stay.
    static void prepareNextAccount(AccountFormTexts &form);

    // The initial fund as the editor shows it, from thousandths.
    static QString initialFundText(double thousandths);
    // "yyyy-MM-dd HH:mm", local time.
    static QString createTimeText(qint64 epochMs);

    // `editing` is the account being edited, none when creating.
    static AccountFormValues values(const AccountFormTexts &form, const std::optional<Account> &editing);

private:
    static void fillFromAccount(AccountFormTexts &form, const Account &account);
    static void addExchangeFundValues(AccountFormValues &values, const AccountFormTexts &form);
    static void addFundValues(AccountFormValues &values, const AccountFormTexts &form,
                              const std::optional<Account> &editing);
};
