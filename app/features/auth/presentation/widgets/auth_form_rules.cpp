/*
 * Supplies the checks that the sign-in, registration and binding forms attach to their text
 * fields. Each factory returns a function that takes the field's text and gives back either a
 * message to display or nullopt when the text is accepted. Tests run in a fixed order and the
 * first failure decides the message, so emptiness is reported before format. The rules differ in
 * whether they trim, which matters when one is swapped for another.
 */
#include "features/auth/presentation/widgets/auth_form_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The pattern has to cover the whole text. Unanchored, the six-digit pattern would also accept
// "1234567", because it contains six digits in a row.
bool matchesWhole(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

// Counts only the 26 Latin letters in either case; "é" or a Chinese character does not satisfy it.
bool hasLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

bool hasDigit(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Both limits are allowed: 6 and 20 pass, 5 and 21 fail. size() counts UTF-16 units, so an emoji
// outside the basic plane counts as two.
std::optional<QString> lengthMessage(const QString &text)
{
    if (text.size() < 6 || text.size() > 20)
        return QStringLiteral("密码长度为6-20位");
    return std::nullopt;
}

} // namespace

bool AuthFormRules::isPhone(const QString &text)
{
    return matchesWhole(QStringLiteral("1[0-9]{10}"), text);
}

bool AuthFormRules::isSmsCode(const QString &text)
{
    return matchesWhole(QStringLiteral("[0-9]{6}"), text);
}

AuthTextField::Rule AuthFormRules::phone()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("请输入手机号");
        if (!isPhone(text))
            return QStringLiteral("请输入正确的11位手机号");
        return std::nullopt;
    };
}

AuthTextField::Rule AuthFormRules::signInCode()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("请输入验证码");
        if (!isSmsCode(text))
            return QStringLiteral("验证码为6位数字");
        return std::nullopt;
    };
}

// Trims before applying the sign-in rule, which does not trim itself: " 123456 " passes here and
// fails there.
AuthTextField::Rule AuthFormRules::registrationCode()
{
    return [](const QString &text) { return signInCode()(text.trimmed()); };
}

// Spaces alone count as empty, but the length is taken from the untrimmed text. Letters and digits
// are not demanded, so "123456" passes here though newPassword() refuses it.
AuthTextField::Rule AuthFormRules::signInPassword()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("请输入密码");
        return lengthMessage(text);
    };
}

// "abc" fails on length, "123456" on the missing letter, "abcdef" on the missing digit, and
// "abc123" passes. The message is captured by value, so the rule does not depend on the caller's
// string.
AuthTextField::Rule AuthFormRules::newPassword(const QString &emptyMessage)
{
    return [emptyMessage](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return emptyMessage;
        if (const auto length = lengthMessage(text))
            return length;
        if (!hasLetter(text))
            return QStringLiteral("密码需含至少一个字母");
        if (!hasDigit(text))
            return QStringLiteral("密码需含至少一个数字");
        return std::nullopt;
    };
}

// The password is read at the time of the check, so later edits to it count. The pointer is not
// guarded: the field must outlive the rule.
AuthTextField::Rule AuthFormRules::confirmTrimmed(const AuthTextField *password)
{
    return [password](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("请确认密码");
        if (text != password->text().trimmed())
            return QStringLiteral("两次输入的密码不一致");
        return std::nullopt;
    };
}

// Compares without trimming, so a trailing space in just one of the two fields is a mismatch. The
// same lifetime condition applies to the pointer.
AuthTextField::Rule AuthFormRules::confirmExact(const AuthTextField *password)
{
    return [password](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("请确认密码");
        if (text != password->text())
            return QStringLiteral("两次密码不一致");
        return std::nullopt;
    };
}

AuthTextField::Rule AuthFormRules::required(const QString &emptyMessage)
{
    return [emptyMessage](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return emptyMessage;
        return std::nullopt;
    };
}

// Counts characters after trimming and does not look at which ones they are, the same test that
// enables the send button on the binding page.
AuthTextField::Rule AuthFormRules::bindingPhone()
{
    return [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("请输入手机号");
        if (text.trimmed().size() != 11)
            return QStringLiteral("手机号需为11位");
        return std::nullopt;
    };
}
