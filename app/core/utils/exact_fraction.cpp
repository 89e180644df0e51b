/*
 * Calculates with fractions of 128-bit integers through helpers that answer nullopt where a
 * product or sum would overflow. Text is split into digits and a power of ten, and a double goes
 * through its text. The operators cancel common factors before they multiply, so that intermediate
 * values stay small, and finish in normalised(), which makes the denominator positive and reduces
 * the fraction. Equality, ordering and rounding rely on that form.
 */
#include "core/utils/exact_fraction.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Int = __int128;

constexpr int kMostDecimals = 38; // 10^38 still fits 127 bits
// The one value whose negation does not fit (numeric_limits knows no 128-bit type in strict mode).
constexpr Int kLowest = -Int(~static_cast<unsigned __int128>(0) >> 1) - 1;

// Must not be given kLowest, whose negation overflows.
Int absolute(Int value)
{
    return value < 0 ? -value : value;
}

// Euclid's algorithm on the magnitudes: 12 and 18 give 6. Two zeros give 1, so callers can divide
// by the result unchecked.
Int greatestCommonDivisor(Int a, Int b)
{
    a = absolute(a);
    b = absolute(b);
    while (b != 0) {
        const Int rest = a % b;
        a = b;
        b = rest;
    }
    return a == 0 ? 1 : a;
}

std::optional<Int> powerOfTen(int exponent)
{
    if (exponent < 0 || exponent > kMostDecimals)
        return std::nullopt;
    Int power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

std::optional<Int> product(Int a, Int b)
{
    Int result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

std::optional<Int> sum(Int a, Int b)
{
    Int result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

// Rounded down, also for negative numerators (the denominator is positive).
Int floorDivision(Int numerator, Int denominator)
{
    const Int quotient = numerator / denominator;
    // Built-in division drops the fraction towards zero: -7 / 2 is -3 with rest -1, so one is
    // taken off to reach -4.
    return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}

// a/b against c/d (b, d > 0) by their continued fractions, so that nothing is multiplied.
int compareFractions(Int a, Int b, Int c, Int d)
{
    // 3/7 against 2/5: both wholes are 0 and the rests 3 and 2, so 5/2 is compared with 7/3. Both
    // wholes are then 2 and the rests 1 and 1, so 3/1 meets 2/1 and the left side is greater. The
    // rests shrink as in Euclid's algorithm, which ends the loop.
    for (;;) {
        const Int wholeLeft = floorDivision(a, b);
        const Int wholeRight = floorDivision(c, d);
        if (wholeLeft != wholeRight)
            return wholeLeft < wholeRight ? -1 : 1;
        const Int restLeft = a - wholeLeft * b;
        const Int restRight = c - wholeRight * d;
        // With equal wholes, a side without a rest is the smaller one unless the other has none
        // either.
        if (restLeft == 0 || restRight == 0)
            return restLeft == restRight ? 0 : (restLeft == 0 ? -1 : 1);
        // restLeft/b < restRight/d exactly when d/restRight < b/restLeft.
        a = d;
        // The old b is still needed as the divisor of restLeft's reciprocal, after b has taken its
        // new value.
        const Int oldB = b;
        b = restRight;
        c = oldB;
        d = restLeft;
    }
}

// Expects a value of zero or more; a negative one would skip the loop and give an empty text.
QString digitsOf(Int magnitude)
{
    if (magnitude == 0)
        return QStringLiteral("0");
    QString digits;
    while (magnitude > 0) {
        digits.prepend(QLatin1Char(char('0' + int(magnitude % 10))));
        magnitude /= 10;
    }
    return digits;
}

// Expects ASCII digits only, which the pattern in fromText ensures; no digits at all give 0.
std::optional<Int> integerOfDigits(const QString &digits)
{
    Int value = 0;
    for (const QChar digit : digits) {
        const std::optional<Int> shifted = product(value, 10);
        if (!shifted)
            return std::nullopt;
        const std::optional<Int> next = sum(*shifted, digit.unicode() - '0');
        if (!next)
            return std::nullopt;
        value = *next;
    }
    return value;
}

std::optional<qint64> toQint64(std::optional<Int> value)
{
    if (!value || *value > std::numeric_limits<qint64>::max() || *value < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(*value);
}

} // namespace

// Stores the pair unchecked: the caller must pass a positive denominator and lowest terms.
ExactFraction::ExactFraction(__int128 numerator, __int128 denominator)
    : m_numerator(numerator),
      m_denominator(denominator)
{
}

ExactFraction ExactFraction::integer(qint64 value)
{
    return ExactFraction(value, 1);
}

ExactFraction ExactFraction::scaled(qint64 value, int decimals)
{
    const std::optional<Int> power = powerOfTen(decimals);
    return power ? normalised(value, *power) : invalid();
}

ExactFraction ExactFraction::invalid()
{
    ExactFraction result;
    result.m_valid = false;
    return result;
}

std::optional<ExactFraction> ExactFraction::fromText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]+))?$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    // Both digit groups may be empty in the pattern, so ".", "+" and "e5" match it and are refused
    // here.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        return std::nullopt;
    QString fraction = match.captured(3);
    // Trailing zeros would only enlarge both numbers: "1.500" goes on as the digits 15 with one
    // decimal.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString digits = match.captured(2) + fraction;
    const qsizetype firstSignificant = digits.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
    // Without a digit from 1 to 9 the value is zero whatever the exponent, so "0e999" is accepted
    // before the exponent is checked.
    if (firstSignificant < 0)
        return ExactFraction();
    digits = digits.mid(firstSignificant);
    bool exponentOk = true;
    const qint64 exponent = match.captured(4).isEmpty() ? 0 : match.captured(4).toLongLong(&exponentOk);
    // The upper bound keeps -scale at 38 or less, so the power of ten dereferenced unchecked below
    // exists.
    if (!exponentOk || exponent > kMostDecimals || exponent < -2 * kMostDecimals)
        return std::nullopt;
    std::optional<Int> numerator = integerOfDigits(digits);
    // "12.5e-1" has one decimal and exponent -1, so scale is 2 and the value 125/100. "1.5e3" has
    // scale -2, so 15 is multiplied by 100 instead.
    const qint64 scale = fraction.size() - exponent;
    std::optional<Int> denominator = powerOfTen(int(std::max<qint64>(scale, 0)));
    if (scale < 0 && numerator)
        numerator = product(*numerator, *powerOfTen(int(-scale)));
    if (!numerator || !denominator)
        return std::nullopt;
    const Int signedNumerator = match.captured(1) == QLatin1String("-") ? -*numerator : *numerator;
    return normalised(signedNumerator, *denominator);
}

