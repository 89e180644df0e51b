/*
 * Drives one proxy connection through signals rather than a loop. Bytes gather in readHead until
 * the blank line, handleHead answers with an error or starts the open coroutine, and relay then
 * wires both sockets to pass. An error reply and a closed peer end alike: the disconnected signal
 * reaches closeOther, and finishIfClosed deletes the session once neither socket is in use.
 */
#include "core/network/tunnel_session.h"

#include "core/network/connect_tunnel.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

constexpr qsizetype kMaxHeadSize = 8 * 1024;
constexpr std::chrono::seconds kHeadTimeout{30};
// What the relay holds for each side: a peer that sends faster than the other side takes is held back
// by its own socket, rather than piling up here.
constexpr qint64 kRelayBuffer = 1024 * 1024;

// The first header of that name wins; an absent one gives an empty value. Trimming also drops the
// CR left by splitting at LF.
QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

TunnelSession::TunnelSession(QTcpSocket *client, ConnectTunnel &tunnel)
    : QObject(&tunnel),
      m_tunnel(tunnel),
      m_client(client)
{
    client->setParent(this);
    connect(client, &QTcpSocket::readyRead, this, &TunnelSession::readHead);
    connect(client, &QTcpSocket::disconnected, this, [this] { closeOther(m_client); });
    QTimer::singleShot(kHeadTimeout, this, [this] {
        if (!m_headDone && m_client)
            m_client->abort();
    });
}

void TunnelSession::readHead()
{
    // The readyRead connection stays after the head is done. Later bytes must be left in the
    // socket, where pass picks them up.
    if (m_headDone)
        return;
    m_head += m_client->readAll();
    const qsizetype end = m_head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_head.size() > kMaxHeadSize)
            refuse("HTTP/1.1 431 Request Header Fields Too Large");
        return;
    }
    m_headDone = true;
    // The head is not needed once read; its buffer would otherwise stay as long as the connection.
    const QByteArray received = std::exchange(m_head, QByteArray());
    // For "CONNECT a:443 HTTP/1.1" the blank line is found at 22, so the rest starts at 26:
    // whatever the client sent without waiting for the answer.
    handleHead(received.left(end), received.mid(end + 4));
}

void TunnelSession::handleHead(const QByteArray &head, QByteArray rest)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "CONNECT") {
        refuse("HTTP/1.1 405 Method Not Allowed");
        return;
    }
    if (!m_tunnel.accepts(headerValue(lines, "Proxy-Authorization"))) {
        refuse("HTTP/1.1 407 Proxy Authentication Required",
               "Proxy-Authenticate: Basic realm=\"vornic\"\r\n");
        return;
    }
    // The leading slashes make QUrl read host:port as an authority, not as a scheme and path. A
    // missing port comes back as -1 and is refused below.
    const QUrl target(QStringLiteral("//") + QString::fromLatin1(requestLine[1]));
    const int port = target.port();
    if (!target.isValid() || target.host().isEmpty() || port <= 0 || !m_tunnel.allows(target.host(), port)) {
        refuse("HTTP/1.1 403 Forbidden");
        return;
    }
    open(target.host(), static_cast<quint16>(port), std::move(rest));
}

QCoro::Task<> TunnelSession::open(QString host, quint16 port, QByteArray rest)
{
    // The session can be deleted while the connection is being made. After the await no member may
    // be touched before the guard is checked, and a socket that arrives too late is deleted here.
    QPointer<TunnelSession> guard(this);
    ConnectTunnel *tunnel = &m_tunnel;
    const Ipv4FirstConnector::Connection connection = co_await tunnel->connector().connect(host, port);
    if (!guard) {
        delete connection.socket;
        co_return;
    }
    m_tunnel.recordOutcome(host, port, connection.error);
    if (!connection.socket) {
        refuse("HTTP/1.1 502 Bad Gateway");
        co_return;
    }
    m_upstream = connection.socket;
    m_upstream->setParent(this);
    if (!m_client) {
        m_upstream->disconnectFromHost();
        finishIfClosed();
        co_return;
    }
    // The 200 line must precede all upstream bytes, and the early client bytes all later ones, so
    // both are written before relay starts.
    m_client->write("HTTP/1.1 200 Connection established\r\n\r\n");
    if (!rest.isEmpty())
        m_upstream->write(rest);
    relay();
}

void TunnelSession::refuse(const QByteArray &statusLine, const QByteArray &extraHeaders)
{
    if (!m_client)
        return;
    m_client->write(statusLine + "\r\n" + extraHeaders + "Connection: close\r\nContent-Length: 0\r\n\r\n");
    m_client->disconnectFromHost();
}

void TunnelSession::relay()
{
    m_client->setReadBufferSize(kRelayBuffer);
    m_upstream->setReadBufferSize(kRelayBuffer);
    // Each direction has two triggers: new data at its source and room at its target. pass stops
    // at a full target, and without bytesWritten the buffered rest could wait for a readyRead that
    // never comes.
    const auto toUpstream = [this] { pass(m_client, m_upstream); };
    const auto toClient = [this] { pass(m_upstream, m_client); };
    connect(m_client, &QTcpSocket::readyRead, this, toUpstream);
    connect(m_upstream, &QTcpSocket::bytesWritten, this, toUpstream);
    connect(m_upstream, &QTcpSocket::readyRead, this, toClient);
    connect(m_client, &QTcpSocket::bytesWritten, this, toClient);
    connect(m_upstream, &QTcpSocket::disconnected, this, [this] { closeOther(m_upstream); });
    // Bytes that arrived before the relay was wired.
    toUpstream();
}

// Moves what `from` has read to `to` while `to` has less than a buffer's worth left to write; the
// rest waits in `from`, which stops reading its socket while its buffer is full.
void TunnelSession::pass(QTcpSocket *from, QTcpSocket *to)
{
    if (!from || !to)
        return;
    while (from->bytesAvailable() > 0 && to->bytesToWrite() < kRelayBuffer)
        to->write(from->read(kRelayBuffer - to->bytesToWrite()));
}

void TunnelSession::closeOther(QTcpSocket *closed)
{
    QTcpSocket *other = closed == m_client ? m_upstream.get() : m_client.get();
    if (closed && other && other->state() == QAbstractSocket::ConnectedState) {
        // What the closed side still holds goes out whatever kRelayBuffer says, and
        // disconnectFromHost closes only after pending writes are sent.
        if (closed->bytesAvailable() > 0)
            other->write(closed->readAll());
        other->disconnectFromHost();
    }
    finishIfClosed();
}

void TunnelSession::finishIfClosed()
{
    // A socket still sending its last bytes counts as open. The deletion is deferred because this
    // can run inside a signal of a socket the session owns.
    const auto open = [](const QPointer<QTcpSocket> &socket) {
        return socket && socket->state() != QAbstractSocket::UnconnectedState;
    };
    if (!open(m_client) && !open(m_upstream))
        deleteLater();
}
