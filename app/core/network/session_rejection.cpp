/*
 * Decides from status and body whether a reply refuses the login token, and signals those that do.
 * The decision keeps no state, so failureOf() can be used without telling listeners.
 */
#include "core/network/session_rejection.h"

#include <QJsonObject>

namespace {

constexpr int kUnauthorized = 401;

// toObject() gives an empty object for any other kind of body, so lists and texts do not match;
// nor does a code sent as the text "401".
bool carriesRefusalCode(const QJsonValue &body)
{
    const QJsonValue code = body.toObject().value(QStringLiteral("code"));
    return code.isDouble() && code.toDouble() == kUnauthorized;
}

} // namespace

SessionRejection &SessionRejection::instance()
{
    static SessionRejection *rejection = new SessionRejection;
    return *rejection;
}

std::optional<Failure> SessionRejection::failureOf(int status, const QJsonValue &body)
{
    if (status != kUnauthorized && !carriesRefusalCode(body))
        return std::nullopt;
    const QJsonValue message = body.toObject().value(QStringLiteral("msg"));
    const QString text = message.isString() && !message.toString().isEmpty() ? message.toString()
                                                                             : QStringLiteral("服务器返回异常");
    return Failure::business(text, kUnauthorized);
}

void SessionRejection::check(int status, const QJsonValue &body)
{
    if (const std::optional<Failure> failure = failureOf(status, body))
        emit rejected(*failure);
}
