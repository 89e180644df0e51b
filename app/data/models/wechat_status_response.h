#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Whether the signed-in account is bound to a WeChat user.
struct WechatStatusResponse
{
    // Whether the signed-in account is bound to WeChat.
    bool bound = false;
    std::optional<QString> openid;

    // Throws std::runtime_error when a required member is missing, null or of another type.
    static WechatStatusResponse fromJson(const QJsonObject &json);
    // Members that are none are written as null.
    QJsonObject toJson() const;

    bool operator==(const WechatStatusResponse &) const = default;
};
