#pragma once

#include "core/utils/exact_fraction.h"

// One redemption fee tier of the fund trade dialog: the rate applies to a holding of at most `days`
// whole days.
struct FundRedeemTier
{
    qint64 days = 0;
    ExactFraction ratePercent; // 1.5 means 1.5 %

    bool operator==(const FundRedeemTier &) const = default;
};
