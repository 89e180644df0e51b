#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWebSocket;
class QWebSocketServer;

// A loopback web-socket server standing in for the push channel (ws or wss with the
// TestCertificates). Records every connection with the URL of its handshake request.
class FakePushServer : public QObject
{
    Q_OBJECT

public:
    enum class Scheme { Ws, Wss };

    explicit FakePushServer(Scheme scheme = Scheme::Wss, QObject *parent = nullptr);
    ~FakePushServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    bool isListening() const;
    QString errorString() const;
    quint16 port() const;
    // "wss://127.0.0.1:PORT" or "ws://127.0.0.1:PORT".
    QString baseOrigin() const;
    // baseOrigin() followed by pathAndQuery ("/wss?token=abc").
    QUrl url(const QString &pathAndQuery) const;

    int connectCount() const;
    int disconnectCount() const;
    int openConnectionCount() const;
    // The handshake URLs of all connections so far, oldest first (path and query as sent).
    QList<QUrl> connectionUrls() const;
    QUrl latestConnectionUrl() const;
    // Text frames the clients sent, in arrival order.
    QStringList receivedMessages() const;

    void sendToAll(const QString &text);
    // False when no connection is open.
    bool sendToLatest(const QString &text);
    // The text as one message cut into frames of at most `frameBytes` (one frame when it fits).
    bool sendToLatest(const QString &text, quint64 frameBytes);
    bool sendBinaryToLatest(const QByteArray &bytes);
    // Cuts connections without a closing handshake, as a lost network would.
    void dropAll();
    bool dropLatest();
    // Ends the latest connection with a closing handshake, as a server that hangs up would.
    bool closeLatest();

signals:
    void clientConnected(const QUrl &requestUrl);
    void clientDisconnected();
    void messageReceived(const QString &text);

private:
    void acceptConnections();
    void forget(QWebSocket *socket);
    QWebSocket *latestOpen() const;

    Scheme m_scheme;
    QWebSocketServer *m_server;
    QString m_error;
    QList<QPointer<QWebSocket>> m_open;
    QList<QUrl> m_urls;
    QStringList m_received;
    int m_disconnects = 0;
};
