#pragma once

#include <QString>

#include <optional>

// The answer to a sign-in with a WeChat authorisation code.
struct WechatLoginResponse
{
    // True when the WeChat account is bound to a phone number and `token` signs in.
    bool bound = false;
    std::optional<QString> token;
    // The ticket for binding a phone number, when not bound.
    std::optional<QString> bindToken;

    bool operator==(const WechatLoginResponse &) const = default;
};
