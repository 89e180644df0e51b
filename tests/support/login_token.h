#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// A token in the only form the program takes for a sign-in: three dot-separated parts, the middle one
// the claims as Base64url JSON. `label` stands in the claims, so that tests tell tokens apart by it;
// the client never checks the signature.
inline QString loginToken(const QString &label)
{
    const auto part = [](const QByteArray &bytes) {
        const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
        return QString::fromLatin1(bytes.toBase64(options));
    };
    const QJsonObject claims{{QStringLiteral("sub"), label}};
    return part(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
           + part(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + QStringLiteral(".c2ln");
}
