/*
 * Turns sign-in and account events into repository calls and reports the outcomes as states.
 * onEvent() picks the handle() overload by the event's type. Handlers with a single call mostly go
 * through request(), while those that branch or chain calls open with startRequest() and close
 * with finishRequest() or finishCodeRequest(). A counter of running requests drives
 * requestRunningChanged and holds back a user read asked for in the meantime. Beside this runs the
 * captcha countdown, a single-shot timer checked against a stored due time, which emits its own
 * states.
 */
#include "features/auth/bloc/auth_bloc.h"

#include "core/utils/clock.h"
#include "domain/repositories/auth_repository.h"

#include <QPointer>

namespace {
constexpr qint64 secondMsecs = 1000;
} // namespace

// The repository becomes shared, so each handler can hold it across an await. The timer is both a
// member and a child: members are destroyed before the QObject base, so it leaves the child list
// before the base deletes its children.
AuthBloc::AuthBloc(std::unique_ptr<AuthRepository> repository, QObject *parent)
    : Bloc(AuthInitial{}, parent), m_repository(std::move(repository))
{
    // A child by name, so that whoever moves the clock can see when the bloc looks at it again.
    m_tickTimer.setParent(this);
    m_tickTimer.setObjectName(QStringLiteral("countdownTick"));
    // onTick() decides each time whether to arm the timer again, so a stopped countdown leaves no
    // tick repeating.
    m_tickTimer.setSingleShot(true);
    connect(&m_tickTimer, &QTimer::timeout, this, &AuthBloc::onTick);
}

AuthBloc::~AuthBloc() = default;

QCoro::Task<> AuthBloc::onEvent(AuthEvent event)
{
    // The handlers take their event by value, so it lives in their own coroutine frame across
    // every suspension.
    co_await std::visit([this](auto &typed) { return handle(std::move(typed)); }, event);
}

namespace {

// Callers check for the failure first. Returning AuthState rather than AuthFailure lets the call
// stand as one arm of a conditional beside another state.
template<typename T>
AuthState failed(const Result<T> &result)
{
    return AuthFailure{result.error()};
}

} // namespace

// Not a coroutine itself: it hands back the task made by request(). The lambda captures the
// repository and the event by value and not the bloc, so the call depends on nothing that dies
// with the bloc. The other handlers built on request() follow the same pattern.
QCoro::Task<> AuthBloc::handle(AuthLoginWithPhoneEvent event)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{},
        [repository, event] { return repository->loginWithPhone(event.phone, event.password); },
        [](Unit) { return AuthLoginSuccess{}; });
}

// A number without an account goes to registration with the code already typed; a failed check
// does not block the sign-in.
QCoro::Task<> AuthBloc::handle(AuthFastLoginEvent event)
{
    // Turns null if the bloc is destroyed during an await, so it is checked after each one before
    // any member is touched. The local repository copy keeps that object alive meanwhile.
    QPointer guard(this);
    const std::shared_ptr<AuthRepository> repository = m_repository;
    startRequest();
    const Result<bool> exists = co_await repository->checkUserExist(event.phone);
    if (!guard)
        co_return;
    if (exists && !*exists) {
        finishRequest(AuthNeedRegister{event.phone, event.code});
        co_return;
    }
    const Result<Unit> login = co_await repository->fastLogin(event.phone, event.code);
    if (!guard)
        co_return;
    finishRequest(login ? AuthState{AuthLoginSuccess{}} : failed(login));
}

QCoro::Task<> AuthBloc::handle(AuthRegisterWithPhoneEvent event)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{},
        [repository, event] {
            return repository->registerWithPhone(event.phone, event.code, event.password,
                                                 event.confirmPassword, event.username);
        },
        [](Unit) { return AuthRegisterSuccess{}; });
}

QCoro::Task<> AuthBloc::handle(AuthSendCaptchaEvent event)
{
    QPointer guard(this);
    const std::shared_ptr<AuthRepository> repository = m_repository;
    startRequest();
    const Result<Unit> sent = co_await repository->sendCaptcha(event.phone, event.type);
    // finishCodeRequest() closes the request on success and failure alike; with the bloc gone
    // there is no count left to close.
    if (guard)
        finishCodeRequest(sent);
}

// A registered number is turned back before any code is sent.
QCoro::Task<> AuthBloc::handle(AuthCheckAndSendCaptchaEvent event)
{
    QPointer guard(this);
    const std::shared_ptr<AuthRepository> repository = m_repository;
    startRequest();
    const Result<bool> exists = co_await repository->checkUserExist(event.phone);
    if (!guard)
        co_return;
    // Unlike in the fast login, a failed check stops here. An error ends in AuthFailure, true in
    // AuthUserAlreadyRegistered, and only a definite false goes on to send the code.
    if (!exists || *exists) {
        finishRequest(exists ? AuthState{AuthUserAlreadyRegistered{event.phone}} : failed(exists));
        co_return;
    }
    const Result<Unit> sent = co_await repository->sendCaptcha(event.phone, QStringLiteral("register"));
    if (guard)
        finishCodeRequest(sent);
}

