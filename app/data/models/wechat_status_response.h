#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

// Whether the signed-in account is bound to a WeChat user.
struct WechatStatusResponse
{
    // Whether the signed-in account is bound to WeChat.
    bool bound = false;
    std::optional<QString> openid;

    // A required member that is missing, null or of another type gives a reading error.
    static std::expected<WechatStatusResponse, ReadError> fromJson(const QJsonObject &json);
    // Members that are none are written as null.
    QJsonObject toJson() const;

    bool operator==(const WechatStatusResponse &) const = default;
};
