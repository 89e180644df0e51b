#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reads the members of a WeChat sign-in reply; a required member that is missing, null or of another
// JSON type throws std::runtime_error naming the reply and the member.
class WechatReplyReader
{
public:
    WechatReplyReader(const QJsonObject &object, const char *replyName);

    QString requiredText(const char *key) const;
    std::optional<QString> optionalText(const char *key) const;
    bool requiredBool(const char *key) const;

    // How the replies write an optional text back: the text, or null.
    static QJsonValue textOrNull(const std::optional<QString> &text);

private:
    [[noreturn]] void fail(const char *key, const char *expected) const;

    QJsonObject m_object;
    const char *m_replyName;
};
