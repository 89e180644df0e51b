#include "core/formatting/filled_figure.h"

#include "core/formatting/decimal_text.h"
#include "core/formatting/fixed_decimals.h"
#include "core/utils/exact_fraction.h"
#include "core/utils/json_values.h"
#include "core/validation/typed_number.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// More decimals than the shortest form of any double a rate or a count comes from needs.
constexpr int kMostFilledDecimals = 18;

std::optional<double> numberOfValue(const QJsonValue &value)
{
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value.toDouble();
    if (value.isString())
        return TypedNumber::value(value.toString(), TypedNumber::anyDecimals, TypedNumber::Sign::Signed);
    return std::nullopt;
}

} // namespace

QString FilledFigure::text(const QJsonValue &value, int decimals, Zeros zeros)
{
    if (value.isUndefined() || value.isNull())
        return QString();
    if (const std::optional<double> number = numberOfValue(value))
        return text(*number, decimals, zeros);
    return JsonValues::textForm(value);
}

QString FilledFigure::text(double value, int decimals, Zeros zeros)
{
    if (!std::isfinite(value))
        return QString();
    return zeros == Zeros::Kept ? FixedDecimals::text(value, decimals) : FixedDecimals::upTo(value, decimals);
}

QString FilledFigure::exact(const QJsonValue &value, int minDecimals)
{
    if (value.isUndefined() || value.isNull())
        return QString();
    // A whole number is written exactly, also beyond the 53 bits a double holds.
    if (const std::optional<qint64> whole = JsonValues::integer(value); whole && minDecimals <= 0)
        return QString::number(*whole);
    if (const std::optional<double> number = numberOfValue(value))
        return exact(*number, minDecimals);
    return JsonValues::textForm(value);
}

QString FilledFigure::exact(double value, int minDecimals)
{
    if (!std::isfinite(value))
        return QString();
    // Without the sign of a negative zero, which reads as a loss where there is none.
    return DecimalText::withDecimals(value == 0 ? 0.0 : value, minDecimals);
}

QString FilledFigure::exact(const ExactFraction &value, int minDecimals)
{
    // A value whose decimals never end (a third) is rounded at the last: no field takes that many.
    const int fewest = std::max(minDecimals, 0);
    for (int decimals = fewest; decimals < kMostFilledDecimals; ++decimals) {
        const QString text = value.fixed(decimals);
        if (ExactFraction::fromText(text) == value)
            return text;
    }
    return value.fixed(std::max(fewest, kMostFilledDecimals));
}
