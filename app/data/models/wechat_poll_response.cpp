#include "data/models/wechat_poll_response.h"

#include "data/models/wechat_reply_reader.h"

WechatPollResponse WechatPollResponse::fromJson(const QJsonObject &json)
{
    const WechatReplyReader reader(json, "WechatPollResponse");
    return {reader.requiredText("status"), reader.optionalText("token"), reader.optionalText("bindToken")};
}

QJsonObject WechatPollResponse::toJson() const
{
    return {{QStringLiteral("status"), status},
            {QStringLiteral("token"), WechatReplyReader::textOrNull(token)},
            {QStringLiteral("bindToken"), WechatReplyReader::textOrNull(bindToken)}};
}
