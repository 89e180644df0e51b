/*
 * Scales a currency amount to whole thousandths, refusing what a 64-bit integer cannot take.
 */
#include "data/models/thousandths.h"

#include "data/models/data_format_error.h"

#include <QString>

#include <cmath>

qint64 Thousandths::fromUnits(double units)
{
    const double scaled = units * 1000.0;
    // 2^63, the first magnitude a 64-bit integer cannot hold.
    constexpr double limit = 9223372036854775808.0;
    // Must come before llround, whose result is unspecified out of range. A finite input can still
    // fail: 1e306 units scale to infinity.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= limit)
        throw DataFormatError(QStringLiteral("金额无法换算为整数：%1").arg(units));
    return std::llround(scaled);
}
