#include "core/network/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Whole numbers of this size and above are written with an exponent, as the server's own
// serialiser does.
constexpr double kExponentFrom = 1e21;
constexpr double kExponentBelow = 1e-6;

QByteArray wrapped(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects: wrap the value and cut the brackets off.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

} // namespace

QByteArray JsonWriter::write(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    case QJsonValue::Undefined:
        return QByteArrayLiteral("null");
    default:
        return wrapped(value);
    }
}

QString JsonWriter::decimalText(double value)
{
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value))
        return QStringLiteral("null");
    if (magnitude >= kExponentFrom || (magnitude < kExponentBelow && magnitude != 0.0))
        return QString::number(value, 'e', QLocale::FloatingPointShortest);
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0) + QStringLiteral(".0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QByteArray JsonWriter::quoted(const QString &text)
{
    return wrapped(QJsonValue(text));
}
