#pragma once

#include <QtGlobal>

#include <optional>

// The wire carries money (and fund shares) as integer thousandths of a unit; this is the one conversion
// between the two.
class MoneyUnits
{
public:
    // Thousandths as the wire carries them (an amount, a price or a quantity) in units: 4350 is 4.35.
    static double toUnits(double thousandths) { return thousandths / 1000; }

    // An amount in units (as typed or computed) to thousandths, rounded to the nearest: 4.35 is
    // 4350, although 4.35 * 1000 is 4349.999... in binary. Halves round away from zero (0.0025
    // gives 3). None when the amount is not finite or its thousandths do not fit 64 bits.
    static std::optional<qint64> toThousandths(double amount);
};