std::optional<ExactFraction> ExactFraction::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The shortest text may carry an exponent, which fromText reads too; a finite value too large
    // or too fine for 128 bits gives none.
    return fromText(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

int ExactFraction::sign() const
{
    if (!m_valid || m_numerator == 0)
        return 0;
    return m_numerator < 0 ? -1 : 1;
}

ExactFraction ExactFraction::operator+(const ExactFraction &other) const
{
    if (!m_valid || !other.m_valid)
        return invalid();
    // 1/6 + 1/4: the common divisor 2 gives the denominator 3 * 4 = 12 and the numerators 2 and 3,
    // so 5/12.
    const Int common = greatestCommonDivisor(m_denominator, other.m_denominator);
    const std::optional<Int> denominator = product(m_denominator / common, other.m_denominator);
    const std::optional<Int> left = product(m_numerator, other.m_denominator / common);
    const std::optional<Int> right = product(other.m_numerator, m_denominator / common);
    const std::optional<Int> numerator = left && right ? sum(*left, *right) : std::nullopt;
    return numerator && denominator ? normalised(*numerator, *denominator) : invalid();
}

ExactFraction ExactFraction::operator-(const ExactFraction &other) const
{
    return *this + other * integer(-1);
}

ExactFraction ExactFraction::operator*(const ExactFraction &other) const
{
    if (!m_valid || !other.m_valid)
        return invalid();
    // Cancels crosswise before multiplying: for 2/3 * 9/4, first is 2 and second is 3, which
    // leaves 3/2 instead of 18/12.
    const Int first = greatestCommonDivisor(m_numerator, other.m_denominator);
    const Int second = greatestCommonDivisor(other.m_numerator, m_denominator);
    const std::optional<Int> numerator = product(m_numerator / first, other.m_numerator / second);
    const std::optional<Int> denominator = product(m_denominator / second, other.m_denominator / first);
    return numerator && denominator ? normalised(*numerator, *denominator) : invalid();
}

ExactFraction ExactFraction::operator/(const ExactFraction &other) const
{
    if (!m_valid || !other.m_valid || other.m_numerator == 0)
        return invalid();
    // The swapped divisor may have a negative denominator; normalised() moves the sign to the
    // numerator.
    return *this * normalised(other.m_denominator, other.m_numerator);
}

bool ExactFraction::operator==(const ExactFraction &other) const
{
    if (!m_valid || !other.m_valid)
        return m_valid == other.m_valid;
    // Lowest terms and a positive denominator give each value one form only, so comparing the
    // members is enough.
    return m_numerator == other.m_numerator && m_denominator == other.m_denominator;
}

bool ExactFraction::operator<(const ExactFraction &other) const
{
    if (!m_valid || !other.m_valid)
        return !m_valid && other.m_valid;
    return compareFractions(m_numerator, m_denominator, other.m_numerator, other.m_denominator) < 0;
}

std::optional<qint64> ExactFraction::rounded(int decimals) const
{
    return toQint64(scaledBy(decimals, true));
}

std::optional<qint64> ExactFraction::truncated(int decimals) const
{
    return toQint64(scaledBy(decimals, false));
}

QString ExactFraction::fixed(int decimals) const
{
    const std::optional<Int> scaledValue = scaledBy(decimals, true);
    const std::optional<Int> unit = powerOfTen(decimals);
    if (!scaledValue || !unit)
        return QString();
    // Works on the magnitude, since the whole part of -0.5 is 0 and would lose the sign. The sign
    // comes from the rounded value, so -0.001 with two decimals is "0.00".
    const Int magnitude = absolute(*scaledValue);
    QString text = digitsOf(magnitude / *unit);
    // The padding restores leading zeros: 1.05 with two decimals is 105, whose remainder 5 must
    // become "05".
    if (decimals > 0)
        text += QLatin1Char('.') + digitsOf(magnitude % *unit).rightJustified(decimals, QLatin1Char('0'));
    return *scaledValue < 0 ? QLatin1Char('-') + text : text;
}

ExactFraction ExactFraction::normalised(__int128 numerator, __int128 denominator)
{
    // kLowest is refused first, because the negation below and the one in greatestCommonDivisor
    // would overflow on it.
    if (denominator == 0 || numerator == kLowest || denominator == kLowest)
        return invalid();
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // For a zero numerator the divisor is the denominator itself, so zero is stored as 0/1.
    const Int common = greatestCommonDivisor(numerator, denominator);
    return ExactFraction(numerator / common, denominator / common);
}

std::optional<__int128> ExactFraction::scaledBy(int decimals, bool roundHalfAway) const
{
    const std::optional<Int> unit = powerOfTen(decimals);
    if (!m_valid || !unit)
        return std::nullopt;
    // Whole part and rest are scaled apart, as the full numerator times the unit could overflow
    // where the result fits. 7/4 with one decimal: 1 and rest 3 become 10 and 30, 30 / 4 is 7 with
    // 2 left, and the half rounds up to 18.
    const Int whole = m_numerator / m_denominator;
    const Int rest = m_numerator % m_denominator;
    const std::optional<Int> wholeScaled = product(whole, *unit);
    const std::optional<Int> restScaled = product(rest, *unit);
    if (!wholeScaled || !restScaled)
        return std::nullopt;
    Int part = *restScaled / m_denominator;
    const Int left = absolute(*restScaled % m_denominator);
    // Compares left with what is missing to a full unit, since doubling it could overflow. The
    // sign is taken from the numerator because part may be 0: -1/2 with no decimals gives -1.
    if (roundHalfAway && left >= m_denominator - left)
        part += m_numerator < 0 ? -1 : 1;
    return sum(*wholeScaled, part);
}
