/*
 * Helpers for reading a required boolean and for writing an optional text.
 */
#include "data/models/wechat_json.h"

#include "data/models/json_reader.h"

bool WechatJson::boolean(const QJsonObject &json, const QString &key, JsonReader &reader)
{
    const QJsonValue member = json.value(key);
    // `reader` should be the one built on `json`, as its result carries the error; the false
    // returned here does not show it.
    if (!member.isBool())
        reader.fail(key, QStringLiteral("布尔值"));
    return member.toBool();
}

QJsonValue WechatJson::textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}
