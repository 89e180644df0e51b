#include "data/models/wechat_qrcode_response.h"

#include "data/models/wechat_reply_reader.h"

WechatQrcodeResponse WechatQrcodeResponse::fromJson(const QJsonObject &json)
{
    const WechatReplyReader reader(json, "WechatQrcodeResponse");
    return {reader.requiredText("qrcodeUrl"), reader.requiredText("sceneId")};
}

QJsonObject WechatQrcodeResponse::toJson() const
{
    return {{QStringLiteral("qrcodeUrl"), qrcodeUrl}, {QStringLiteral("sceneId"), sceneId}};
}
