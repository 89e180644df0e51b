#pragma once

#include <QString>

// The server's QR code for a WeChat sign-in.
struct WechatQrcodeResponse
{
    // The text shown as the QR code.
    QString qrcodeUrl;
    // Identifies this QR sign-in attempt when polling.
    QString sceneId;

    bool operator==(const WechatQrcodeResponse &) const = default;
};
