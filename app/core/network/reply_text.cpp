/*
 * Decodes reply bytes in two steps: the charset is cut out of the Content-Type and matched against
 * known names, then the decoder for it runs. A declared charset is final, with no second try; only
 * without one is UTF-8 tried first, with ISO-8859-1 as the fallback. The functions share no
 * changing state.
 */
#include "core/network/reply_text.h"

#include <QList>
#include <QStringDecoder>

namespace {

enum class Charset { Utf8, Latin1, Ascii, Other };

// Expects the name in lower case, as charset() returns it, because the lists are compared byte for
// byte.
Charset charsetNamed(const QByteArray &name)
{
    static const QList<QByteArray> utf8Names = {"utf-8", "utf8"};
    static const QList<QByteArray> latin1Names
        = {"iso-8859-1", "iso8859-1",  "iso_8859-1", "iso_8859-1:1987", "latin1",
           "l1",         "iso-ir-100", "cp819",      "ibm819",          "csisolatin1"};
    static const QList<QByteArray> asciiNames
        = {"us-ascii", "ascii", "us",     "iso646-us", "ansi_x3.4-1968",  "ansi_x3.4-1986",
           "iso-ir-6", "cp367", "ibm367", "csascii",   "iso_646.irv:1991"};
    if (utf8Names.contains(name))
        return Charset::Utf8;
    if (latin1Names.contains(name))
        return Charset::Latin1;
    if (asciiNames.contains(name))
        return Charset::Ascii;
    return Charset::Other;
}

std::optional<QString> ascii(const QByteArray &bytes)
{
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0xE9 is negative and would pass this test without
        // the cast.
        if (static_cast<unsigned char>(byte) > 0x7F)
            return std::nullopt;
    }
    return QString::fromLatin1(bytes);
}

QByteArray unquoted(QByteArray value)
{
    value = value.trimmed();
    // The size check keeps a lone quote, which both starts and ends the value, from counting as a
    // pair.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value.trimmed();
}

} // namespace

std::optional<QString> ReplyText::utf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of holding it back for a next
    // chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> ReplyText::byContentType(const QByteArray &bytes, const QByteArray &contentType)
{
    const QByteArray declared = charset(contentType);
    if (!declared.isEmpty()) {
        switch (charsetNamed(declared)) {
        case Charset::Utf8:
            return utf8(bytes);
        case Charset::Ascii:
            return ascii(bytes);
        case Charset::Latin1:
        case Charset::Other:
            // This cannot fail, since each byte maps to one character.
            return QString::fromLatin1(bytes);
        }
    }
    if (std::optional<QString> text = utf8(bytes))
        return text;
    if (mimeType(contentType) == "application/json")
        return std::nullopt;
    return QString::fromLatin1(bytes);
}

bool ReplyText::isJsonContentType(const QByteArray &contentType)
{
    const QByteArray type = mimeType(contentType);
    return type == "application/json" || type == "text/json" || type.endsWith("+json");
}

QByteArray ReplyText::mimeType(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

QByteArray ReplyText::charset(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type, so parameters start at 1.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const qsizetype equals = part.indexOf('=');
        if (equals < 0)
            continue;
        // The first charset parameter wins; if its value is empty, byContentType() goes on as if
        // none were declared.
        if (part.left(equals).trimmed().toLower() == "charset")
            return unquoted(part.mid(equals + 1)).toLower();
    }
    return {};
}
