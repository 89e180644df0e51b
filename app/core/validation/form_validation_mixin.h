#pragma once

#include <QString>

#include <optional>

// Field validators of the desktop forms. Each trims the field's text and returns the message to show
// under the field, or nothing when the value is acceptable. Numbers are decimal literals ("12.5",
// "1e3", "+3"); grouped digits ("1,000") and non-finite values ("inf", "nan") are not numbers.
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
