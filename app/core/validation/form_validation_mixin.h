#pragma once

#include <QString>

#include <optional>

// Field validators of the desktop forms. Each trims the field's text and returns the message to show
// under the field, or nothing when the value is acceptable. Numbers are read as every typed number is
// (`TypedNumber`: digits and one point, "12.5", ".5"); an exponent ("1e3"), a sign ("+3"), grouped
// digits ("1,000") and "inf" are not numbers.
//
//     class AccountEditPage : public QWidget, protected FormValidationMixin
//     {
//         bool validateForm()
//         {
//             const auto error = validateAmount(m_initialFund->text());
//             m_initialFundError->setText(error.value_or(QString()));
//             return !error;
//         }
//     };
class FormValidationMixin
{
public:
    static std::optional<QString> validateRequired(const QString &value);
    static std::optional<QString> validateAmount(const QString &value);
    static std::optional<QString> validatePositiveNumber(const QString &value);
    static std::optional<QString> validateNonNegativeNumber(const QString &value);
};
