/*
 * Rounds through QString::number and then works on the written text. Both upTo() and shown() start
 * from text(), so all three agree on the rounding and on a zero without a sign.
 */
#include "core/formatting/fixed_decimals.h"

QString FixedDecimals::text(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (!text.startsWith(QLatin1Char('-')))
        return text;
    for (const QChar digit : QStringView(text).mid(1)) {
        if (digit.isDigit() && digit != QLatin1Char('0'))
            return text;
    }
    return text.mid(1);
}

QString FixedDecimals::upTo(double value, int decimals)
{
    QString written = text(value, decimals);
    // Without a point the closing zeros belong to the whole part: 2000 must not become 2.
    if (!written.contains(QLatin1Char('.')))
        return written;
    while (written.endsWith(QLatin1Char('0')))
        written.chop(1);
    if (written.endsWith(QLatin1Char('.')))
        written.chop(1);
    return written;
}

double FixedDecimals::shown(double value, int decimals)
{
    return text(value, decimals).toDouble();
}
