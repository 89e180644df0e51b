/*
 * Each check takes the raw text of one field and gives back either the message to show or nothing.
 * The three number checks follow one path: trim, refuse a blank text with a message of its own,
 * read the rest through parseNumber, then compare with zero. No state is kept between calls.
 */
#include "core/validation/form_validation_mixin.h"

#include "core/validation/typed_number.h"

namespace {

// The field's own decimals are its form's to check; here a number is a number of any.
std::optional<double> parseNumber(const QString &trimmed)
{
    return TypedNumber::value(trimmed, TypedNumber::anyDecimals);
}

} // namespace

std::optional<QString> FormValidationMixin::validateRequired(const QString &value)
{
    if (value.trimmed().isEmpty())
        return QStringLiteral("请输入账户名称");
    return std::nullopt;
}

std::optional<QString> FormValidationMixin::validateAmount(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("请输入金额");
    const auto number = parseNumber(trimmed);
    // The test for a value comes first, as number may be dereferenced only when it holds one.
    // "0.00" reads as 0 and is refused, "0.01" passes.
    if (!number || *number <= 0)
        return QStringLiteral("请输入大于0的有效金额");
    return std::nullopt;
}

std::optional<QString> FormValidationMixin::validatePositiveNumber(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("请输入数值");
    const auto number = parseNumber(trimmed);
    if (!number || *number <= 0)
        return QStringLiteral("请输入大于0的有效数值");
    return std::nullopt;
}

std::optional<QString> FormValidationMixin::validateNonNegativeNumber(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("请输入数值");
    const auto number = parseNumber(trimmed);
    // Zero passes here, unlike in validatePositiveNumber. "-5" gets this message already because
    // parseNumber reads no sign.
    if (!number || *number < 0)
        return QStringLiteral("请输入大于等于0的有效数值");
    return std::nullopt;
}
