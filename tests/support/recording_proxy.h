#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

// Stands in for the network beyond this machine: a loopback HTTP proxy set as the application's proxy
// while it lives, so that a request to another host (Qt sends loopback ones directly) reaches it
// instead, and no test traffic ever leaves the machine. It keeps what it received and answers every
// request "502 Bad Gateway" at once.
class RecordingProxy
{
public:
    RecordingProxy() : m_previous(QNetworkProxy::applicationProxy())
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_received += socket->readAll();
                    socket->write(
                        "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        if (m_server.listen(QHostAddress::LocalHost, 0))
            QNetworkProxy::setApplicationProxy(
                QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_server.serverPort()));
    }

    ~RecordingProxy() { QNetworkProxy::setApplicationProxy(m_previous); }

    RecordingProxy(const RecordingProxy &) = delete;
    RecordingProxy &operator=(const RecordingProxy &) = delete;

    bool isListening() const { return m_server.isListening(); }
    int connectionCount() const { return m_connections; }
    const QByteArray &received() const { return m_received; }

private:
    QNetworkProxy m_previous;
    QTcpServer m_server;
    int m_connections = 0;
    QByteArray m_received;
};
