#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class WechatSdk;
struct WechatSdkResponse;

// The successful outcome of an authorisation in the WeChat client.
struct WechatAuthResult
{
    QString authCode;
};

// Sign-in through the WeChat client: the client asks the user to approve and hands back a one-time
// authorisation code, which the server exchanges for a login token. At most one authorisation waits
// for an answer at a time. Failures are thrown as std::runtime_error with the text to show.
class WechatAuthService : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultAuthTimeout{120000};

    static WechatAuthService &instance();

    explicit WechatAuthService(std::unique_ptr<WechatSdk> sdk,
                               std::chrono::milliseconds authTimeout = defaultAuthTimeout,
                               QObject *parent = nullptr);
    ~WechatAuthService() override;

    // Registers with the SDK once; a failure is swallowed and retried at the next call.
    QCoro::Task<> initWeChat();
    QCoro::Task<bool> isWeChatInstalled();
    QCoro::Task<WechatAuthResult> sendAuth();

    static QString errorMessage(int errorCode);

    // The one authorisation waiting for the WeChat client's answer.
    struct Pending;

private:
    void onResponse(const WechatSdkResponse &response);
    void finish(const std::shared_ptr<Pending> &pending, std::optional<WechatAuthResult> result,
                const QString &error = {});
    void drop(const std::shared_ptr<Pending> &pending);

    std::unique_ptr<WechatSdk> m_sdk;
    std::chrono::milliseconds m_authTimeout;
    bool m_registered = false;
    std::shared_ptr<Pending> m_pending;
};
