#pragma once

#include "core/utils/exact_fraction.h"

#include <QString>

#include <limits>
#include <optional>

// The one reading of a number typed into a field: digits with at most one decimal point ("12", "12.",
// ".5", "0.25") and at most the field's count of decimals, trailing zeros not counted ("1.500" has
// one), blanks around it left out. Nothing else is read as a number: no exponent, sign, group mark,
// second point or full-width digit ("1e3" is no 1000, "-0" no 0). A field that records a loss (a
// profit, a cost) takes a leading "-" as well.
class TypedNumber
{
public:
    enum class Sign { Unsigned, Signed };
    enum class Fault { NotANumber, TooManyDecimals };
    // The decimals of a field that keeps a number as it was written (an account's rates) or rounds it
    // itself (a plan's amount, to the thousandth): it takes any count of them.
    static constexpr int anyDecimals = std::numeric_limits<int>::max();

    // Why `text` is not a number of the field; none when it is one. An empty text is no number.
    static std::optional<Fault> faultOf(const QString &text, int decimals, Sign sign = Sign::Unsigned);
    // The number, exactly; none when `text` is not a number of the field.
    static std::optional<ExactFraction> exact(const QString &text, int decimals, Sign sign = Sign::Unsigned);
    // The number as the nearest double; none when `text` is not a number of the field, or when it is too
    // long to be a finite one.
    static std::optional<double> value(const QString &text, int decimals, Sign sign = Sign::Unsigned);
    // A whole number as typed ("100", "100.0"), exactly; none when `text` is not one or does not fit
    // 64 bits.
    static std::optional<qint64> whole(const QString &text);
    // What a field named `name` says of too many decimals: "定投金额最多保留两位小数", and for a field of
    // whole numbers "送股数量须为整数".
    static QString tooManyDecimals(const QString &name, int decimals);
    // What a field named `name` says of a text that is not its number: "成交价格须为数字", or of too many
    // decimals as tooManyDecimals() says it; none for a number of the field and for a blank text, which
    // the field's own rule of a missing figure tells.
    static std::optional<QString> problemOf(const QString &text, const QString &name, int decimals,
                                            Sign sign = Sign::Unsigned);
};
