/*
 * Formats signed amounts and percentages and builds the card shadow from a theme colour.
 */
#include "shared/compact/md.h"

#include "core/formatting/fixed_decimals.h"
#include "core/formatting/grouped_number.h"
#include "shared/theme/app_theme.h"

namespace {

// "#,##0.000": comma-grouped thousands, a point and three decimals, whatever the user's locale.
QString money3(double value)
{
    return GroupedNumber::text(value, 3);
}

} // namespace

QString MD::signedMoney(double value)
{
    return value > 0 ? QStringLiteral("+") + money3(value) : money3(value);
}

QString MD::signedPct(double value)
{
    // The value already counts in percent and is not multiplied by 100: 2.5 becomes "+2.50%", and
    // 0 gets no sign.
    const QString sign = value > 0 ? QStringLiteral("+") : QString();
    return sign + FixedDecimals::text(value, 2) + QStringLiteral("%");
}

QList<BoxShadow> MD::shadow()
{
    QColor color = AppTheme::compactIcon();
    color.setAlphaF(0.04f);
    return {BoxShadow{color, QPointF(0, 3), 20}};
}
