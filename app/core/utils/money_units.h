#pragma once

#include "core/utils/exact_fraction.h"

#include <QtGlobal>

#include <optional>

// The wire carries money (and fund shares) as integer thousandths of a unit; this is the one conversion
// between the two.
class MoneyUnits
{
public:
    // The decimals of a unit the wire keeps: an amount or a fund's shares finer than a thousandth is not
    // recorded.
    static constexpr int decimals = 3;

    // Thousandths as the wire carries them (an amount, a price or a quantity) in units: 4350 is 4.35.
    static double toUnits(double thousandths) { return thousandths / 1000; }
    // The same exactly, for figures that are multiplied and divided before they are rounded.
    static ExactFraction exactUnits(qint64 thousandths) { return ExactFraction::scaled(thousandths, decimals); }

    // An amount in units (as typed or computed) to thousandths, rounded to the nearest: 4.35 is
    // 4350, although 4.35 * 1000 is 4349.999... in binary. Halves round away from zero (0.0025
    // gives 3). None when the amount is not finite or its thousandths do not fit 64 bits.
    static std::optional<qint64> toThousandths(double amount);
    // The same for a figure worked out exactly; none when it is invalid or does not fit.
    static std::optional<qint64> toThousandths(const ExactFraction &amount) { return amount.rounded(decimals); }
};
