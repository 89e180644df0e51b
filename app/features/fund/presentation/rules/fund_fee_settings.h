#pragma once

#include "core/utils/exact_fraction.h"
#include "features/fund/presentation/rules/fund_redeem_tier.h"

#include <QList>
#include <QString>

#include <optional>

struct Account;

// The fees a fund trade starts with: the account's subscription rate and redemption tiers, or the
// dialog's own defaults. No other fee setting of the account (minimum or flat fees, back-end rates,
// share precision) takes part.
struct FundFeeSettings
{
    ExactFraction defaultBuyRate; // a fraction: 0.0015 is 0.15 %
    QList<FundRedeemTier> redeemTiers; // ascending by days, never empty

    // The account's subscription rate when it is above 0, else 0.15 %, and 0 for an account whose fee
    // mode is 3 (class C, no subscription fee); its redemption tiers when its text reads, else the
    // default tiers. Without an account, the defaults.
    static FundFeeSettings of(const std::optional<Account> &account);

    // 7 days 1.5 %, 30 days 0.75 %, 365 days 0.5 %, 730 days 0.25 %, 999999 days 0 %.
    static QList<FundRedeemTier> defaultTiers();
    static ExactFraction defaultBuyRateFraction();

    // The tiers of a `fundRedeemRules` text sorted by days: none when the text is blank or no list of
    // objects; none also when any element lacks a readable `days` or `rate`, since a partial list would
    // charge the wrong tier.
    static std::optional<QList<FundRedeemTier>> readTiers(const std::optional<QString> &text);
};
