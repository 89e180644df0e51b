#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One answer to the question whether the QR code has been scanned and confirmed.
struct WechatPollResponse
{
    // "success", "bind_required", or anything else while the code is not confirmed.
    QString status;
    std::optional<QString> token;
    std::optional<QString> bindToken;

    // Throws std::runtime_error when a required member is missing, null or of another type.
    static WechatPollResponse fromJson(const QJsonObject &json);
    // Members that are none are written as null.
    QJsonObject toJson() const;

    bool operator==(const WechatPollResponse &) const = default;
};
