#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Login tokens of the demo server: JSON Web Tokens signed with HMAC-SHA256 under a key
// drawn at random for each run, so no key lives in the source and a restarted demo
// server asks the user to sign in again.
class DemoToken
{
public:
    DemoToken();

    // A token for the user profile (id, userName, phone, email, points), valid ten years.
    QString issue(const QJsonObject &user) const;
    // True when the signature is this run's and the token has not expired.
    bool isValid(const QString &token) const;

private:
    QByteArray sign(const QByteArray &signingInput) const;

    QByteArray m_key;
};
