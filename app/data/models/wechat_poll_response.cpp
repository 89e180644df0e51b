/*
 * Converts one poll answer from and to JSON, with reading errors returned through the reader's
 * result.
 */
#include "data/models/wechat_poll_response.h"

#include "data/models/json_reader.h"
#include "data/models/wechat_json.h"

std::expected<WechatPollResponse, ReadError> WechatPollResponse::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    // Any status text is accepted here; telling the values apart is left to the caller. The reads
    // must follow the order of the fields.
    WechatPollResponse response{reader.text(QStringLiteral("status")),
                                reader.optionalText(QStringLiteral("token")),
                                reader.optionalText(QStringLiteral("bindToken"))};
    return reader.result(std::move(response));
}

QJsonObject WechatPollResponse::toJson() const
{
    return {{QStringLiteral("status"), status},
            {QStringLiteral("token"), WechatJson::textOrNull(token)},
            {QStringLiteral("bindToken"), WechatJson::textOrNull(bindToken)}};
}
