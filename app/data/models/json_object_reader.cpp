/*
 * Gives typed access to the members of one JSON object and throws on the first value that does not
 * fit, so no placeholder reaches the caller. The constructor copies the members into a flat list,
 * value() searches it, and the static converters decide whether a number qualifies. The required
 * and optional getters combine these steps and leave every error to fail(). The "Or" getters add a
 * fallback on top of the optional ones.
 */
#include "data/models/json_object_reader.h"

#include "data/models/data_format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

// A double holds 2^63 exactly but not 2^63 - 1, which would round up to it. The upper bound is
// therefore exclusive, while -2^63 itself still fits.
constexpr double int64Limit = 9223372036854775808.0; // 2^63

bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace

// The name is kept as a pointer and not copied, so it must outlive the reader; a string literal
// does. Up to 16 members fit in the list's inline storage, and larger objects move it to the heap.
JsonObjectReader::JsonObjectReader(const QJsonObject &object, const char *modelName)
    : m_modelName(modelName)
{
    m_members.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        m_members.append(Member{it.key(), it.value()});
}

// An absent key gives Undefined instead of an error, which lets the getters tell it from a value
// of a wrong type and lets typeName() report it as 缺失.
QJsonValue JsonObjectReader::value(const char *key) const
{
    const QLatin1String name(key);
    for (const Member &member : m_members) {
        if (member.key == name)
            return member.value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

std::optional<qint64> JsonObjectReader::wholeOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The smallest qint64 marks "not an exact integer". A real value of that size also takes the
    // path below, passes the range test and converts to itself, so nothing is lost.
    const qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = value.toInteger(sentinel);
    if (exact != sentinel)
        return exact;
    // Truncation goes towards zero: 12.9 gives 12 and -12.9 gives -12.
    const double truncated = std::trunc(value.toDouble());
    // The range is tested before the cast because casting a double outside the qint64 range is
    // undefined behaviour. For example, 1e19 gives none.
    if (!std::isfinite(truncated) || truncated >= int64Limit || truncated < -int64Limit)
        return std::nullopt;
    return static_cast<qint64>(truncated);
}

std::optional<qint64> JsonObjectReader::integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The double serves only the fraction test: 2.5 truncates to 2 and is refused. The result
    // comes from wholeOf(), so a large integer keeps digits that a double would round away.
    const double number = value.toDouble();
    if (std::trunc(number) != number)
        return std::nullopt;
    return wholeOf(value);
}


QString JsonObjectReader::typeName(const QJsonValue &value)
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

// Throws and never returns, which is why getters may end on this call without a return value and
// why code after a failed check can rely on the type.
void JsonObjectReader::fail(const char *key, const char *expected, const QJsonValue &actual) const
{
    throw DataFormatError(QStringLiteral("数据格式错误：%1.%2 应为%3，实为%4")
                              .arg(QLatin1String(m_modelName), QLatin1String(key),
                                   QString::fromUtf8(expected), typeName(actual)));
}

qint64 JsonObjectReader::requiredWhole(const char *key) const
{
    const QJsonValue v = value(key);
    if (const auto whole = wholeOf(v))
        return *whole;
    fail(key, "数值", v);
}

// The fallback covers only a missing or null member; a wrong type has already thrown inside
// optionalWhole().
qint64 JsonObjectReader::wholeOr(const char *key, qint64 fallback) const
{
    return optionalWhole(key).value_or(fallback);
}

std::optional<qint64> JsonObjectReader::optionalWhole(const char *key) const
{
    const QJsonValue v = value(key);
    if (isMissing(v))
        return std::nullopt;
    if (const auto whole = wholeOf(v))
        return whole;
    fail(key, "数值", v);
}

qint64 JsonObjectReader::requiredInteger(const char *key) const
{
    const QJsonValue v = value(key);
    if (const auto integer = integerOf(v))
        return *integer;
    fail(key, "整数", v);
}

std::optional<qint64> JsonObjectReader::optionalInteger(const char *key) const
{
    const QJsonValue v = value(key);
    if (isMissing(v))
        return std::nullopt;
    if (const auto integer = integerOf(v))
        return integer;
    fail(key, "整数", v);
}

double JsonObjectReader::requiredReal(const char *key) const
{
    const QJsonValue v = value(key);
    // One test covers absent, null and mistyped members, since neither Undefined nor Null is a
    // double.
    if (!v.isDouble())
        fail(key, "数值", v);
    return v.toDouble();
}

double JsonObjectReader::realOr(const char *key, double fallback) const
{
    return optionalReal(key).value_or(fallback);
}

std::optional<double> JsonObjectReader::optionalReal(const char *key) const
{
    const QJsonValue v = value(key);
    if (isMissing(v))
        return std::nullopt;
    if (!v.isDouble())
        fail(key, "数值", v);
    return v.toDouble();
}

QString JsonObjectReader::requiredText(const char *key) const
{
    const QJsonValue v = value(key);
    if (!v.isString())
        fail(key, "文本", v);
    return v.toString();
}

QString JsonObjectReader::textOr(const char *key, const QString &fallback) const
{
    return optionalText(key).value_or(fallback);
}

std::optional<QString> JsonObjectReader::optionalText(const char *key) const
{
    const QJsonValue v = value(key);
    if (isMissing(v))
        return std::nullopt;
    if (!v.isString())
        fail(key, "文本", v);
    return v.toString();
}

bool JsonObjectReader::requiredBool(const char *key) const
{
    const QJsonValue v = value(key);
    if (!v.isBool())
        fail(key, "布尔值", v);
    return v.toBool();
}

QStringList JsonObjectReader::requiredTextList(const char *key) const
{
    const QJsonValue v = value(key);
    // Missing members must be refused first: that is the only case where optionalTextList()
    // returns none, so the dereference below always has a value.
    if (isMissing(v))
        fail(key, "文本数组", v);
    return *optionalTextList(key);
}

std::optional<QStringList> JsonObjectReader::optionalTextList(const char *key) const
{
    const QJsonValue v = value(key);
    if (isMissing(v))
        return std::nullopt;
    if (!v.isArray())
        fail(key, "文本数组", v);
    QStringList texts;
    const QJsonArray array = v.toArray();
    texts.reserve(array.size());
    for (const QJsonValue &element : array) {
        // The error describes the offending element and not the array: ["a", 1] is reported as 数值.
        // An empty array passes and gives an empty list, which differs from none.
        if (!element.isString())
            fail(key, "文本数组", element);
        texts.append(element.toString());
    }
    return texts;
}
