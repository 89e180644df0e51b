/*
 * Reads the four WeChat replies into domain entities. Each method builds its own JsonReader on the
 * object, fills the entity from it and lets result() give either the entity or the reading error,
 * so no state passes between calls.
 */
#include "data/models/wechat_replies.h"

#include "data/models/json_reader.h"

std::expected<WechatQrcodeResponse, ReadError> WechatReplies::qrcode(const QJsonObject &json)
{
    JsonReader reader(json);
    WechatQrcodeResponse response{reader.text("qrcodeUrl"), reader.text("sceneId")};
    return reader.result(std::move(response));
}

std::expected<WechatPollResponse, ReadError> WechatReplies::poll(const QJsonObject &json)
{
    JsonReader reader(json);
    // The values are given by position: keep `token` before `bindToken`, because a swap of two
    // optional texts would still compile.
    WechatPollResponse response{reader.text("status"), reader.optionalText("token"),
                                reader.optionalText("bindToken")};
    return reader.result(std::move(response));
}

std::expected<WechatLoginResponse, ReadError> WechatReplies::login(const QJsonObject &json)
{
    JsonReader reader(json);
    WechatLoginResponse response{reader.boolean("bound"), reader.optionalText("token"),
                                 reader.optionalText("bindToken")};
    return reader.result(std::move(response));
}

std::expected<WechatStatusResponse, ReadError> WechatReplies::status(const QJsonObject &json)
{
    JsonReader reader(json);
    WechatStatusResponse response{reader.boolean("bound"), reader.optionalText("openid")};
    return reader.result(std::move(response));
}
