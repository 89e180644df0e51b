#include "data/models/wechat_status_response.h"

#include "data/models/wechat_reply_reader.h"

WechatStatusResponse WechatStatusResponse::fromJson(const QJsonObject &json)
{
    const WechatReplyReader reader(json, "WechatStatusResponse");
    return {reader.requiredBool("bound"), reader.optionalText("openid")};
}

QJsonObject WechatStatusResponse::toJson() const
{
    return {{QStringLiteral("bound"), bound},
            {QStringLiteral("openid"), WechatReplyReader::textOrNull(openid)}};
}
