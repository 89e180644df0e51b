/*
 * Runs a web-socket server on the loopback address, keeps the open sockets in the order they
 * connected, and logs handshake URLs and text frames. listen() has to succeed before port(),
 * baseOrigin() and url() give an address a client can use. acceptConnections() enters each new
 * socket in m_open and ties its disconnection to forget(), which takes it out again and counts it.
 * The methods for the latest connection find their socket through latestOpen() and return false
 * when there is none.
 */
#include "support/fake_push_server.h"

#include "support/test_certificates.h"

#include <QWebSocket>
#include <QWebSocketServer>

FakePushServer::FakePushServer(Scheme scheme, QObject *parent)
    : QObject(parent)
    , m_scheme(scheme)
    , m_server(new QWebSocketServer(
          QStringLiteral("fake push"),
          scheme == Scheme::Wss ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode, this))
{
    connect(m_server, &QWebSocketServer::newConnection, this, &FakePushServer::acceptConnections);
}

FakePushServer::~FakePushServer()
{
    // Sockets outlive no server: close them before the server goes, without signals.
    for (const auto &socket : std::as_const(m_open)) {
        if (socket) {
            // abort() could otherwise call forget(), which would remove entries from m_open while
            // this loop walks it.
            socket->disconnect(this);
            socket->abort();
        }
    }
}

bool FakePushServer::listen(quint16 port)
{
    if (m_scheme == Scheme::Wss) {
        if (!TestCertificates::isAvailable()) {
            m_error = TestCertificates::errorString();
            return false;
        }
        // Set before the server starts to listen, so that the first client already meets the test
        // certificate.
        m_server->setSslConfiguration(TestCertificates::serverConfiguration());
    }
    if (m_server->listen(QHostAddress::LocalHost, port))
        return true;
    m_error = m_server->errorString();
    return false;
}

bool FakePushServer::isListening() const
{
    return m_server->isListening();
}

QString FakePushServer::errorString() const
{
    return m_error;
}

quint16 FakePushServer::port() const
{
    return m_server->serverPort();
}

QString FakePushServer::baseOrigin() const
{
    const auto scheme = m_scheme == Scheme::Wss ? QStringLiteral("wss") : QStringLiteral("ws");
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port());
}

QUrl FakePushServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseOrigin() + pathAndQuery);
}

int FakePushServer::connectCount() const
{
    // Counts every connection accepted so far: m_urls keeps its entry when a socket closes,
    // whereas m_open loses it.
    return m_urls.size();
}

int FakePushServer::disconnectCount() const
{
    return m_disconnects;
}

int FakePushServer::openConnectionCount() const
{
    return m_open.size();
}

QList<QUrl> FakePushServer::connectionUrls() const
{
    return m_urls;
}

QUrl FakePushServer::latestConnectionUrl() const
{
    return m_urls.isEmpty() ? QUrl() : m_urls.last();
}

QStringList FakePushServer::receivedMessages() const
{
    return m_received;
}

void FakePushServer::sendToAll(const QString &text)
{
    for (const auto &socket : std::as_const(m_open)) {
        if (socket)
            socket->sendTextMessage(text);
    }
}

bool FakePushServer::sendToLatest(const QString &text)
{
    auto *socket = latestOpen();
    if (!socket)
        return false;
    socket->sendTextMessage(text);
    return true;
}

bool FakePushServer::sendToLatest(const QString &text, quint64 frameBytes)
{
    auto *socket = latestOpen();
    if (!socket)
        return false;
    // The frame size belongs to the socket, so it is put back for later messages. With frameBytes
    // 4, a 10-byte text leaves as frames of 4, 4 and 2 bytes.
    const quint64 usual = socket->outgoingFrameSize();
    socket->setOutgoingFrameSize(frameBytes);
    socket->sendTextMessage(text);
    socket->setOutgoingFrameSize(usual);
    return true;
}

bool FakePushServer::sendBinaryToLatest(const QByteArray &bytes)
{
    auto *socket = latestOpen();
    if (!socket)
        return false;
    socket->sendBinaryMessage(bytes);
    return true;
}

void FakePushServer::dropAll()
{
    // abort() may report the disconnection at once, which edits m_open.
    const auto open = m_open;
    for (const auto &socket : open) {
        if (socket)
            socket->abort();
    }
}

bool FakePushServer::dropLatest()
{
    auto *socket = latestOpen();
    if (!socket)
        return false;
    socket->abort();
    return true;
}

bool FakePushServer::closeLatest()
{
    auto *socket = latestOpen();
    if (!socket)
        return false;
    // The socket stays in m_open until its disconnected signal arrives, so the counts may change
    // only after this returns.
    socket->close();
    return true;
}

void FakePushServer::acceptConnections()
{
    while (auto *socket = m_server->nextPendingConnection()) {
        // Ownership passes to this object; forget() frees the socket earlier when it disconnects.
        socket->setParent(this);
        m_open.append(socket);
        m_urls.append(socket->requestUrl());
        connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            m_received.append(text);
            emit messageReceived(text);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { forget(socket); });
        // Emitted last, so a slot already finds the connection in the lists and can send to it.
        emit clientConnected(socket->requestUrl());
    }
}

void FakePushServer::forget(QWebSocket *socket)
{
    // A socket no longer in the list is ignored, which keeps one connection from being counted
    // twice.
    if (!m_open.removeOne(socket))
        return;
    ++m_disconnects;
    // This runs inside the socket's own signal, so deletion has to wait for the event loop.
    socket->deleteLater();
    emit clientDisconnected();
}

QWebSocket *FakePushServer::latestOpen() const
{
    // Searches from the newest back. If A, B and C connected and C has gone, B is the latest.
    for (auto it = m_open.crbegin(); it != m_open.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}
