/*
 * Reads QJsonValue into C++ values without losing digits: numbers are tried as 64-bit integers
 * before a double, which is inexact above 2^53. The methods are stateless and independent; unfit
 * input gives nullopt or false, except in textForm.
 */
#include "core/utils/json_values.h"

#include "core/network/json_writer.h"

#include <QLocale>
#include <QVariant>

#include <cmath>
#include <limits>

std::optional<qint64> JsonValues::integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // The variant holds a LongLong only for a number kept as an integer; 2.5 arrives as a Double
    // and is refused.
    const QVariant number = value.toVariant();
    if (number.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return number.toLongLong();
}

std::optional<qint64> JsonValues::whole(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 sentinel = std::numeric_limits<qint64>::min();
    // 2.5 gives the sentinel and is cut to 2 below; a real -2^63 equals it, takes the same path
    // and still comes out right.
    const qint64 exact = value.toInteger(sentinel);
    if (exact != sentinel)
        return exact;
    // A number beyond the 64-bit integers names no id or count; cutting it to one is undefined.
    constexpr double limit = 9223372036854775808.0; // 2^63
    const double truncated = std::trunc(value.toDouble());
    // The bounds differ because -2^63 fits a qint64 and 2^63 does not.
    if (!std::isfinite(truncated) || truncated >= limit || truncated < -limit)
        return std::nullopt;
    return static_cast<qint64>(truncated);
}

bool JsonValues::optionalText(const QJsonValue &value, std::optional<QString> &into)
{
    if (value.isUndefined() || value.isNull()) {
        into.reset();
        return true;
    }
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

QString JsonValues::textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // A fraction such as 2.5 yields the default and is printed as a double.
        const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
        if (whole != std::numeric_limits<qint64>::min())
            return QString::number(whole);
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(JsonWriter::write(value));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}
