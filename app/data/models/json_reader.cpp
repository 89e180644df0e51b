#include "data/models/json_reader.h"

#include <limits>
#include <utility>

JsonReader::JsonReader(QJsonObject object) : m_object(std::move(object))
{
}

bool JsonReader::isMissingOrNull(const QString &key) const
{
    const QJsonValue member = m_object.value(key);
    return member.isUndefined() || member.isNull();
}

std::optional<qint64> JsonReader::integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Whole numbers are held exactly as integers (ids above 2^53 included).
    const qint64 integer = value.toInteger(std::numeric_limits<qint64>::min());
    if (integer != std::numeric_limits<qint64>::min() || value.toDouble() == double(integer))
        return integer;
    return std::nullopt;
}

QString JsonReader::text(const QString &key)
{
    const QJsonValue member = m_object.value(key);
    if (!member.isString())
        fail(key, QStringLiteral("文本"));
    return member.toString();
}

qint64 JsonReader::integer(const QString &key)
{
    const std::optional<qint64> member = integerOf(m_object.value(key));
    if (!member)
        fail(key, QStringLiteral("整数"));
    return member.value_or(0);
}

double JsonReader::number(const QString &key)
{
    const QJsonValue member = m_object.value(key);
    if (!member.isDouble())
        fail(key, QStringLiteral("数字"));
    return member.toDouble();
}

QString JsonReader::textOr(const QString &key, const QString &fallback)
{
    return isMissingOrNull(key) ? fallback : text(key);
}

double JsonReader::numberOr(const QString &key, double fallback)
{
    return isMissingOrNull(key) ? fallback : number(key);
}

std::optional<qint64> JsonReader::optionalInteger(const QString &key)
{
    if (isMissingOrNull(key))
        return std::nullopt;
    return integer(key);
}

std::optional<QString> JsonReader::optionalText(const QString &key)
{
    if (isMissingOrNull(key))
        return std::nullopt;
    return text(key);
}

void JsonReader::fail(const QString &key, const QString &expected)
{
    if (!m_error)
        m_error = ReadError{QStringLiteral("数据格式错误：字段 %1 应为%2").arg(key, expected)};
}
