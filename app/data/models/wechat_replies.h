#pragma once

#include "data/models/read_error.h"
#include "domain/entities/wechat_login_response.h"
#include "domain/entities/wechat_poll_response.h"
#include "domain/entities/wechat_qrcode_response.h"
#include "domain/entities/wechat_status_response.h"

#include <QJsonObject>

#include <expected>

// The WeChat sign-in replies as the server sends them. A required member that is missing, null or of
// another type gives a reading error.
class WechatReplies
{
public:
    static std::expected<WechatQrcodeResponse, ReadError> qrcode(const QJsonObject &json);
    static std::expected<WechatPollResponse, ReadError> poll(const QJsonObject &json);
    static std::expected<WechatLoginResponse, ReadError> login(const QJsonObject &json);
    static std::expected<WechatStatusResponse, ReadError> status(const QJsonObject &json);
};
