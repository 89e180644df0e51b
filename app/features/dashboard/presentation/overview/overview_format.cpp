/*
 * Turns figures into display text, with the unit chosen by currency symbol and size. Thresholds
 * are tested on the absolute value, so losses shorten like gains. The number rendering itself is
 * left to the shared formatting helpers.
 */
#include "features/dashboard/presentation/overview/overview_format.h"

#include "core/formatting/chinese_units.h"
#include "core/formatting/fixed_decimals.h"
#include "core/formatting/grouped_number.h"

#include <cmath>

const QString OverviewFormat::yuan = QStringLiteral("¥");

QString OverviewFormat::grouped(double value, int decimals)
{
    return GroupedNumber::text(value, decimals);
}

QString OverviewFormat::tenThousands(double value)
{
    return yuan + ChineseUnits::tenThousands(value, 2);
}

QString OverviewFormat::pct(double value)
{
    // The helper writes a minus itself, so only a gain needs a sign added; 0 gets none.
    return (value > 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(value, 2)
        + QLatin1Char('%');
}

QString OverviewFormat::money(double value, const QString &symbol)
{
    return symbol + grouped(value, 3);
}

QString OverviewFormat::cardMoney(const QString &symbol, double value)
{
    // 999,999 yuan stays in full as ¥999,999.00; a dollar amount is never shortened, however
    // large.
    if (symbol == yuan && std::abs(value) >= 1'000'000)
        return tenThousands(value);
    return symbol + grouped(value, 2);
}

QString OverviewFormat::compactMoney(double value, const QString &symbol)
{
    if (symbol == yuan && std::abs(value) >= 10'000)
        return tenThousands(value);
    return money(value, symbol);
}

QString OverviewFormat::signMoney(double value)
{
    return (value > 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(std::abs(value), 0);
}

QString OverviewFormat::ratio(double value)
{
    return FixedDecimals::text(value, 1) + QLatin1Char('%');
}
