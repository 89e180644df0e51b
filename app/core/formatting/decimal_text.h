#pragma once

#include <QString>

#include <optional>

// Decimal numbers as the user types and reads them in forms.
class DecimalText
{
public:
    // The typed amount in thousandths of its unit, worked out on the decimal digits themselves so that
    // no binary artefact creeps in ("1.0045" gives 1005), halves rounded away from zero. None when the
    // trimmed text is no number or the result does not fit 64 bits.
    static std::optional<qint64> toThousandths(const QString &text);

    // `value` with as many decimals as its shortest form has, and at least `minDecimals`
    // (2.5 with 2 gives "2.50", 0.00265 with 4 gives "0.00265", 1000000 with 0 gives "1000000").
    static QString withDecimals(double value, int minDecimals);
};
