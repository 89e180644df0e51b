#include "core/network/json_parser.h"

#include <QJsonArray>
#include <QJsonDocument>

std::expected<QJsonValue, QString> JsonParser::parse(const QByteArray &utf8)
{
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
