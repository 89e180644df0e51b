#pragma once

#include <QString>

#include <optional>

// One answer to the question whether the QR code has been scanned and confirmed.
struct WechatPollResponse
{
    // "success", "bind_required", or anything else while the code is not confirmed.
    QString status;
    std::optional<QString> token;
    std::optional<QString> bindToken;

    bool operator==(const WechatPollResponse &) const = default;
};
