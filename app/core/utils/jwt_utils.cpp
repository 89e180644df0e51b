#include "core/utils/jwt_utils.h"

#include <QJsonDocument>
#include <QStringDecoder>

namespace {

// Base64url to the standard alphabet, padded to a multiple of four. A remainder of one gets three
// "=" and so stays invalid, as it must: no Base64 text has that length.
QByteArray toStandardBase64(const QString &part)
{
    QByteArray text = part.toLatin1();
    text.replace('-', '+');
    text.replace('_', '/');
    const qsizetype remainder = text.size() % 4;
    if (remainder != 0)
        text.append(4 - remainder, '=');
    return text;
}

std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QJsonObject> JwtUtils::parsePayload(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    // Anything outside ASCII cannot be Base64; toLatin1 would turn it into "?" and hide that.
    for (const QChar c : parts[1]) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }

    const auto decoded = QByteArray::fromBase64Encoding(toStandardBase64(parts[1]),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto text = strictUtf8(*decoded);
    if (!text)
        return std::nullopt;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
