/*
 * Checks typed amounts against the range and precision that thousandths can hold, and words the
 * errors shown to the user.
 */
#include "shared/validation/money_input.h"

#include "core/utils/money_units.h"
#include "shared/formatting/decimal_text.h"

std::expected<qint64, QString> MoneyInput::thousandths(double units, const QString &name)
{
    // Tests for presence, not value, so an amount of zero passes.
    if (const std::optional<qint64> thousandths = MoneyUnits::toThousandths(units))
        return *thousandths;
    return std::unexpected(tooLarge(name));
}

// Reports the earliest failing field in the caller's order; an empty list passes.
std::optional<QString> MoneyInput::firstRangeError(std::initializer_list<Field> fields)
{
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

std::optional<QString> MoneyInput::precisionError(const QString &typed, const QString &name)
{
    const std::optional<int> places = DecimalText::decimalPlaces(typed);
    // Text without a decimal count yields no error here.
    if (!places || *places <= 3)
        return std::nullopt;
    return name + QStringLiteral("最多保留三位小数");
}
