#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in user as the login token's payload describes it. The server is never asked who is
// signed in; whatever the token says is the user. No value is interpreted here (not even the expiry).
class User
{
public:
    // Builds the user from the decoded payload; none when a required member is missing, null or of
    // another JSON type (an integer given as text or as a fraction included). Never a partial user.
    static std::optional<User> fromPayload(const QJsonObject &payload);
    // The user described by a login token's payload (JwtUtils::parsePayload), or none when the payload
    // is unreadable or incomplete.
    static std::optional<User> fromToken(const QString &token);

    qint64 id() const { return m_id; }
    const QString &userName() const { return m_userName; }
    const std::optional<QString> &phone() const { return m_phone; }
    const std::optional<QString> &email() const { return m_email; }
    qint64 points() const { return m_points; }
    const QString &sub() const { return m_sub; }
    // Issue and expiry times in seconds since 1970-01-01 UTC.
    qint64 iat() const { return m_iat; }
    qint64 exp() const { return m_exp; }

    bool operator==(const User &) const = default;

private:
    User() = default;

    qint64 m_id = 0;
    QString m_userName;
    std::optional<QString> m_phone;
    std::optional<QString> m_email;
    qint64 m_points = 0;
    QString m_sub;
    qint64 m_iat = 0;
    qint64 m_exp = 0;
};