QCoro::Task<> AuthBloc::handle(AuthSetPasswordEvent event)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{},
        [repository, event] {
            return repository->setPassword(event.phone, event.code, event.newPassword, event.confirmPassword);
        },
        [](Unit) { return AuthPasswordSetSuccess{}; });
}

// Succeeds with the same state as AuthSetPasswordEvent, so listeners cannot tell the two apart by
// the state alone.
QCoro::Task<> AuthBloc::handle(AuthChangePasswordEvent event)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{},
        [repository, event] {
            return repository->changePassword(event.phone, event.code, event.newPassword,
                                              event.confirmPassword);
        },
        [](Unit) { return AuthPasswordSetSuccess{}; });
}

QCoro::Task<> AuthBloc::handle(AuthChangePhoneEvent event)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{}, [repository, event] { return repository->changePhone(event.newPhone, event.code); },
        [](Unit) { return AuthPhoneChangeSuccess{}; });
}

// Asked while another request runs, the user is read once that request has its result, so the
// request is never lost (the result may be the very sign-in that stores the token).
QCoro::Task<> AuthBloc::handle(AuthGetUserInfoEvent)
{
    if (isRequestRunning()) {
        // A flag and not a queue: three asks during one request lead to a single read, which
        // endRequest() adds.
        m_userInfoDeferred = true;
        co_return;
    }
    co_await loadUserInfo();
}

QCoro::Task<> AuthBloc::loadUserInfo()
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{}, [repository] { return repository->getUserInfo(); },
        [](const User &user) { return AuthUserInfoLoaded{user}; });
}

QCoro::Task<> AuthBloc::handle(AuthLogoutEvent)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{}, [repository] { return repository->logout(); }, [](Unit) { return AuthLoggedOut{}; });
}

QCoro::Task<> AuthBloc::handle(AuthResetStateEvent)
{
    // Stopped first, so that no pending tick can put a countdown state after AuthInitial. Running
    // requests are not cancelled and still deliver their results.
    stopCountdown();
    emitState(AuthInitial{});
    co_return;
}

QCoro::Task<> AuthBloc::handle(AuthWechatQrcodeEvent)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{}, [repository] { return repository->wechatQrcode(); },
        [](const WechatQrcodeResponse &qrcode) {
            return AuthWechatQrcodeLoaded{qrcode.qrcodeUrl, qrcode.sceneId};
        });
}

// Polls run every few seconds behind the QR code: no AuthLoading, and a failure becomes the
// poll result "error" so that the dialog can offer a new code.
QCoro::Task<> AuthBloc::handle(AuthWechatPollEvent event)
{
    // The poll also stays out of the request count, so it does not set off requestRunningChanged.
    QPointer guard(this);
    const std::shared_ptr<AuthRepository> repository = m_repository;
    const Result<WechatPollResponse> reply = co_await repository->wechatPoll(event.sceneId);
    if (!guard)
        co_return;
    if (!reply) {
        emitState(
            AuthWechatPollResult{QStringLiteral("error"), std::nullopt, std::nullopt, reply.error().msg()});
        co_return;
    }
    if (reply->status == u"success") {
        emitState(AuthWechatPollResult{reply->status, reply->token, std::nullopt, {}});
        co_return;
    }
    if (reply->status == u"bind_required") {
        emitState(AuthWechatPollResult{reply->status, std::nullopt, reply->bindToken, {}});
        co_return;
    }
    // Any other status counts as waiting.
    emitState(AuthWechatPollWaiting{});
}

QCoro::Task<> AuthBloc::handle(AuthWechatLoginEvent event)
{
    QPointer guard(this);
    const std::shared_ptr<AuthRepository> repository = m_repository;
    startRequest();
    const Result<WechatLoginResponse> login = co_await repository->wechatLogin(event.code);
    if (!guard)
        co_return;
    // The bound flag decides between a finished sign-in and the binding step, which receives the
    // bind token, or an empty string if the reply has none.
    if (!login)
        finishRequest(failed(login));
    else if (login->bound)
        finishRequest(AuthLoginSuccess{});
    else
        finishRequest(AuthWechatAuthSuccess{login->bindToken.value_or(QString())});
}

QCoro::Task<> AuthBloc::handle(AuthWechatBindEvent event)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{},
        [repository, event] { return repository->wechatBind(event.bindToken, event.phone, event.captcha); },
        [](Unit) { return AuthWechatBindSuccess{}; });
}

