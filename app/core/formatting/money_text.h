#pragma once

#include <QString>

// The money cells of the tab tables: "¥", groups of three digits split by ",", exactly three decimals,
// and a loss led by "-" before the symbol (12345.678 is "¥12,345.678", -1.5 is "-¥1.500"), whatever
// the account's currency.
class MoneyText
{
public:
    static QString fromThousandths(qint64 thousandths);
    // The amount alone, exact to the thousandth: no symbol and no groups (-1234567 is "-1234.567").
    static QString plainFromThousandths(qint64 thousandths);
    // An amount in currency units, first rounded to the nearest thousandth; "-" when it is not a number
    // (or too large to be one).
    static QString fromUnits(double amount);
};
