#include "core/utils/ends_at_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace {

// The waits under way, oldest first, linked through themselves: a wait comes and goes in constant time however
// many are under way.
struct WaitingList
{
    EndsAtExit::Waiting *first = nullptr;
    EndsAtExit::Waiting *last = nullptr;
};

WaitingList &waitingList()
{
    static WaitingList list;
    return list;
}

bool &waitsEnded()
{
    static bool ended = false;
    return ended;
}

// A wait for a signal whose arguments are not wanted, a private one too (QTimer::timeout, QProcess::stateChanged):
// QCoro's wait for a signal hands a private signal's argument on as a null reference. Resumed on a later turn of
// the event loop, as QCoro's is, never inside the emission.
template <typename T, typename Signal> class SignalEmitted
{
public:
    SignalEmitted(T *object, Signal signal)
        : m_object(object),
          m_signal(signal)
    {
    }
    SignalEmitted(SignalEmitted &&other) noexcept
        : m_object(other.m_object),
          m_signal(other.m_signal)
    {
    }
    SignalEmitted(const SignalEmitted &) = delete;
    SignalEmitted &operator=(const SignalEmitted &) = delete;
    SignalEmitted &operator=(SignalEmitted &&) = delete;
    ~SignalEmitted() { QObject::disconnect(m_connection); }

    bool await_ready() const { return m_object.isNull(); }

    void await_suspend(std::coroutine_handle<> coroutine)
    {
        m_connection = QObject::connect(
            m_object.data(), m_signal, m_object.data(),
            [this, coroutine] {
                QObject::disconnect(m_connection);
                coroutine.resume();
            },
            Qt::QueuedConnection);
    }

    void await_resume() const {}

private:
    QPointer<T> m_object;
    Signal m_signal;
    QMetaObject::Connection m_connection;
};

template <typename T, typename Signal> EndingWait<SignalEmitted<T, Signal>> emitted(T *object, Signal signal)
{
    return EndingWait<SignalEmitted<T, Signal>>(SignalEmitted<T, Signal>(object, signal));
}

} // namespace

void EndsAtExit::enter(Waiting &waiting)
{
    // While the application object still exists: what the ended coroutines let go of may need it to go.
    static const bool endRegistered = [] {
        qAddPostRoutine(endWaits);
        return true;
    }();
    Q_UNUSED(endRegistered);
    WaitingList &list = waitingList();
    waiting.previous = list.last;
    waiting.next = nullptr;
    (list.last ? list.last->next : list.first) = &waiting;
    list.last = &waiting;
    waiting.listed = true;
}

void EndsAtExit::leave(Waiting &waiting)
{
    if (!waiting.listed)
        return;
    WaitingList &list = waitingList();
    (waiting.previous ? waiting.previous->next : list.first) = waiting.next;
    (waiting.next ? waiting.next->previous : list.last) = waiting.previous;
    waiting.previous = nullptr;
    waiting.next = nullptr;
    waiting.listed = false;
}

bool EndsAtExit::hasEnded()
{
    return waitsEnded();
}

void EndsAtExit::endWaits()
{
    if (waitsEnded())
        return;
    waitsEnded() = true;
    // Each resumption throws Ended into its coroutine and unwinds the coroutines above it at once; it may let
    // other waits of theirs go, never list a new one.
    while (Waiting *waiting = waitingList().first) {
        leave(*waiting);
        waiting->coroutine.resume();
    }
    // What the unwound frames handed to deleteLater (their replies, their sockets) goes now: no event loop runs
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QCoro::Task<> EndsAtExit::sleep(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await emitted(&timer, &QTimer::timeout);
}

QCoro::Task<> EndsAtExit::finished(QNetworkReply *reply)
{
    if (reply && !reply->isFinished())
        co_await signal(reply, &QNetworkReply::finished);
}

QCoro::Task<bool> EndsAtExit::started(QProcess &process)
{
    while (process.state() == QProcess::Starting)
        co_await emitted(&process, &QProcess::stateChanged);
    co_return process.state() == QProcess::Running;
}

QCoro::Task<bool> EndsAtExit::finished(QProcess &process, std::chrono::milliseconds limit)
{
    if (process.state() != QProcess::NotRunning)
        co_await signal(&process, &QProcess::finished, limit);
    co_return process.state() == QProcess::NotRunning;
}
