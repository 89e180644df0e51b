#pragma once

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class QWebSocket;

// The push channel: one web socket to the journal server's push endpoint while the application is in
// the foreground. Every text frame that holds a JSON object goes out on `events`; other frames are
// dropped. A lost or failed connection is tried again after 1, 2, 4 ... seconds, at most 60, and the
// wait starts again at 1 second only after a connection that stayed up for `Options::stableAfter`: a
// server that completes the handshake and hangs up at once backs off like one that refuses. A frame
// or message larger than `maxMessageBytes` ends the connection before it is read.
//
//     connect(&PushService::instance(), &PushService::events, this, &Page::onPushMessage);
//     PushService::instance().start();   // the start-up sequence, and the window gaining focus
//     PushService::instance().stop();    // the window losing focus
//
// The address carries the login token, so it is never logged; the socket goes through the IPv4-first
// tunnel and checks the server's certificate. Only "wss" is used, plain "ws" only on loopback.
class PushService : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // How long one second of the reconnect back-off lasts; tests shorten or stretch it.
        std::chrono::milliseconds backoffSecond{1000};
        // How long a connection must have stayed up (by Clock) for its loss to start the waits again.
        std::chrono::milliseconds stableAfter{30000};
    };

    static constexpr int maxBackoffSeconds = 60;
    // The server's messages are a type and an id or two; this leaves them plenty of room.
    static constexpr quint64 maxMessageBytes = 64 * 1024;

    static PushService &instance();

    explicit PushService(QObject *parent = nullptr);
    explicit PushService(Options options, QObject *parent = nullptr);
    ~PushService() override;

    // Connects unless a connection is open or being opened. After a stop() it always ends connected:
    // a connection under way goes on, and a reconnect that waits is made at once.
    QCoro::Task<> start();
    // Closes the connection and cancels any reconnect; nothing connects until the next start().
    void stop();
    // While the channel runs without a connection (no one was signed in when it started), connects
    // with the token stored now; does nothing while stopped. For a sign-in made in the running
    // application.
    QCoro::Task<> connectIfIdle();
    // Closes the connection of a user who signed out and cancels any reconnect; a running channel
    // stays running, so that connectIfIdle() connects the next user.
    void disconnectUser();
    // No connection opens before `deadline`; a start meanwhile connects when it comes. Opening the
    // socket sets up TLS on the window's thread, so the start-up holds the channel back while the
    // first screen is made.
    void holdUntil(QDeadlineTimer deadline);

    bool isStopped() const { return m_stopped; }
    // The handshake of the current connection has completed.
    bool isConnected() const;
    bool isReconnectPending() const { return m_reconnectTimer.isActive(); }

    // The wait before a reconnect after `attempts` reconnects without a connection that stayed up.
    static int backoffSeconds(int attempts);
    // The push endpoint of `origin` for `token` (percent-encoded); none when the origin is not "wss",
    // or "ws" on loopback.
    static std::optional<QUrl> endpoint(const QString &origin, const QString &token);

signals:
    // Every JSON object received on the channel.
    void events(const QJsonObject &message);
    // A reconnect will be tried after that many back-off seconds.
    void reconnectScheduled(int seconds);
    // A handshake has completed.
    void connected();

private:
    QCoro::Task<> connectChannel();
    void openSocket(const QUrl &url);
    void onHandshakeDone();
    void onText(const QString &text);
    void scheduleReconnect();
    void dropSocket();
    void closeSocket();

    Options m_options;
    QPointer<QWebSocket> m_socket;
    QTimer m_reconnectTimer;
    QDeadlineTimer m_hold;
    int m_attempts = 0;
    // When the current connection's handshake completed (Clock milliseconds); none before that.
    std::optional<qint64> m_connectedAt;
    bool m_stopped = true;
    // The token is being read for a connection: a start() meanwhile lets that connection go on.
    bool m_readingToken = false;
};
