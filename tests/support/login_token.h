#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

// A token in the only form the program takes for a sign-in: three dot-separated parts, the middle one
// the claims as Base64url JSON. `label` stands in the claims, so that tests tell tokens apart by it, and
// `userId`, when given, as the user's id, which the program reads for what it keeps per user; the client
// never checks the signature.
inline QString loginToken(const QString &label, std::optional<qint64> userId = std::nullopt)
{
    const auto part = [](const QByteArray &bytes) {
        const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
        return QString::fromLatin1(bytes.toBase64(options));
    };
    QJsonObject claims{{QStringLiteral("sub"), label}};
    if (userId)
        claims.insert(QStringLiteral("id"), *userId);
    return part(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
           + part(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + QStringLiteral(".c2ln");
}
