/*
 * Converts the WeChat binding status from and to JSON, returning reading errors through the
 * reader's result.
 */
#include "data/models/wechat_status_response.h"

#include "data/models/json_reader.h"
#include "data/models/wechat_json.h"

std::expected<WechatStatusResponse, ReadError> WechatStatusResponse::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    // The same reader must serve both reads, since its result decides whether the status is handed
    // out.
    WechatStatusResponse response{WechatJson::boolean(json, QStringLiteral("bound"), reader),
                                  reader.optionalText(QStringLiteral("openid"))};
    return reader.result(std::move(response));
}

QJsonObject WechatStatusResponse::toJson() const
{
    return {{QStringLiteral("bound"), bound}, {QStringLiteral("openid"), WechatJson::textOrNull(openid)}};
}
