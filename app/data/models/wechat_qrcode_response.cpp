/*
 * Converts the QR code reply from and to JSON; both members are required texts.
 */
#include "data/models/wechat_qrcode_response.h"

#include "data/models/json_reader.h"

std::expected<WechatQrcodeResponse, ReadError> WechatQrcodeResponse::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    // Both fields are strings filled by position, so the order of the reads decides which is
    // which.
    WechatQrcodeResponse response{reader.text(QStringLiteral("qrcodeUrl")),
                                  reader.text(QStringLiteral("sceneId"))};
    return reader.result(std::move(response));
}

QJsonObject WechatQrcodeResponse::toJson() const
{
    return {{QStringLiteral("qrcodeUrl"), qrcodeUrl}, {QStringLiteral("sceneId"), sceneId}};
}
