#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

// The server's QR code for a WeChat sign-in.
struct WechatQrcodeResponse
{
    // The text shown as the QR code.
    QString qrcodeUrl;
    // Identifies this QR sign-in attempt when polling.
    QString sceneId;

    // A required member that is missing, null or of another type gives a reading error.
    static std::expected<WechatQrcodeResponse, ReadError> fromJson(const QJsonObject &json);
    // Members that are none are written as null.
    QJsonObject toJson() const;

    bool operator==(const WechatQrcodeResponse &) const = default;
};
