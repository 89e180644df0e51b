/*
 * Scales by 1000 and rounds; a plain cast would turn 1.005 into 1004.
 */
#include "app_simple/models/money_units.h"

#include <cmath>

qint64 MoneyUnits::toThousandths(double amount)
{
    return std::llround(amount * 1000);
}
