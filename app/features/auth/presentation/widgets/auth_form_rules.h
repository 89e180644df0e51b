#pragma once

#include "features/auth/presentation/widgets/auth_text_field.h"

#include <QString>

// The field rules of the sign-in and registration forms. Unless a rule says it trims, it looks at
// the text as typed, so a stray space is reported rather than silently sent.
class AuthFormRules
{
public:
    static bool isPhone(const QString &text);
    static bool isSmsCode(const QString &text);

    static AuthTextField::Rule phone();
    static AuthTextField::Rule signInCode();
    // Trims before it checks.
    static AuthTextField::Rule registrationCode();
    // A password that is blank after trimming counts as missing: a sign-in always sends one.
    static AuthTextField::Rule signInPassword();
    // 6 to 20 characters with a letter and a digit; `emptyMessage` when nothing was typed.
    static AuthTextField::Rule newPassword(const QString &emptyMessage);
    // The confirmation as typed against the password field's trimmed text.
    static AuthTextField::Rule confirmTrimmed(const AuthTextField *password);
    // The confirmation as typed against the password field as typed.
    static AuthTextField::Rule confirmExact(const AuthTextField *password);
    static AuthTextField::Rule required(const QString &emptyMessage);
    // The binding page's phone check: blank, or not 11 characters after trimming.
    static AuthTextField::Rule bindingPhone();
};
