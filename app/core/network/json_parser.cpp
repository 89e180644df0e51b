#include "core/network/json_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

char firstNonSpace(const QByteArray &utf8)
{
    for (const char c : utf8) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return c;
    }
    return '\0';
}

} // namespace

std::expected<QJsonValue, QString> JsonParser::parse(const QByteArray &utf8)
{
    // Objects and arrays, nearly every reply, parse in place: no copy of a large body.
    const char first = firstNonSpace(utf8);
    if (first == '{' || first == '[') {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
        if (error.error != QJsonParseError::NoError)
            return std::unexpected(
                QStringLiteral("FormatException: %1 (at offset %2)").arg(error.errorString()).arg(error.offset));
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // Wrapped in an array so that a bare value parses too; "1,2" becomes two elements and is refused.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + utf8 + ']', &error);
    if (error.error != QJsonParseError::NoError) {
        const int offset = qMax(0, error.offset - 1);
        return std::unexpected(
            QStringLiteral("FormatException: %1 (at offset %2)").arg(error.errorString()).arg(offset));
    }
    const QJsonArray wrapper = document.array();
    if (wrapper.isEmpty())
        return std::unexpected(QStringLiteral("FormatException: unexpected end of input"));
    if (wrapper.size() != 1)
        return std::unexpected(QStringLiteral("FormatException: unexpected text after the JSON value"));
    return wrapper.first();
}

std::expected<QJsonValue, QString> JsonParser::parse(const QString &text)
{
    return parse(text.toUtf8());
}
