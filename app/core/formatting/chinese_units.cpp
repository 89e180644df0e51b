/*
 * Divides the figure by the size of the unit, then lets FixedDecimals round the quotient before
 * the unit is appended.
 */
#include "core/formatting/chinese_units.h"

#include "core/formatting/fixed_decimals.h"

QString ChineseUnits::tenThousands(double value, int decimals)
{
    return FixedDecimals::text(value / 1e4, decimals) + QStringLiteral("万");
}

QString ChineseUnits::hundredMillions(double value, int decimals)
{
    return FixedDecimals::text(value / 1e8, decimals) + QStringLiteral("亿");
}
