#pragma once

struct AccountFormTexts;

// The fee settings the editor fills in when the user picks an account type: the commission, minimum,
// stamp duty and margin of the type, the switch of the separate ETF fees off, and the Hong Kong, US
// or fund set of types 4, 5 and 6. Fields a type does not name keep their texts, and the ETF texts
// are never touched. Any type but 4, 5 and 6 gets the values of type 1.
class AccountFeeDefaults
{
public:
    static void apply(AccountFormTexts &form, int accountType);

private:
    static void applyHongKong(AccountFormTexts &form);
    static void applyUs(AccountFormTexts &form);
    static void applyFund(AccountFormTexts &form);
};
