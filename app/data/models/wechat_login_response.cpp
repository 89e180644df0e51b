#include "data/models/wechat_login_response.h"

#include "data/models/wechat_reply_reader.h"

WechatLoginResponse WechatLoginResponse::fromJson(const QJsonObject &json)
{
    const WechatReplyReader reader(json, "WechatLoginResponse");
    return {reader.requiredBool("bound"), reader.optionalText("token"), reader.optionalText("bindToken")};
}

QJsonObject WechatLoginResponse::toJson() const
{
    return {{QStringLiteral("bound"), bound},
            {QStringLiteral("token"), WechatReplyReader::textOrNull(token)},
            {QStringLiteral("bindToken"), WechatReplyReader::textOrNull(bindToken)}};
}
