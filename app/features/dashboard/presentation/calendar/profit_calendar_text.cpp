/*
 * Turns amounts and rates into signed texts and picks colours by sign, without keeping state. Cell
 * amounts come in as whole thousandths, while summary amounts arrive already in currency units and
 * are brought to the shown decimals before the sign is chosen.
 */
#include "features/dashboard/presentation/calendar/profit_calendar_text.h"

#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "core/utils/money_units.h"

QString ProfitCalendarText::cellValue(const ProfitCalendarRow &row, Unit unit)
{
    return unit == Unit::Yuan ? yuan(row.profit) : rate(row.profitRate);
}

QString ProfitCalendarText::yuan(qint64 profit)
{
    const QString sign = profit >= 0 ? QStringLiteral("+") : QString();
    // 12345 becomes "+12.345" and -500 becomes "-0.500".
    return sign + FixedDecimals::text(MoneyUnits::toUnits(profit), 3);
}

QString ProfitCalendarText::rate(double rate)
{
    // The sign follows the figure as shown with two decimals, not the raw rate, so that the two
    // are decided on one value.
    const double shown = FixedDecimals::shown(rate, 2);
    const QString sign = shown >= 0 ? QStringLiteral("+") : QString();
    return sign + FixedDecimals::text(shown, 2) + QLatin1Char('%');
}

QString ProfitCalendarText::summaryAmount(double amount)
{
    const double shown = FixedDecimals::shown(amount, 3);
    const QString sign = shown >= 0 ? QStringLiteral("+") : QString();
    return sign + QStringLiteral("¥") + FixedDecimals::text(shown, 3);
}

QColor ProfitCalendarText::valueColor(qint64 profit)
{
    // The amount is a whole number, so only zero falls through both tests to grey.
    if (profit >= 1)
        return AppTheme::rise();
    if (profit < 0)
        return AppTheme::fall();
    return AppTheme::secondaryText();
}

std::optional<QColor> ProfitCalendarText::background(qint64 profit)
{
    if (profit >= 1)
        return AppTheme::riseBackground();
    if (profit < 0)
        return AppTheme::fallBackground();
    // Zero gets no ground, and the day grid then paints none.
    return std::nullopt;
}

QColor ProfitCalendarText::figureColor(double figure)
{
    if (figure > 0)
        return AppTheme::rise();
    if (figure < 0)
        return AppTheme::fall();
    return AppTheme::secondaryText();
}
