/*
 * Streams a chunked JSON body from blocking socket calls on a std::thread, one client at a time,
 * while the calling thread watches how far it gets. listen() starts the thread and sleeps until
 * serve() has published its port; the destructor raises m_stop and joins. The counts are atomics,
 * while the time of the last progress and the listening flag are guarded by m_mutex and announced
 * through m_changed.
 */
#include "support/endless_reply_server.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Also the refill mark: a chunk is queued only while less than this is unsent, so the socket's
// buffer stays below about two chunks.
constexpr qint64 kEndlessChunk = 256 * 1024;
// Bounds each blocking socket wait, so that the loops come back to test m_stop.
constexpr int kEndlessWaitMs = 20;

// One chunk of the body: a size line, that many bytes of "1," and the chunk's end.
QByteArray numbersChunk(const QByteArray &prefix)
{
    QByteArray data = prefix;
    // Without a prefix this ends at 262144 bytes, size line "40000"; the 31-byte prefix of the
    // first chunk makes it 262145, "40001".
    while (data.size() < kEndlessChunk)
        data += "1,";
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

} // namespace

EndlessReplyServer::EndlessReplyServer(qint64 cap) : m_cap(cap)
{
}

EndlessReplyServer::~EndlessReplyServer()
{
    m_stop = true;
    // Not joinable when listen() was never called; a thread still joinable at its destruction
    // would end the program.
    if (m_thread.joinable())
        m_thread.join();
}

bool EndlessReplyServer::listen()
{
    m_thread = std::thread([this] { serve(); });
    std::unique_lock lock(m_mutex);
    // The flag is raised on failure too, so this wait ends either way and the port, 0 on failure,
    // tells the outcome.
    m_changed.wait(lock, [this] { return m_listening; });
    return m_port.load() > 0;
}

QString EndlessReplyServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port.load());
}

QUrl EndlessReplyServer::url(const QString &path) const
{
    return QUrl(origin() + path);
}

bool EndlessReplyServer::holdUntilBlockedOrCapped(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // Silence counts as blocked only after a first byte was sent; before that no client may
        // have come yet.
        if (m_sent.load() >= m_cap || (m_sent.load() > 0 && now - m_lastProgress >= quiet))
            return true;
        if (now >= end)
            return false;
        m_changed.wait_for(lock, std::min(quiet, std::chrono::duration_cast<std::chrono::milliseconds>(end - now)));
    }
}

void EndlessReplyServer::serve()
{
    // Created here and not as a member, because a Qt socket has to be used on the thread it lives
    // in.
    QTcpServer server;
    const bool listening = server.listen(QHostAddress::LocalHost, 0);
    {
        std::lock_guard lock(m_mutex);
        m_port = listening ? server.serverPort() : 0;
        m_listening = true;
    }
    m_changed.notify_all();
    if (!listening)
        return;
    while (!m_stop) {
        if (!server.waitForNewConnection(kEndlessWaitMs))
            continue;
        QTcpSocket *socket = server.nextPendingConnection();
        answer(*socket);
        delete socket;
    }
}

// Reads the request's head, then writes the reply until the client goes or the cap is reached, and
// after the cap waits, silent, for the client to go.
void EndlessReplyServer::answer(QTcpSocket &socket)
{
    QByteArray head;
    while (!m_stop && !head.contains("\r\n\r\n") && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(kEndlessWaitMs))
            head += socket.readAll();
    }
    socket.write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                 "Connection: close\r\n\r\n");
    // The head is flushed first, so that bytesToWrite() below counts body alone.
    while (!m_stop && socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState)
        socket.waitForBytesWritten(kEndlessWaitMs);
    const QByteArray first = numbersChunk(R"({"code":200,"msg":"ok","data":[)");
    const QByteArray next = numbersChunk({});
    // The count goes on from earlier connections, so they share one cap.
    const qint64 before = m_sent.load();
    qint64 queued = 0;
    while (!m_stop && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.bytesToWrite() < kEndlessChunk && before + queued < m_cap) {
            const QByteArray &chunk = queued == 0 ? first : next;
            socket.write(chunk);
            queued += chunk.size();
        }
        socket.waitForBytesWritten(kEndlessWaitMs);
        // What Qt no longer buffers has gone to the kernel; the chunks' size lines and ends are
        // counted with it.
        const qint64 sent = before + queued - socket.bytesToWrite();
        if (sent != m_sent.load())
            progressed(sent);
        // With nothing left to write, waitForBytesWritten() returns at once; this wait keeps the
        // loop from spinning and notices the client leaving.
        if (socket.bytesToWrite() == 0 && before + queued >= m_cap)
            socket.waitForReadyRead(kEndlessWaitMs);
    }
}

void EndlessReplyServer::progressed(qint64 sent)
{
    {
        // Count and time change under one lock, so a waiter never pairs a new count with an old
        // time.
        std::lock_guard lock(m_mutex);
        m_sent = sent;
        m_lastProgress = std::chrono::steady_clock::now();
    }
    m_changed.notify_all();
}
