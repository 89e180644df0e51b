#pragma once

#include "core/bloc/bloc.h"
#include "core/errors/result.h"
#include "features/auth/bloc/auth_event.h"
#include "features/auth/bloc/auth_state.h"

#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class AuthRepository;

// Application-wide bloc of sign-in, registration, the signed-in user and sign-out. Besides the
// repository it keeps the SMS-code countdown, which every screen that offers a code shares.
//
// Screens show themselves busy while isRequestRunning(): from the first AuthLoading of a request
// until its own result, even when countdown ticks replace AuthLoading as the current state.
class AuthBloc : public Bloc<AuthEvent, AuthState>
{
    Q_OBJECT
public:
    static constexpr int countdownSeconds = 60;
    static constexpr std::chrono::milliseconds defaultTickInterval{1000};

    explicit AuthBloc(std::unique_ptr<AuthRepository> repository, QObject *parent = nullptr);
    ~AuthBloc() override;

    // Stops a running countdown and makes AuthInitial current at once.
    void cancelCaptchaCountdown();
    // Seconds left before another SMS code may be asked for; none when no countdown runs.
    std::optional<int> countdown() const { return m_countdown; }
    bool isRequestRunning() const { return m_runningRequests > 0; }

    // The longest wait between two looks at the clock while a countdown runs. A second of the
    // countdown is a second of Clock, so tests fix the clock, move it and shorten this wait.
    void setTickInterval(std::chrono::milliseconds interval) { m_tickInterval = interval; }

signals:
    void requestRunningChanged(bool running);

protected:
    QCoro::Task<> onEvent(AuthEvent event) override;
    void requestStarted() override;
    void requestEnded() override;

private:
    QCoro::Task<> handle(AuthLoginWithPhoneEvent event);
    QCoro::Task<> handle(AuthFastLoginEvent event);
    QCoro::Task<> handle(AuthRegisterWithPhoneEvent event);
    QCoro::Task<> handle(AuthSendCaptchaEvent event);
    QCoro::Task<> handle(AuthCheckAndSendCaptchaEvent event);
    QCoro::Task<> handle(AuthSetPasswordEvent event);
    QCoro::Task<> handle(AuthChangePasswordEvent event);
    QCoro::Task<> handle(AuthChangePhoneEvent event);
    QCoro::Task<> handle(AuthGetUserInfoEvent event);
    QCoro::Task<> handle(AuthLogoutEvent event);
    QCoro::Task<> handle(AuthResetStateEvent event);
    QCoro::Task<> handle(AuthWechatQrcodeEvent event);
    QCoro::Task<> handle(AuthWechatPollEvent event);
    QCoro::Task<> handle(AuthWechatLoginEvent event);
    QCoro::Task<> handle(AuthWechatBindEvent event);
    QCoro::Task<> handle(AuthCheckTokenEvent event);
    QCoro::Task<> handle(AuthRefreshTokenEvent event);
    QCoro::Task<> handle(AuthWechatStatusEvent event);
    QCoro::Task<> handle(AuthWechatUnbindEvent event);
    QCoro::Task<> loadUserInfo();

    // Every request handler emits AuthLoading first and then exactly one result state.
    void startRequest();
    void finishRequest(AuthState result);
    void finishCodeRequest(const Result<Unit> &sent);
    void beginRequest();
    void endRequest();
    void startCountdown();
    void stopCountdown();
    void scheduleTick();
    void onTick();

    // Shared with the requests in flight: a handler keeps the repository alive until its answer, even when the
    // bloc goes first.
    std::shared_ptr<AuthRepository> m_repository;
    std::optional<int> m_countdown;
    qint64 m_nextTickDue = 0;
    std::chrono::milliseconds m_tickInterval = defaultTickInterval;
    QTimer m_tickTimer;
    int m_runningRequests = 0;
    bool m_userInfoDeferred = false;
};
