#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

// The answer to a sign-in with a WeChat authorisation code.
struct WechatLoginResponse
{
    // True when the WeChat account is bound to a phone number and `token` signs in.
    bool bound = false;
    std::optional<QString> token;
    // The ticket for binding a phone number, when not bound.
    std::optional<QString> bindToken;

    // A required member that is missing, null or of another type gives a reading error.
    static std::expected<WechatLoginResponse, ReadError> fromJson(const QJsonObject &json);
    // Members that are none are written as null.
    QJsonObject toJson() const;

    bool operator==(const WechatLoginResponse &) const = default;
};
