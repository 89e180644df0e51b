#pragma once

#include <QtGlobal>

// The wire carries money as integer thousandths of a unit.
class MoneyUnits
{
public:
    // An amount in units (as typed or computed) to thousandths, rounded to the nearest: 4.35 is
    // 4350, although 4.35 * 1000 is 4349.999... in binary. Halves round away from zero.
    static qint64 toThousandths(double amount);
};
