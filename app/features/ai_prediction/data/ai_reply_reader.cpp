/*
 * Each typed getter finds its member through present(), checks its written type and, on a misfit,
 * names the key through fail() and gives the fallback. A misfit therefore doesn't stop the
 * reading, and the caller has to look at error() after the last getter before using any of the
 * values.
 */
#include "features/ai_prediction/data/ai_reply_reader.h"

#include "core/utils/json_values.h"

AiReplyReader::AiReplyReader(const WrittenJson &object)
    : m_object(object)
{
}

bool AiReplyReader::has(const char *key) const
{
    return present(key) != nullptr;
}

QString AiReplyReader::text(const char *key, const QString &fallback)
{
    const WrittenJson *member = present(key);
    if (!member)
        return fallback;
    if (!member->isString()) {
        fail(key, "文本");
        return fallback;
    }
    return member->text();
}

qint64 AiReplyReader::integer(const char *key, qint64 fallback)
{
    const WrittenJson *member = present(key);
    if (!member)
        return fallback;
    bool fits = false;
    // 3.0 is a number but no integer literal, so `fits` stays false and it is refused like a text
    // would be. An integer beyond the range of qint64 ends the same way, because toLongLong() then
    // reports false.
    const qint64 value = member->isIntegerLiteral() ? member->text().toLongLong(&fits) : 0;
    if (!fits) {
        fail(key, "整数");
        return fallback;
    }
    return value;
}

std::optional<WrittenJson> AiReplyReader::object(const char *key)
{
    const WrittenJson *member = present(key);
    if (!member)
        return std::nullopt;
    if (!member->isObject()) {
        fail(key, "对象");
        return std::nullopt;
    }
    return *member;
}

QStringList AiReplyReader::textsOf(const char *key)
{
    const WrittenJson *member = present(key);
    if (!member)
        return {};
    if (!member->isArray()) {
        fail(key, "数组");
        return {};
    }
    QStringList texts;
    for (const WrittenJson &item : member->elements())
        texts.append(item.isNumber() ? item.text() : JsonValues::textForm(item.toJsonValue()));
    return texts;
}

// No type is wrong here, so nothing is remembered as an error and the method can be const.
QJsonValue AiReplyReader::value(const char *key) const
{
    const WrittenJson *member = present(key);
    return member ? member->toJsonValue() : QJsonValue(QJsonValue::Undefined);
}

const WrittenJson *AiReplyReader::present(const char *key) const
{
    // A written null is turned into "missing" at this one place, which is why the getters need no
    // null test of their own.
    const WrittenJson *member = m_object.member(QString::fromLatin1(key));
    return member && !member->isNull() ? member : nullptr;
}

void AiReplyReader::fail(const char *key, const char *expected)
{
    if (!m_error) {
        m_error = QStringLiteral("推演服务的回复无法读取：%1 应为%2")
                      .arg(QString::fromLatin1(key), QString::fromUtf8(expected));
    }
}
