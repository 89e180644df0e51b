/*
 * Turns the callback-style answer of the WeChat SDK into a coroutine result. A request creates a
 * shared record, asks the SDK to open the client and suspends on that record. An SDK response, the
 * timeout or a newer request then fills the record in and resumes the waiting coroutine, which
 * returns the code or throws the stored message. The member pointing at the current record decides
 * which request an SDK response belongs to.
 */
#include "core/services/wechat_auth_service.h"

#include "core/config/app_config.h"
#include "core/platform/unavailable_wechat_sdk.h"
#include "core/utils/clock.h"
#include "core/utils/ends_at_exit.h"

#include <QTimer>

#include <coroutine>

#include <optional>
#include <stdexcept>
#include <utility>

struct WechatAuthService::Pending
{
    bool done = false;
    std::optional<WechatAuthResult> result;
    QString error;
    // Null while nobody is suspended on this record, which is also the case when it is finished
    // before the wait begins.
    std::coroutine_handle<> waiter;
};

namespace {

// Suspends until the pending authorisation is finished (answered, cancelled or timed out). An awaiter that goes
// while it waits (its wait ended with the program) takes its resumption with it.
class PendingAwaiter
{
public:
    explicit PendingAwaiter(std::shared_ptr<WechatAuthService::Pending> pending)
        : m_pending(std::move(pending))
    {
    }
    // Moving empties the source's shared pointer but leaves its handle set, so the destructor has
    // to test the pointer before using it.
    PendingAwaiter(PendingAwaiter &&) noexcept = default;
    PendingAwaiter(const PendingAwaiter &) = delete;
    PendingAwaiter &operator=(const PendingAwaiter &) = delete;
    PendingAwaiter &operator=(PendingAwaiter &&) = delete;
    ~PendingAwaiter()
    {
        // Without this, finishing the record later would resume a coroutine frame that no longer
        // exists. The comparison leaves a handle registered by another awaiter alone.
        if (m_pending && m_waiter && m_pending->waiter == m_waiter)
            m_pending->waiter = nullptr;
    }

    // An answer may arrive before the wait starts, even during the SDK call; suspending then would
    // wait for a resumption that has already been missed.
    bool await_ready() const noexcept { return m_pending->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept
    {
        m_waiter = waiter;
        m_pending->waiter = waiter;
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<WechatAuthService::Pending> m_pending;
    std::coroutine_handle<> m_waiter;
};

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}
} // namespace

WechatAuthService &WechatAuthService::instance()
{
    static auto *service = new WechatAuthService(std::make_unique<UnavailableWechatSdk>());
    return *service;
}

WechatAuthService::WechatAuthService(std::unique_ptr<WechatSdk> sdk, std::chrono::milliseconds authTimeout,
                                     QObject *parent)
    : QObject(parent), m_sdk(std::move(sdk)), m_authTimeout(authTimeout)
{
}

WechatAuthService::~WechatAuthService() = default;

QCoro::Task<> WechatAuthService::initWeChat()
{
    if (m_registered)
        co_return;
    try {
        const AppConfig &config = AppConfig::current();
        m_sdk->registerApp(config.wechatAppId, config.wechatUniversalLink);
        // Connected only after registration has succeeded, and the flag is set last, so a retry
        // after a throwing registerApp() does not connect the signal twice.
        connect(m_sdk.get(), &WechatSdk::responded, this, &WechatAuthService::onResponse);
        m_registered = true;
    } catch (const std::exception &) {
        // Not registered: the next call tries again.
    }
}

QCoro::Task<bool> WechatAuthService::isWeChatInstalled()
{
    // A failed registration does not throw here, so the SDK is asked in either case.
    co_await initWeChat();
    co_return m_sdk->isWeChatInstalled();
}

QCoro::Task<WechatAuthResult> WechatAuthService::sendAuth()
{
    co_await initWeChat();
    // The earlier caller is resumed inside this call and fails with the cancellation text before
    // the new record is created.
    if (m_pending)
        finish(m_pending, std::nullopt, QStringLiteral("授权已取消"));
    auto pending = std::make_shared<Pending>();
    // Set before the SDK is called, so that a response delivered during the call finds its record.
    m_pending = pending;

    bool started = false;
    try {
        const QString state = QStringLiteral("vornic_notes_%1").arg(Clock::nowMsecs());
        started = m_sdk->sendAuth(QStringLiteral("snsapi_userinfo"), state);
    } catch (...) {
        // Nobody waits on the record yet, so it is enough to forget it; left in place it would
        // still count as an open request.
        drop(pending);
        throw;
    }
    if (!started) {
        finish(pending, std::nullopt, QStringLiteral("无法拉起微信"));
        drop(pending);
        fail(QStringLiteral("无法拉起微信"));
    }

    // Held weakly so that the timer does not keep the record alive. A timer left over from an
    // answered request finds it gone or done, and leaves a newer request untouched.
    std::weak_ptr<Pending> watched = pending;
    QTimer::singleShot(m_authTimeout, this, [this, watched] {
        const std::shared_ptr<Pending> expired = watched.lock();
        if (!expired || expired->done)
            return;
        // Dropped before finishing, because finishing resumes the caller at once, and a new
        // request it makes there must not find the expired one.
        drop(expired);
        finish(expired, std::nullopt, QStringLiteral("授权超时，请重试"));
    });
    co_await EndingWait<PendingAwaiter>(PendingAwaiter(pending));
    if (!pending->result)
        fail(pending->error);
    co_return *pending->result;
}

void WechatAuthService::onResponse(const WechatSdkResponse &response)
{
    if (response.kind != WechatSdkResponse::Kind::Authorisation)
        return;
    // A local copy keeps the record alive while the resumed caller runs, even if m_pending is
    // replaced meanwhile.
    const std::shared_ptr<Pending> pending = m_pending;
    if (!pending || pending->done)
        return;
    // Success without a code counts as a failure and gets the default message with errCode 0.
    if (response.errorCode == 0 && response.authCode)
        finish(pending, WechatAuthResult{*response.authCode});
    else
        finish(pending, std::nullopt, errorMessage(response.errorCode));
    drop(pending);
}

void WechatAuthService::finish(const std::shared_ptr<Pending> &pending,
                               std::optional<WechatAuthResult> result, const QString &error)
{
    // All fields are set before the resumption, since the waiter reads them immediately. The
    // handle is taken out first, so finishing the same record again resumes nothing.
    pending->done = true;
    pending->result = std::move(result);
    pending->error = error;
    if (const std::coroutine_handle<> waiter = std::exchange(pending->waiter, nullptr))
        waiter.resume();
}

void WechatAuthService::drop(const std::shared_ptr<Pending> &pending)
{
    // Compared by identity: a newer request may have taken the place of this record, and must
    // stay.
    if (m_pending == pending)
        m_pending.reset();
}

QString WechatAuthService::errorMessage(int errorCode)
{
    switch (errorCode) {
    case -2:
        return QStringLiteral("微信授权失败，请重试");
    case -4:
        return QStringLiteral("用户取消了授权");
    case -6:
        return QStringLiteral("发送的请求被拒绝");
    case -8:
        return QStringLiteral("未安装微信客户端");
    case -10:
        return QStringLiteral("微信版本不支持");
    default:
        return QStringLiteral("授权失败(errCode: %1)").arg(errorCode);
    }
}
