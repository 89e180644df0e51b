#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A rational number held exactly, for money and rates that are multiplied, divided and then rounded:
// in binary floating point 0.5 * 0.0015 is a hair below 0.00075, and a half rounds the wrong way.
// Numerator and denominator are 128-bit integers kept in lowest terms. A step whose result does not fit,
// and a division by zero, give an invalid number, which every later step keeps invalid.
class ExactFraction
{
public:
    ExactFraction() = default;

    static ExactFraction integer(qint64 value);
    // value / 10^decimals: scaled(1250, 3) is 1.25.
    static ExactFraction scaled(qint64 value, int decimals);
    static ExactFraction invalid();
    // A decimal number as written, trimmed ("12.5", "-0.25", "3.", ".5", "1e-3"); none when it is no
    // number or does not fit.
    static std::optional<ExactFraction> fromText(const QString &text);
    // The shortest decimal that reads back as `value` (0.15 is exactly 15/100); none when not finite.
    static std::optional<ExactFraction> fromDouble(double value);

    bool isValid() const { return m_valid; }
    // -1, 0 or 1; 0 for an invalid number.
    int sign() const;
    bool isPositive() const { return sign() > 0; }

    ExactFraction operator+(const ExactFraction &other) const;
    ExactFraction operator-(const ExactFraction &other) const;
    ExactFraction operator*(const ExactFraction &other) const;
    ExactFraction operator/(const ExactFraction &other) const;

    // Invalid numbers are equal to each other only.
    bool operator==(const ExactFraction &other) const;
    // Ordered by value; an invalid number is below every valid one.
    bool operator<(const ExactFraction &other) const;

    // The value times 10^decimals to the nearest integer, halves away from zero; none when invalid or
    // when the result does not fit 64 bits.
    std::optional<qint64> rounded(int decimals = 0) const;
    // The same with the fraction dropped (towards zero).
    std::optional<qint64> truncated(int decimals = 0) const;
    // Fixed-point text with exactly `decimals` decimals, rounded halves away from zero ("-0.5000");
    // empty when invalid.
    QString fixed(int decimals) const;

private:
    ExactFraction(__int128 numerator, __int128 denominator);
    static ExactFraction normalised(__int128 numerator, __int128 denominator);
    std::optional<__int128> scaledBy(int decimals, bool roundHalfAway) const;

    __int128 m_numerator = 0;
    __int128 m_denominator = 1;
    bool m_valid = true;
};
