/*
 * Issues and checks login tokens. issue copies the user's profile into the claims, adds subject,
 * issue time and expiry, and appends an HMAC over the encoded header and claims. isValid works
 * that HMAC out again before it reads the expiry, so a token passes only where the same m_key is
 * held.
 */
#include "demo_token.h"

#include "constant_time.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
constexpr qint64 tenYearsInSeconds = 10LL * 365 * 24 * 3600;

} // namespace

DemoToken::DemoToken()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    m_key = QByteArray(reinterpret_cast<const char *>(words), sizeof(words));
}

QString DemoToken::issue(const QJsonObject &user) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    auto claims = user;
    claims.insert("sub", QString::number(user.value("id").toInteger()));
    claims.insert("iat", now);
    claims.insert("exp", now + tenYearsInSeconds);
    const QJsonObject header{{"alg", "HS256"}, {"typ", "JWT"}};
    const auto signingInput = QJsonDocument(header).toJson(QJsonDocument::Compact).toBase64(base64Url) + '.'
        + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(base64Url);
    return QString::fromLatin1(signingInput + '.' + sign(signingInput));
}

bool DemoToken::isValid(const QString &token) const
{
    const auto parts = token.toLatin1().split('.');
    // The count is tested first, so the parts are indexed only when there are three.
    if (parts.size() != 3 || !equalInConstantTime(sign(parts[0] + '.' + parts[1]), parts[2]))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(parts[1], base64Url);
    if (!decoded)
        return false;
    // Text that is not JSON gives an empty object, whose exp reads as 0 and counts as expired.
    const auto claims = QJsonDocument::fromJson(decoded.decoded).object();
    return claims.value("exp").toInteger() > QDateTime::currentSecsSinceEpoch();
}

QByteArray DemoToken::sign(const QByteArray &signingInput) const
{
    return QMessageAuthenticationCode::hash(signingInput, m_key, QCryptographicHash::Sha256)
        .toBase64(base64Url);
}