QCoro::Task<> AuthBloc::handle(AuthCheckTokenEvent)
{
    QPointer guard(this);
    const std::shared_ptr<AuthRepository> repository = m_repository;
    startRequest();
    const Result<bool> valid = co_await repository->checkTokenValid();
    if (!guard)
        co_return;
    // A check that fails and a token found invalid end in the same state; this handler emits no
    // AuthFailure.
    if (!valid || !*valid) {
        finishRequest(AuthTokenInvalid{});
        co_return;
    }
    const Result<User> user = co_await repository->getUserInfo();
    if (!guard)
        co_return;
    finishRequest(user ? AuthState{AuthTokenValid{*user}} : AuthState{AuthTokenInvalid{}});
    // Runs after the result is out, so listeners do not wait for the refresh. Its outcome is
    // dropped, and no member is used afterwards, so no further guard check is needed.
    if (user)
        co_await repository->refreshToken();
}

QCoro::Task<> AuthBloc::handle(AuthRefreshTokenEvent)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    co_await repository->refreshToken();
}

QCoro::Task<> AuthBloc::handle(AuthWechatStatusEvent)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{}, [repository] { return repository->wechatStatus(); },
        [](const WechatStatusResponse &status) { return AuthWechatStatusLoaded{status}; });
}

QCoro::Task<> AuthBloc::handle(AuthWechatUnbindEvent)
{
    const std::shared_ptr<AuthRepository> repository = m_repository;
    return request<AuthFailure>(
        AuthLoading{}, [repository] { return repository->wechatUnbind(); },
        [](Unit) { return AuthWechatUnbindSuccess{}; });
}

// Each call needs exactly one matching finishRequest() or finishCodeRequest(), or the count never
// returns to zero. requestRunningChanged(true) goes out before AuthLoading.
void AuthBloc::startRequest()
{
    beginRequest();
    emitState(AuthLoading{});
}

void AuthBloc::finishRequest(AuthState result)
{
    // The state goes out before the count drops, because endRequest() may add a deferred user
    // read, which has to come after a result such as AuthLoginSuccess.
    emitState(std::move(result));
    endRequest();
}

// A sent code starts the countdown; the request ends once its first state is out.
void AuthBloc::finishCodeRequest(const Result<Unit> &sent)
{
    if (!sent) {
        finishRequest(failed(sent));
        return;
    }
    startCountdown();
    endRequest();
}

// Counts only, without the AuthLoading that startRequest() emits.
void AuthBloc::requestStarted()
{
    beginRequest();
}

void AuthBloc::requestEnded()
{
    endRequest();
}

// Only the edges are signalled. With two overlapping requests the count goes 0, 1, 2, 1, 0: true
// is emitted at the first step, false at the last and nothing in between.
void AuthBloc::beginRequest()
{
    if (++m_runningRequests == 1)
        emit requestRunningChanged(true);
}

void AuthBloc::endRequest()
{
    if (--m_runningRequests > 0)
        return;
    emit requestRunningChanged(false);
    // The exchange clears the flag as it reads it, so one deferral adds one event.
    if (std::exchange(m_userInfoDeferred, false))
        add(AuthGetUserInfoEvent{});
}

void AuthBloc::cancelCaptchaCountdown()
{
    stopCountdown();
    emitState(AuthInitial{});
}

// A new code restarts the countdown rather than running a second one beside it.
void AuthBloc::startCountdown()
{
    m_countdown = countdownSeconds;
    m_nextTickDue = Clock::nowMsecs() + secondMsecs;
    emitState(AuthCaptchaSent{countdownSeconds});
    // A listener may have cancelled the countdown in response to the state just emitted; then no
    // tick may be armed.
    if (m_countdown)
        scheduleTick();
}

// An empty m_countdown means that no countdown runs, and onTick() does nothing in that case.
void AuthBloc::stopCountdown()
{
    m_countdown.reset();
    m_tickTimer.stop();
}

// Sleeps until the due time but at most m_tickInterval, so a moved clock is noticed within one
// interval. With 1000 ms to go and an interval of 200, it wakes after 200 and looks again. An
// overdue tick waits 0.
void AuthBloc::scheduleTick()
{
    const qint64 untilDue = qMax<qint64>(0, m_nextTickDue - Clock::nowMsecs());
    m_tickTimer.start(std::chrono::milliseconds(qMin<qint64>(untilDue, m_tickInterval.count())));
}

void AuthBloc::onTick()
{
    if (!m_countdown)
        return;
    if (Clock::nowMsecs() < m_nextTickDue) {
        scheduleTick();
        return;
    }
    m_countdown = *m_countdown - 1;
    // Advances from the due time, not from now, so delays do not add up: a tick due at 1000 and
    // handled at 1040 is followed by one due at 2000. After a long stall the overdue seconds are
    // counted off one by one without waiting.
    m_nextTickDue += secondMsecs;
    const int seconds = *m_countdown;
    emitState(AuthCaptchaSent{seconds});
    if (!m_countdown)
        return;
    if (seconds > 0) {
        scheduleTick();
        return;
    }
    // Zero is emitted as a countdown state first, then the countdown is cleared and AuthInitial
    // follows.
    m_countdown.reset();
    emitState(AuthInitial{});
}
