#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QFutureWatcher>

#include <chrono>
#include <coroutine>
#include <utility>

class QNetworkReply;
class QProcess;

// Every wait of a coroutine on something outside it (a signal, a timer, a socket, a host look-up, a reply, a
// worker's future, a dialog, the secure store) goes through here, so that the program's end ends it.
//
// A coroutine whose wait is never answered is never resumed: its frame, the frames of every coroutine that
// awaits it and what they hold (a socket, a buffer, a reply) are never freed. When the program ends during such
// a wait (a connection attempt of the IPv4-first connector, say, whose task nothing keeps), they leak, which
// the address sanitizer reports at exit. So as the application object goes (a post routine, while it and the
// widgets still exist, before the network managers are released), every wait still under way here ends, and so
// does every one begun after: it throws `Ended` into its coroutine. That unwinds the coroutine and every one
// that awaits it up to the one that nothing awaits: none of them runs its code after its wait (nothing is
// shown, stored or sent by a program that is going), each frame is destroyed with what it holds, and what
// they asked to delete later is deleted before the post routine returns.
//
//     const auto state = co_await EndsAtExit::signal(socket, &QAbstractSocket::stateChanged);
//     co_await EndsAtExit::sleep(kRetryPause);
//     co_await EndsAtExit::finished(future);
//     co_await EndsAtExit::finished(reply);
//
// `Ended` is no `std::exception`: a `catch (...)` around a wait lets it pass (`catch (const EndsAtExit::Ended &)
// { throw; }` first). Waits are made and ended on the window's thread.
class EndsAtExit
{
public:
    // What a wait throws once the program ends.
    struct Ended
    {
    };

    // As `qCoro(object, signal, timeout)`: the signal's arguments, or none when the object went before the
    // wait began or when the timeout (if any) came first. Not for a private signal (QTimer::timeout): QCoro hands
    // its argument on as a null reference.
    template <typename T, typename Signal>
    static auto signal(T *object, Signal signal, std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

    // A pause of `duration`.
    static QCoro::Task<> sleep(std::chrono::milliseconds duration);

    // Until `future` is finished or cancelled; its result is read from it afterwards.
    template <typename T> static auto finished(QFuture<T> future);
    // Until the reply has finished (at once when it has, or has gone).
    static QCoro::Task<> finished(QNetworkReply *reply);
    // Until the process started with `start` runs or has failed to start; whether it runs.
    static QCoro::Task<bool> started(QProcess &process);
    // Until the process has ended, or `limit` (if any) has passed; whether it has ended.
    static QCoro::Task<bool> finished(QProcess &process,
                                      std::chrono::milliseconds limit = std::chrono::milliseconds(-1));

    // Ends every wait under way, and makes every later one end at once. Runs as the application object goes;
    // what must be released after the waits (the network managers) calls it first. Running it again does
    // nothing more.
    static void endWaits();
    static bool hasEnded();

    // One coroutine waiting, listed while it waits (for EndingWait).
    struct Waiting
    {
        std::coroutine_handle<> coroutine;
        Waiting *previous = nullptr;
        Waiting *next = nullptr;
        bool listed = false;
    };
    static void enter(Waiting &waiting);
    static void leave(Waiting &waiting);
};

// An awaiter that the program's end resumes as well as `Inner`, an awaiter whose destruction takes its own
// resumption with it (`QCoroSignal` disconnects), so that a wait ended at exit is never resumed again. The
// functions above make one; an awaiter of our own is wrapped in it.
template <typename Inner> class EndingWait
{
public:
    explicit EndingWait(Inner &&inner)
        : m_inner(std::move(inner))
    {
    }
    // g++ moves an awaiter into the coroutine's frame before the wait begins, so a move never meets a listed
    // wait.
    EndingWait(EndingWait &&other) noexcept
        : m_inner(std::move(other.m_inner))
    {
        Q_ASSERT(!other.m_waiting.listed);
    }
    EndingWait(const EndingWait &) = delete;
    EndingWait &operator=(const EndingWait &) = delete;
    EndingWait &operator=(EndingWait &&) = delete;
    ~EndingWait() { EndsAtExit::leave(m_waiting); }

    bool await_ready() { return EndsAtExit::hasEnded() || m_inner.await_ready(); }

    void await_suspend(std::coroutine_handle<> coroutine)
    {
        m_waiting.coroutine = coroutine;
        EndsAtExit::enter(m_waiting);
        m_inner.await_suspend(coroutine);
    }

    auto await_resume()
    {
        EndsAtExit::leave(m_waiting);
        if (EndsAtExit::hasEnded())
            throw EndsAtExit::Ended();
        return m_inner.await_resume();
    }

private:
    Inner m_inner;
    EndsAtExit::Waiting m_waiting;
};

template <typename T, typename Signal>
auto EndsAtExit::signal(T *object, Signal signal, std::chrono::milliseconds timeout)
{
    using Inner = QCoro::detail::QCoroSignal<T, Signal>;
    return EndingWait<Inner>(Inner(object, std::move(signal), timeout));
}

// The wait of EndsAtExit::finished for a future: resumed from its watcher's report that the future has finished,
// on the turn of the event loop that brings it, as QCoro's own wait for a future is.
template <typename T> class FutureFinish
{
public:
    explicit FutureFinish(QFuture<T> future)
        : m_future(std::move(future))
    {
    }
    FutureFinish(FutureFinish &&other) noexcept
        : m_future(std::move(other.m_future)),
          m_watcher(std::exchange(other.m_watcher, nullptr))
    {
    }
    FutureFinish(const FutureFinish &) = delete;
    FutureFinish &operator=(const FutureFinish &) = delete;
    FutureFinish &operator=(FutureFinish &&) = delete;
    // Later: the wait may end inside the watcher's own report.
    ~FutureFinish()
    {
        if (!m_watcher)
            return;
        m_watcher->disconnect();
        m_watcher->deleteLater();
    }

    bool await_ready() const { return m_future.isFinished() || m_future.isCanceled(); }

    void await_suspend(std::coroutine_handle<> coroutine)
    {
        m_watcher = new QFutureWatcher<T>;
        QObject::connect(m_watcher, &QFutureWatcherBase::finished, m_watcher, [coroutine] { coroutine.resume(); });
        m_watcher->setFuture(m_future);
    }

    void await_resume() const {}

private:
    QFuture<T> m_future;
    QFutureWatcher<T> *m_watcher = nullptr;
};

template <typename T> auto EndsAtExit::finished(QFuture<T> future)
{
    return EndingWait<FutureFinish<T>>(FutureFinish<T>(std::move(future)));
}
