#include "core/utils/money_units.h"

#include <cmath>

std::optional<qint64> MoneyUnits::toThousandths(double amount)
{
    const double scaled = amount * 1000.0;
    // 2^63, the first magnitude a 64-bit integer cannot hold.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= limit)
        return std::nullopt;
    return std::llround(scaled);
}
