#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <expected>

// Parses JSON text of any kind (object, array, text, number, true, false, null); QJsonDocument
// alone takes only objects and arrays.
class JsonParser
{
public:
    // The value, or the parser's message ("FormatException: ..." with the offset).
    static std::expected<QJsonValue, QString> parse(const QByteArray &utf8);
    static std::expected<QJsonValue, QString> parse(const QString &text);
};
