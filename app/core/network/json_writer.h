#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// JSON text as the server reads it: integers in decimal, decimals in their shortest form that reads
// back to the same number, whole decimals with ".0" (10.0, not 10).
class JsonWriter
{
public:
    // Compact text of any value. A whole number in a QJsonValue is written as an integer: the value
    // no longer knows whether it was a decimal.
    static QByteArray write(const QJsonValue &value);

    static QString decimalText(double value);
    static QByteArray quoted(const QString &text);
};
