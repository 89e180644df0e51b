/*
 * Builds the rule an operation hands over with its request, and words the failure from that rule
 * when the reply is no success. The factories fix which fields a kind carries: quiet and silent
 * have no prefix. The fallback is read for StrictOwn alone.
 */
#include "app_simple/services/reply_rule.h"

#include "core/utils/json_values.h"

#include <utility>

namespace {

ReplyRule make(ReplyRule::Kind kind, QString prefix, QString fallback = {})
{
    return ReplyRule{kind, std::move(prefix), std::move(fallback)};
}

} // namespace

ReplyRule ReplyRule::strict(QString prefix)
{
    return make(Kind::Strict, std::move(prefix));
}

ReplyRule ReplyRule::strictOwn(QString prefix, QString fallback)
{
    return make(Kind::StrictOwn, std::move(prefix), std::move(fallback));
}

ReplyRule ReplyRule::strictDefault(QString prefix)
{
    return make(Kind::StrictDefault, std::move(prefix));
}

ReplyRule ReplyRule::raw(QString prefix)
{
    return make(Kind::Raw, std::move(prefix));
}

ReplyRule ReplyRule::quiet()
{
    return make(Kind::Quiet, {});
}

ReplyRule ReplyRule::silent()
{
    return make(Kind::Silent, {});
}

ApiError ReplyRule::refusal(const QJsonObject &reply) const
{
    // A missing msg and a null one both count as absent, but an empty string counts as a message,
    // so StrictOwn then shows an empty text, not its fallback.
    const QJsonValue msg = reply.value(QStringLiteral("msg"));
    const bool hasMsg = !msg.isUndefined() && !msg.isNull();
    QString message;
    switch (kind) {
    case Kind::StrictOwn:
        message = hasMsg ? JsonValues::textForm(msg) : fallback;
        break;
    case Kind::StrictDefault:
        message = prefix + (hasMsg ? JsonValues::textForm(msg) : QStringLiteral("未知错误"));
        break;
    default:
        message = prefix + JsonValues::textForm(msg);
        break;
    }
    return ApiError(ApiError::Kind::Refused, message, 200);
}

ApiError ReplyRule::statusFailure(int status) const
{
    // With the prefix "获取账户统计失败: " and status 500 the message is "获取账户统计失败: 500".
    return ApiError(ApiError::Kind::Status, prefix + QString::number(status), status);
}
