#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

// One answer to the question whether the QR code has been scanned and confirmed.
struct WechatPollResponse
{
    // "success", "bind_required", or anything else while the code is not confirmed.
    QString status;
    std::optional<QString> token;
    std::optional<QString> bindToken;

    // A required member that is missing, null or of another type gives a reading error.
    static std::expected<WechatPollResponse, ReadError> fromJson(const QJsonObject &json);
    // Members that are none are written as null.
    QJsonObject toJson() const;

    bool operator==(const WechatPollResponse &) const = default;
};
