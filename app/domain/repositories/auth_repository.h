#pragma once

#include "core/errors/result.h"
#include "domain/entities/user.h"
#include "domain/entities/wechat_login_response.h"
#include "domain/entities/wechat_poll_response.h"
#include "domain/entities/wechat_qrcode_response.h"
#include "domain/entities/wechat_status_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// Authentication against the journal server and the stored login token. No operation throws.
// Operations whose reply carries a login token store it before they report success.
class AuthRepository
{
public:
    virtual ~AuthRepository() = default;

    // Without a password the server signs in an account that has none yet (or refuses with 421).
    virtual QCoro::Task<Result<Unit>> loginWithPhone(QString phone, std::optional<QString> password) = 0;
    virtual QCoro::Task<Result<Unit>> fastLogin(QString phone, QString code) = 0;
    virtual QCoro::Task<Result<Unit>> registerWithPhone(QString phone, QString code, QString password,
                                                        QString confirmPassword,
                                                        std::optional<QString> username) = 0;
    // `type` is the purpose of the SMS code: "login" or "register".
    virtual QCoro::Task<Result<Unit>> sendCaptcha(QString phone, QString type) = 0;
    virtual QCoro::Task<Result<bool>> checkUserExist(QString phone) = 0;
    virtual QCoro::Task<Result<Unit>> setPassword(QString phone, QString code, QString newPassword,
                                                  QString confirmPassword) = 0;
    // An empty phone is left out of the request.
    virtual QCoro::Task<Result<Unit>> changePassword(QString phone, QString code, QString newPassword,
                                                     QString confirmPassword) = 0;
    virtual QCoro::Task<Result<Unit>> changePhone(QString newPhone, QString code) = 0;
    virtual QCoro::Task<Result<QString>> refreshToken() = 0;

    virtual QCoro::Task<Result<WechatQrcodeResponse>> wechatQrcode() = 0;
    virtual QCoro::Task<Result<WechatPollResponse>> wechatPoll(QString sceneId) = 0;
    virtual QCoro::Task<Result<WechatLoginResponse>> wechatLogin(QString code) = 0;
    virtual QCoro::Task<Result<Unit>> wechatBind(QString bindToken, QString phone, QString captcha) = 0;
    virtual QCoro::Task<Result<WechatStatusResponse>> wechatStatus() = 0;
    virtual QCoro::Task<Result<Unit>> wechatUnbind() = 0;

    // The user the stored token describes; code 401 "请先登录" when no token is stored. No request.
    virtual QCoro::Task<Result<User>> getUserInfo() = 0;
    virtual QCoro::Task<Result<bool>> checkTokenValid() = 0;
    // Remembers the user's phone (else e-mail) for the next sign-in, erases the token, clears the
    // in-app notifications and resets the settings synchronisation. Nothing is sent to the server.
    virtual QCoro::Task<Result<Unit>> logout() = 0;
};
