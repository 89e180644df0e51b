/*
 * Reads typed amounts and writes doubles as plain text. Reading splits the text into sign, digits
 * and exponent, joins the digits of both parts into one run, and moves the decimal point by
 * counting places, so no floating-point step is involved. Each stage hands back an empty optional
 * when the number does not fit, and toThousandths() passes that on.
 */
#include "core/formatting/decimal_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

const QRegularExpression &decimalPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$)"));
    return pattern;
}

// A run of decimal digits as a number; none when it does not fit.
std::optional<qint64> wholeOf(const QString &digits)
{
    // Leading zeros are skipped, so an empty run and a run of zeros both give 0 instead of a
    // failed parse.
    qsizetype start = 0;
    while (start < digits.size() && digits.at(start) == QLatin1Char('0'))
        ++start;
    if (start == digits.size())
        return 0;
    bool ok = false;
    const qint64 value = QStringView(digits).mid(start).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// `digits` x 10^shift, rounded half up on the magnitude; none when it does not fit.
std::optional<qint64> scaledMagnitude(QString digits, qint64 shift)
{
    if (shift >= 0) {
        // Zero is settled before the limit on places, so "0e50" is 0 and not an overflow.
        const std::optional<qint64> whole = wholeOf(digits);
        if (!whole || *whole == 0 || shift == 0)
            return whole;
        // Beyond 18 places any digit overflows.
        if (shift > 18)
            return std::nullopt;
        digits += QString(qsizetype(shift), QLatin1Char('0'));
        return wholeOf(digits);
    }
    // The count of leading digits that survive; at 0 the first digit still decides the rounding,
    // so "5e-4" (digits "5", shift -1) gives 1.
    const qsizetype kept = digits.size() + shift;
    if (kept < 0)
        return 0;
    // For "1.0045" the digits are "10045" and the shift is -1: 4 digits are kept, the dropped "5"
    // rounds up, and 1004 becomes 1005.
    const bool roundUp = digits.at(kept) >= QLatin1Char('5');
    const std::optional<qint64> truncated = wholeOf(digits.left(kept));
    if (!truncated || (roundUp && *truncated == std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return *truncated + (roundUp ? 1 : 0);
}

} // namespace

std::optional<qint64> DecimalText::toThousandths(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = decimalPattern().match(trimmed);
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    // Every part of the pattern is optional, so "", "." and "e5" match it too and are refused here
    // for having no digits.
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    bool exponentOk = true;
    qint64 exponent = match.captured(4).isEmpty() ? 0 : match.captured(4).toLongLong(&exponentOk);
    if (!exponentOk)
        return std::nullopt;
    // Beyond this every digit is either dropped or far out of range.
    exponent = std::clamp<qint64>(exponent, -100000, 100000);
    const std::optional<qint64> magnitude = scaledMagnitude(whole + fraction, exponent + 3 - fraction.size());
    if (!magnitude)
        return std::nullopt;
    // The sign is applied after rounding the magnitude, which sends halves away from zero:
    // "-1.0045" gives -1005.
    return match.captured(1) == QLatin1String("-") ? -*magnitude : *magnitude;
}

QString DecimalText::withDecimals(double value, int minDecimals)
{
    // The fewest digits that read back as the same double, without an exponent; zeros are only
    // added to it, so nothing is rounded away.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    if (decimals >= minDecimals)
        return text;
    if (point < 0)
        text += QLatin1Char('.');
    return text + QString(minDecimals - decimals, QLatin1Char('0'));
}
