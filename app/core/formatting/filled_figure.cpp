#include "core/formatting/filled_figure.h"

#include "core/formatting/fixed_decimals.h"
#include "core/utils/json_values.h"
#include "core/validation/typed_number.h"

#include <cmath>
#include <optional>

namespace {

std::optional<double> numberOfReply(const QJsonValue &value)
{
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value.toDouble();
    if (value.isString())
        return TypedNumber::value(value.toString(), TypedNumber::anyDecimals, TypedNumber::Sign::Signed);
    return std::nullopt;
}

} // namespace

QString FilledFigure::text(const QJsonValue &value, int decimals)
{
    if (value.isUndefined() || value.isNull())
        return QString();
    if (const std::optional<double> number = numberOfReply(value))
        return FixedDecimals::upTo(*number, decimals);
    return JsonValues::textForm(value);
}
