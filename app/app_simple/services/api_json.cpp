/*
 * Turns one JSON value into text, choosing the form by the value's type.
 */
#include "app_simple/services/api_json.h"

#include "core/network/json_writer.h"

#include <QLocale>

QString ApiJson::textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // toInteger gives back its default when the number is not a whole qint64, so the lowest
        // qint64 marks "not whole": 3.0 becomes "3", while 0.5 goes on to the shortest form. The
        // lowest qint64 itself takes that second path too.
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
