/*
 * Puts commas into the text that FixedDecimals writes, going leftwards from the point so that
 * positions still to come do not shift.
 */
#include "core/formatting/grouped_number.h"

#include "core/formatting/fixed_decimals.h"

QString GroupedNumber::text(double value, int decimals)
{
    QString text = FixedDecimals::text(value, decimals);
    const qsizetype digitsStart = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype wholeEnd = text.indexOf(QLatin1Char('.'));
    if (wholeEnd < 0)
        wholeEnd = text.size();
    // Stopping before the first digit keeps "-123" from becoming "-,123".
    for (qsizetype at = wholeEnd - 3; at > digitsStart; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}
