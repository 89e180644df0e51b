#pragma once

#include "features/account/data/fee_tier_text.h"
#include "features/account/presentation/form/account_field.h"

#include <QString>

#include <optional>

struct AccountFormTexts;

// Which parts of the account editor are on screen for the form's type and choices, and the message
// a shown field gets on "保存". Hidden fields are never checked; their texts are still sent.
class AccountFormRules
{
public:
    enum class Card { Basic, FundsAndTime, Rates, Commission, ExchangeFund, HongKong, Us, Fund };

    static bool isCardShown(Card card, const AccountFormTexts &form);
    static bool isShown(AccountField field, const AccountFormTexts &form, bool editing);
    // The initial fund cannot be typed when editing or when it is to be imported later.
    static bool isInitialFundReadOnly(const AccountFormTexts &form, bool editing);
    static bool areTiersShown(FeeTierText::Kind kind, const AccountFormTexts &form);

    // The message under a shown field, or none when its text is acceptable.
    static std::optional<QString> check(AccountField field, const AccountFormTexts &form, bool editing);
    static std::optional<QString> checkTierPeriod(const QString &text, FeeTierText::Kind kind);
    static std::optional<QString> checkTierRate(const QString &text);

    // True when every shown field and tier row passes.
    static bool isValid(const AccountFormTexts &form, bool editing);

private:
    // The message of a text that is no acceptable number or name.
    static std::optional<QString> checkText(AccountField field, const AccountFormTexts &form, bool editing);
};
