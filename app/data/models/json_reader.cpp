/*
 * Reads typed members from one JSON object without throwing: a mismatch is stored in m_error and
 * the read returns a default. Each getter passes a converter to requiredMember or optionalMember,
 * which look the member up, convert it and call fail() when the converter gives none. Values read
 * after a mismatch look ordinary, so a caller has to go through result() or error() before using
 * them.
 */
#include "data/models/json_reader.h"

#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QLatin1String>

#include <cmath>
#include <limits>

namespace {


bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

std::optional<QString> textOf(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> numberOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> booleanOf(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

// A single element that is not text rejects the whole list instead of being skipped. An empty
// array is valid and gives an empty list.
std::optional<QStringList> textListOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    const QJsonArray array = value.toArray();
    texts.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

} // namespace

// Only the pointer to the name is stored, so the string must live as long as the reader. The
// members are copied, so later reads do not touch the object.
JsonReader::JsonReader(const QJsonObject &object, const char *modelName) : m_modelName(modelName)
{
    m_members.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        m_members.append(Member{it.key(), it.value()});
}

QJsonValue JsonReader::value(const char *key) const
{
    const QLatin1String name(key);
    for (const Member &member : m_members) {
        if (member.key == name)
            return member.value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

// An absent key and an explicit null count as the same, because value() gives Undefined for the
// first and Null for the second.
bool JsonReader::isMissingOrNull(const char *key) const
{
    return isMissing(value(key));
}

std::optional<qint64> JsonReader::integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2.5 truncates to 2, differs and is refused, while 2.0 passes. The value is then converted
    // from the JSON number and not from this double, which is used for the test alone.
    if (std::trunc(number) != number)
        return std::nullopt;
    return JsonValues::whole(value);
}

QString JsonReader::typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("布尔值");
    case QJsonValue::Double:
        return QStringLiteral("数值");
    case QJsonValue::String:
        return QStringLiteral("文本");
    case QJsonValue::Array:
        return QStringLiteral("数组");
    case QJsonValue::Object:
        return QStringLiteral("对象");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("缺失");
}

void JsonReader::fail(const char *key, const char *expected)
{
    // The first error wins, so the message names the earliest member that failed in the order the
    // model reads them.
    if (m_error)
        return;
    // With the model name "Account" and the key "id" this gives "Account.id"; a null model name
    // leaves just "id".
    const QString member
        = m_modelName ? QLatin1String(m_modelName) + u'.' + QLatin1String(key) : QString(QLatin1String(key));
    m_error
        = ReadError{QStringLiteral("数据格式错误：字段 %1 应为%2").arg(member, QString::fromUtf8(expected))};
}

// The converter has to return an optional, as an empty result is the signal to record an error.
// Both member templates are defined in this source file, so their callers have to be here too.
template <typename Convert>
auto JsonReader::requiredMember(const char *key, Convert convert, const char *expected)
    -> decltype(convert(QJsonValue()))
{
    auto read = convert(value(key));
    if (!read)
        fail(key, expected);
    return read;
}

template <typename Convert>
auto JsonReader::optionalMember(const char *key, Convert convert, const char *expected)
    -> decltype(convert(QJsonValue()))
{
    // Missing members leave before the converter runs; otherwise requiredMember would record an
    // error for them. A present value of another type still goes on and is recorded.
    if (isMissingOrNull(key))
        return std::nullopt;
    return requiredMember(key, convert, expected);
}

// The empty string stands in after a failure and looks like a real empty text; only the recorded
// error tells them apart. The other plain getters work the same way with 0, false or an empty
// list.
QString JsonReader::text(const char *key)
{
    return requiredMember(key, textOf, "文本").value_or(QString());
}

qint64 JsonReader::integer(const char *key)
{
    return requiredMember(key, integerOf, "整数").value_or(0);
}

qint64 JsonReader::whole(const char *key)
{
    return requiredMember(key, JsonValues::whole, "数字").value_or(0);
}

double JsonReader::number(const char *key)
{
    return requiredMember(key, numberOf, "数字").value_or(0);
}

bool JsonReader::boolean(const char *key)
{
    return requiredMember(key, booleanOf, "布尔值").value_or(false);
}

QStringList JsonReader::textList(const char *key)
{
    return requiredMember(key, textListOf, "文本数组").value_or(QStringList());
}

// A wrong type also yields the fallback here, but not silently: for the number 5, textOf gives
// none, fail() records the error, the fallback is returned, and result() later reports the
// failure.
QString JsonReader::textOr(const char *key, const QString &fallback)
{
    return optionalText(key).value_or(fallback);
}

qint64 JsonReader::wholeOr(const char *key, qint64 fallback)
{
    return optionalWhole(key).value_or(fallback);
}

double JsonReader::numberOr(const char *key, double fallback)
{
    return optionalNumber(key).value_or(fallback);
}

std::optional<QString> JsonReader::optionalText(const char *key)
{
    return optionalMember(key, textOf, "文本");
}

std::optional<qint64> JsonReader::optionalInteger(const char *key)
{
    return optionalMember(key, integerOf, "整数");
}

std::optional<qint64> JsonReader::optionalWhole(const char *key)
{
    return optionalMember(key, JsonValues::whole, "数字");
}

std::optional<double> JsonReader::optionalNumber(const char *key)
{
    return optionalMember(key, numberOf, "数字");
}

std::optional<QStringList> JsonReader::optionalTextList(const char *key)
{
    return optionalMember(key, textListOf, "文本数组");
}
