#pragma once

#include "core/network/written_json.h"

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

    // The same, keeping each number's literal and each object's member order (see WrittenJson),
    // for texts whose written form is part of their meaning. Nesting deeper than 512 is refused.
    static std::expected<WrittenJson, QString> parseWritten(const QByteArray &utf8);
    static std::expected<WrittenJson, QString> parseWritten(const QString &text);
};
