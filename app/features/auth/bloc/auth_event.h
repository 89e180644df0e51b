#pragma once

#include <QString>

#include <optional>
#include <variant>

// Password sign-in; without a password the server decides (an account without one answers 421).
struct AuthLoginWithPhoneEvent
{
    QString phone;
    std::optional<QString> password;

    bool operator==(const AuthLoginWithPhoneEvent &) const = default;
};

// Sign-in by SMS code; a number without an account is offered registration instead.
struct AuthFastLoginEvent
{
    QString phone;
    QString code;

    bool operator==(const AuthFastLoginEvent &) const = default;
};

struct AuthRegisterWithPhoneEvent
{
    QString phone;
    QString code;
    QString password;
    QString confirmPassword;
    std::optional<QString> username;

    bool operator==(const AuthRegisterWithPhoneEvent &) const = default;
};

// `type` is the purpose of the SMS code: "login" or "register".
struct AuthSendCaptchaEvent
{
    QString phone;
    QString type;

    bool operator==(const AuthSendCaptchaEvent &) const = default;
};

// Sends a registration code only to a number that has no account yet.
struct AuthCheckAndSendCaptchaEvent
{
    QString phone;
    QString type;

    bool operator==(const AuthCheckAndSendCaptchaEvent &) const = default;
};

// The first password of an account registered by SMS code.
struct AuthSetPasswordEvent
{
    QString phone;
    QString code;
    QString newPassword;
    QString confirmPassword;

    bool operator==(const AuthSetPasswordEvent &) const = default;
};

// `phone` may be empty.
struct AuthChangePasswordEvent
{
    QString phone;
    QString code;
    QString newPassword;
    QString confirmPassword;

    bool operator==(const AuthChangePasswordEvent &) const = default;
};

struct AuthChangePhoneEvent
{
    QString newPhone;
    QString code;

    bool operator==(const AuthChangePhoneEvent &) const = default;
};

// The signed-in user, read from the stored token without a request.
struct AuthGetUserInfoEvent
{
    bool operator==(const AuthGetUserInfoEvent &) const = default;
};

struct AuthLogoutEvent
{
    bool operator==(const AuthLogoutEvent &) const = default;
};

// Stops the SMS-code countdown and returns to AuthInitial.
struct AuthResetStateEvent
{
    bool operator==(const AuthResetStateEvent &) const = default;
};

struct AuthWechatQrcodeEvent
{
    bool operator==(const AuthWechatQrcodeEvent &) const = default;
};

struct AuthWechatPollEvent
{
    QString sceneId;

    bool operator==(const AuthWechatPollEvent &) const = default;
};

// `code` is the authorisation code from the WeChat client.
struct AuthWechatLoginEvent
{
    QString code;

    bool operator==(const AuthWechatLoginEvent &) const = default;
};

// Binds the WeChat account of `bindToken` to a phone number; `captcha` is the SMS code.
struct AuthWechatBindEvent
{
    QString bindToken;
    QString phone;
    QString captcha;

    bool operator==(const AuthWechatBindEvent &) const = default;
};

struct AuthCheckTokenEvent
{
    bool operator==(const AuthCheckTokenEvent &) const = default;
};

struct AuthRefreshTokenEvent
{
    bool operator==(const AuthRefreshTokenEvent &) const = default;
};

struct AuthWechatStatusEvent
{
    bool operator==(const AuthWechatStatusEvent &) const = default;
};

struct AuthWechatUnbindEvent
{
    bool operator==(const AuthWechatUnbindEvent &) const = default;
};

using AuthEvent = std::variant<AuthLoginWithPhoneEvent, AuthFastLoginEvent, AuthRegisterWithPhoneEvent,
                               AuthSendCaptchaEvent, AuthCheckAndSendCaptchaEvent, AuthSetPasswordEvent,
                               AuthChangePasswordEvent, AuthChangePhoneEvent, AuthGetUserInfoEvent,
                               AuthLogoutEvent, AuthResetStateEvent, AuthWechatQrcodeEvent,
                               AuthWechatPollEvent, AuthWechatLoginEvent, AuthWechatBindEvent,
                               AuthCheckTokenEvent, AuthRefreshTokenEvent, AuthWechatStatusEvent,
                               AuthWechatUnbindEvent>;
