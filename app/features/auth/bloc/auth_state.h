#pragma once

#include "core/errors/failure.h"
#include "domain/entities/user.h"
#include "domain/entities/wechat_status_response.h"

#include <QString>

#include <optional>
#include <variant>

// Also after a finished, reset or cancelled countdown.
struct AuthInitial
{
    bool operator==(const AuthInitial &) const = default;
};

// A request is running.
struct AuthLoading
{
    bool operator==(const AuthLoading &) const = default;
};

// An SMS code was sent; another may be asked for when `seconds` reaches 0.
struct AuthCaptchaSent
{
    int seconds = 0;

    bool operator==(const AuthCaptchaSent &) const = default;
};

// Signed in; the token is stored.
struct AuthLoginSuccess
{
    bool operator==(const AuthLoginSuccess &) const = default;
};

// Registered and signed in; the token is stored.
struct AuthRegisterSuccess
{
    bool operator==(const AuthRegisterSuccess &) const = default;
};

struct AuthFailure
{
    Failure failure;

    bool operator==(const AuthFailure &) const = default;
};

struct AuthTokenValid
{
    User user;

    bool operator==(const AuthTokenValid &) const = default;
};

struct AuthTokenInvalid
{
    bool operator==(const AuthTokenInvalid &) const = default;
};

struct AuthLoggedOut
{
    bool operator==(const AuthLoggedOut &) const = default;
};

// The password was set or changed.
struct AuthPasswordSetSuccess
{
    bool operator==(const AuthPasswordSetSuccess &) const = default;
};

// The signed-in user, read from the stored token.
struct AuthUserInfoLoaded
{
    User user;

    bool operator==(const AuthUserInfoLoaded &) const = default;
};

// An SMS sign-in for a number without an account: `account` is the phone, `code` the SMS code.
struct AuthNeedRegister
{
    QString account;
    QString code;

    bool operator==(const AuthNeedRegister &) const = default;
};

// A registration code was asked for a number that has an account.
struct AuthUserAlreadyRegistered
{
    QString phone;

    bool operator==(const AuthUserAlreadyRegistered &) const = default;
};

struct AuthPhoneChangeSuccess
{
    bool operator==(const AuthPhoneChangeSuccess &) const = default;
};

// A WeChat sign-in whose account is not bound to a phone yet; `bindToken` may be empty.
struct AuthWechatAuthSuccess
{
    QString bindToken;

    bool operator==(const AuthWechatAuthSuccess &) const = default;
};

// Bound and signed in; the token is stored.
struct AuthWechatBindSuccess
{
    bool operator==(const AuthWechatBindSuccess &) const = default;
};

struct AuthWechatUnbindSuccess
{
    bool operator==(const AuthWechatUnbindSuccess &) const = default;
};

struct AuthWechatStatusLoaded
{
    WechatStatusResponse response;

    bool operator==(const AuthWechatStatusLoaded &) const = default;
};

// `qrcodeUrl` is the text drawn as the QR code.
struct AuthWechatQrcodeLoaded
{
    QString qrcodeUrl;
    QString sceneId;

    bool operator==(const AuthWechatQrcodeLoaded &) const = default;
};

// The QR code has not been confirmed yet.
struct AuthWechatPollWaiting
{
    bool operator==(const AuthWechatPollWaiting &) const = default;
};

// The outcome of a poll: `status` "success" (with the stored token), "bind_required" (with the
// binding ticket) or "error" (with the reason in `message`).
struct AuthWechatPollResult
{
    QString status;
    std::optional<QString> token;
    std::optional<QString> bindToken;
    QString message;

    bool operator==(const AuthWechatPollResult &) const = default;
};

using AuthState = std::variant<AuthInitial, AuthLoading, AuthCaptchaSent,
                               AuthLoginSuccess, AuthRegisterSuccess, AuthFailure,
                               AuthTokenValid, AuthTokenInvalid, AuthLoggedOut,
                               AuthPasswordSetSuccess, AuthUserInfoLoaded, AuthNeedRegister,
                               AuthUserAlreadyRegistered, AuthPhoneChangeSuccess, AuthWechatAuthSuccess,
                               AuthWechatBindSuccess, AuthWechatUnbindSuccess, AuthWechatStatusLoaded,
                               AuthWechatQrcodeLoaded, AuthWechatPollWaiting, AuthWechatPollResult>;
