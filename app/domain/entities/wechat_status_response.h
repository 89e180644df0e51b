#pragma once

#include <QString>

#include <optional>

// Whether the signed-in account is bound to a WeChat user.
struct WechatStatusResponse
{
    // Whether the signed-in account is bound to WeChat.
    bool bound = false;
    std::optional<QString> openid;

    bool operator==(const WechatStatusResponse &) const = default;
};
