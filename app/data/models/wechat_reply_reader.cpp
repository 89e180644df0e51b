/*
 * Gives typed access to the members of one reply and builds the text of the error for a member
 * that does not fit.
 */
#include "data/models/wechat_reply_reader.h"

#include <stdexcept>

// Only the pointer to the name is kept, so the text must outlive the reader; a string literal
// does.
WechatReplyReader::WechatReplyReader(const QJsonObject &object, const char *replyName)
    : m_object(object), m_replyName(replyName)
{
}

QString WechatReplyReader::requiredText(const char *key) const
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (!value.isString())
        fail(key, "文本");
    return value.toString();
}

std::optional<QString> WechatReplyReader::optionalText(const char *key) const
{
    // An empty text is a value, not none.
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail(key, "文本");
    return value.toString();
}

bool WechatReplyReader::requiredBool(const char *key) const
{
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (!value.isBool())
        fail(key, "布尔值");
    return value.toBool();
}

QJsonValue WechatReplyReader::textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Never returns, so the readers' last lines run only for a value of the right type.
void WechatReplyReader::fail(const char *key, const char *expected) const
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside a name is not
    // replaced again.
    const QString message = QStringLiteral("数据格式错误：%1.%2 应为%3")
                                .arg(QLatin1String(m_replyName), QLatin1String(key), QString::fromUtf8(expected));
    throw std::runtime_error(message.toStdString());
}
