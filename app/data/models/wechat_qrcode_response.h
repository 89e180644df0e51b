#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The server's QR code for a WeChat sign-in.
struct WechatQrcodeResponse
{
    // The text shown as the QR code.
    QString qrcodeUrl;
    // Identifies this QR sign-in attempt when polling.
    QString sceneId;

    // Throws std::runtime_error when a required member is missing, null or of another type.
    static WechatQrcodeResponse fromJson(const QJsonObject &json);
    // Members that are none are written as null.
    QJsonObject toJson() const;

    bool operator==(const WechatQrcodeResponse &) const = default;
};
