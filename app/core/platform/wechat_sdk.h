#pragma once

#include <QObject>
#include <QString>

#include <optional>

// What the WeChat client sends back to the application. Only authorisation answers are used.
struct WechatSdkResponse
{
    enum class Kind { Authorisation, Other };

    Kind kind = Kind::Other;
    // 0 is success; negative codes are WeChat's own refusals.
    int errorCode = 0;
    std::optional<QString> authCode;
};

// The WeChat open SDK as the application uses it. Every request may throw std::runtime_error with
// a user-readable text; the platform layer decides what is available.
class WechatSdk : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void registerApp(const QString &appId, const QString &universalLink) = 0;
    virtual bool isWeChatInstalled() = 0;
    // Asks the WeChat client to authorise the application; true when the client was started.
    virtual bool sendAuth(const QString &scope, const QString &state) = 0;

signals:
    void responded(const WechatSdkResponse &response);
};
