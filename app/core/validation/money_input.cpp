/*
 * Turns amounts into 64-bit thousandths and words the refusal when that fails. An amount arrives
 * either as a double, converted by MoneyUnits, or as typed text, which typedError checks before
 * DecimalText converts it. Both ways, and the product in times, end in the same tooLarge message.
 */
#include "core/validation/money_input.h"

#include "core/utils/money_units.h"
#include "core/formatting/decimal_text.h"
#include "core/validation/typed_number.h"
#include <QRegularExpression>

namespace {

// The journal keeps thousandths.
constexpr int kTypedDecimals = 3;

} // namespace

std::expected<qint64, QString> MoneyInput::thousandths(double units, const QString &name)
{
    if (const std::optional<qint64> thousandths = MoneyUnits::toThousandths(units))
        return *thousandths;
    return std::unexpected(tooLarge(name));
}

std::optional<QString> MoneyInput::firstRangeError(std::initializer_list<Field> fields)
{
    // Fields are tried in the caller's order, so of two bad ones only the earlier is named.
    for (const Field &field : fields) {
        if (!MoneyUnits::toThousandths(field.units))
            return tooLarge(field.name);
    }
    return std::nullopt;
}

QString MoneyInput::tooLarge(const QString &name)
{
    return name + QStringLiteral("超出可记录的范围，请检查输入");
}

std::optional<qint64> MoneyInput::typedThousandths(const QString &text)
{
    // typedError has no complaint about a blank text, so blank is tested apart. The empty name
    // does no harm, as the message is dropped.
    if (text.trimmed().isEmpty() || typedError(text, QString()))
        return std::nullopt;
    return DecimalText::toThousandths(text);
}

std::optional<QString> MoneyInput::typedError(const QString &text, const QString &name)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<TypedNumber::Fault> fault = TypedNumber::faultOf(trimmed, kTypedDecimals);
    if (fault == TypedNumber::Fault::NotANumber)
        return QStringLiteral("请输入有效") + name;
    if (fault == TypedNumber::Fault::TooManyDecimals)
        return TypedNumber::tooManyDecimals(name, kTypedDecimals);
    // The form and the decimals have passed by now, so a failed conversion is told as a matter of
    // range.
    if (!DecimalText::toThousandths(trimmed))
        return tooLarge(name);
    return std::nullopt;
}

std::expected<qint64, QString> MoneyInput::times(qint64 thousandths, qint64 count, const QString &name)
{
    qint64 product = 0;
    // Signed overflow is undefined in C++, so the builtin multiplies and reports it instead. 12500
    // thousandths times 200 gives 2500000, which is 2500 units.
    if (__builtin_mul_overflow(thousandths, count, &product))
        return std::unexpected(tooLarge(name));
    return product;
}
