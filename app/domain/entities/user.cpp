/*
 * Builds the signed-in user from a login token. fromToken decodes the payload and passes it to
 * fromPayload, which checks the required members before it creates a User and returns none at the
 * first failed check.
 */
#include "domain/entities/user.h"

#include "core/utils/json_values.h"
#include "core/utils/jwt_utils.h"

namespace {

// Only the type is checked, so an empty string passes as present.
std::optional<QString> requiredText(const QJsonObject &payload, const QString &key)
{
    const QJsonValue value = payload.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<User> User::fromPayload(const QJsonObject &payload)
{
    const auto id = JsonValues::integer(payload.value(QStringLiteral("id")));
    const auto userName = requiredText(payload, QStringLiteral("userName"));
    const auto points = JsonValues::integer(payload.value(QStringLiteral("points")));
    const auto sub = requiredText(payload, QStringLiteral("sub"));
    const auto iat = JsonValues::integer(payload.value(QStringLiteral("iat")));
    const auto exp = JsonValues::integer(payload.value(QStringLiteral("exp")));
    // These test presence, not value: an id or points of 0 is accepted.
    if (!id || !userName || !points || !sub || !iat || !exp)
        return std::nullopt;

    User user;
    // The optional members are written straight into the user; a false result discards it whole,
    // so no half-filled user gets out.
    if (!JsonValues::optionalText(payload.value(QStringLiteral("phone")), user.m_phone)
        || !JsonValues::optionalText(payload.value(QStringLiteral("email")), user.m_email))
        return std::nullopt;
    user.m_id = *id;
    user.m_userName = *userName;
    user.m_points = *points;
    user.m_sub = *sub;
    user.m_iat = *iat;
    user.m_exp = *exp;
    return user;
}

std::optional<User> User::fromToken(const QString &token)
{
    const std::optional<QJsonObject> payload = JwtUtils::parsePayload(token);
    if (!payload)
        return std::nullopt;
    return fromPayload(*payload);
}
