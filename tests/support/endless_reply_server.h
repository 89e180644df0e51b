#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A loopback HTTP server on a thread of its own that answers every request, whatever its path, with a
// chunked JSON reply without a length that never ends (an object whose `data` is an array of numbers),
// written as fast as the client takes it: a sender that the test's event loop cannot slow down, as a
// fast peer on another machine is not slowed by the client's window. It stops writing when the client
// goes, or once it has sent `cap` bytes of body, so that a client without a bound costs the test no
// more than that; the connection then stays open and silent.
class EndlessReplyServer
{
public:
    explicit EndlessReplyServer(qint64 cap);
    ~EndlessReplyServer();

    bool listen();
    // "http://127.0.0.1:<port>"
    QString origin() const;
    QUrl url(const QString &path) const;
    // Body bytes the kernel took from the server, over all connections.
    qint64 bodyBytesSent() const { return m_sent.load(); }

    // Holds the calling thread, as a window busy with other work would be held, until the server can
    // write no more (nothing it wrote was taken for `quiet`), or has sent its cap. False when neither
    // happened within `limit`.
    bool holdUntilBlockedOrCapped(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

private:
    void serve();
    void answer(class QTcpSocket &socket);
    void progressed(qint64 sent);

    const qint64 m_cap;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_port{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_lastProgress;
    bool m_listening = false;
};
