#pragma once

#include "core/errors/failure.h"

#include <QJsonValue>
#include <QObject>

#include <optional>

// Where every journal request refused for its token is told, whichever client sent it: a reply with
// HTTP status 401, or a reply object whose `code` is 401. The shared client and ApiService report
// here; the signed-in shell listens and takes the user back to the sign-in page once.
class SessionRejection : public QObject
{
    Q_OBJECT
public:
    static SessionRejection &instance();

    // The failure a reply stands for when it refuses the token (the server's `msg`, else
    // "服务器返回异常", with code 401); none for any other reply.
    static std::optional<Failure> failureOf(int status, const QJsonValue &body);

    // Emits rejected() when the reply refuses the token.
    void check(int status, const QJsonValue &body);

signals:
    void rejected(const Failure &failure);
};
