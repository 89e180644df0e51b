/*
 * Converts the WeChat sign-in answer from and to JSON; reading errors come back in the expected
 * value through the reader's result.
 */
#include "data/models/wechat_login_response.h"

#include "data/models/json_reader.h"
#include "data/models/wechat_json.h"

std::expected<WechatLoginResponse, ReadError> WechatLoginResponse::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    // The braces fill the fields in declaration order. Both tokens have the same type, so swapping
    // their reads would still compile.
    WechatLoginResponse response{WechatJson::boolean(json, QStringLiteral("bound"), reader),
                                 reader.optionalText(QStringLiteral("token")),
                                 reader.optionalText(QStringLiteral("bindToken"))};
    return reader.result(std::move(response));
}

QJsonObject WechatLoginResponse::toJson() const
{
    return {{QStringLiteral("bound"), bound},
            {QStringLiteral("token"), WechatJson::textOrNull(token)},
            {QStringLiteral("bindToken"), WechatJson::textOrNull(bindToken)}};
}
