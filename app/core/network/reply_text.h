#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Turning reply bytes into text. Both decodings refuse malformed bytes (none) rather than
// guess, so a broken reply fails instead of being read wrong.
class ReplyText
{
public:
    // UTF-8 whatever the reply declares.
    static std::optional<QString> utf8(const QByteArray &bytes);

    // By the Content-Type: a charset that names UTF-8, ISO-8859-1 or US-ASCII decides; another
    // charset means ISO-8859-1. Without a charset, bytes that are valid UTF-8 are read as UTF-8
    // (JSON is UTF-8 by definition); other bytes are read as ISO-8859-1, except that a body
    // declared JSON must be UTF-8.
    static std::optional<QString> byContentType(const QByteArray &bytes, const QByteArray &contentType);

    // "application/json", "text/json" or any "+json" type, parameters ignored.
    static bool isJsonContentType(const QByteArray &contentType);

    // The media type in lower case without parameters, and the charset parameter (lower case,
    // unquoted; empty when there is none).
    static QByteArray mimeType(const QByteArray &contentType);
    static QByteArray charset(const QByteArray &contentType);
};
