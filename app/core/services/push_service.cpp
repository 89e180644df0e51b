/*
 * Keeps one web socket open by chaining a token read, an address build and an asynchronous open,
 * and turns a loss into a timed retry. start(), connectIfIdle() and the retry timer meet in
 * connectChannel(), which goes on to openSocket(); the socket's signals then lead to
 * onHandshakeDone(), onText() or scheduleReconnect(). m_stopped, m_socket and m_readingToken
 * decide whether an attempt may begin, and are looked at again after the token read. A socket is
 * given up either by a cut or by a closing handshake, and both ways first detach its signals from
 * this object.
 */
#include "core/services/push_service.h"

#include "core/config/app_config.h"
#include "core/network/json_parser.h"
#include "core/network/network_utils.h"
#include "core/utils/clock.h"
#include "core/utils/diagnostics.h"
#include "core/utils/storage_utils.h"

#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QWebSocket>

namespace {

// A socket that is closed politely gets this long for the closing handshake before it is cut.
constexpr std::chrono::seconds kCloseGrace{3};

QSslConfiguration tlsConfiguration()
{
    // This is a copy: the extra certificates join the default ones for this socket, while Qt's
    // default configuration stays unchanged.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> extra = AppConfig::current().extraCaCertificates();
    if (!extra.isEmpty())
        tls.addCaCertificates(extra);
    return tls;
}

} // namespace

PushService &PushService::instance()
{
    // The object is not deleted at exit, so its timer and socket are not torn down after the
    // application object has gone.
    static auto *service = new PushService;
    return *service;
}

PushService::PushService(QObject *parent) : PushService(Options{}, parent) {}

PushService::PushService(Options options, QObject *parent) : QObject(parent), m_options(options)
{
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { connectChannel(); });
}

PushService::~PushService()
{
    dropSocket();
}

bool PushService::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

int PushService::backoffSeconds(int attempts)
{
    // The shift gives 1, 2, 4, 8, 16 and 32 for 0 to 5 attempts; 6 would give 64, above the cap.
    // Returning here also keeps a large count from shifting past the width of an int.
    if (attempts >= 6)
        return maxBackoffSeconds;
    return qBound(1, 1 << qMax(0, attempts), maxBackoffSeconds);
}

std::optional<QUrl> PushService::endpoint(const QString &origin, const QString &token)
{
    const QUrl base(origin);
    const QString scheme = base.scheme().toLower();
    const bool allowed = scheme == QLatin1String("wss")
                         || (scheme == QLatin1String("ws") && NetworkUtils::isLoopbackHost(base.host()));
    if (!base.isValid() || base.host().isEmpty() || !allowed)
        return std::nullopt;
    QString text = base.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // Encoding keeps characters of the token from being read as query syntax: "a+b&c" goes out as
    // "a%2Bb%26c".
    text += QStringLiteral("/wss?token=") + QString::fromLatin1(QUrl::toPercentEncoding(token));
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

QCoro::Task<> PushService::start()
{
    // Cleared before the early return, so that an attempt still reading its token finds the
    // channel running when it resumes.
    m_stopped = false;
    if (m_socket || m_readingToken)
        co_return;
    m_reconnectTimer.stop();
    m_attempts = 0;
    co_await connectChannel();
}

void PushService::stop()
{
    m_stopped = true;
    m_reconnectTimer.stop();
    closeSocket();
}

QCoro::Task<> PushService::connectIfIdle()
{
    // A retry that is already waiting keeps its back-off here, whereas start() cancels it and
    // connects at once.
    if (m_stopped || m_socket || m_readingToken || m_reconnectTimer.isActive())
        co_return;
    m_attempts = 0;
    co_await connectChannel();
}

void PushService::disconnectUser()
{
    m_reconnectTimer.stop();
    closeSocket();
}

void PushService::holdUntil(QDeadlineTimer deadline)
{
    m_hold = deadline;
}

QCoro::Task<> PushService::connectChannel()
{
    if (m_stopped || m_socket || m_readingToken)
        co_return;
    if (!m_hold.hasExpired()) {
        // Rounded up, so that 2.3 ms left become 3: rounded down, the timer could fire while the
        // hold still lasts. Its timeout comes back into this method.
        m_reconnectTimer.start(std::chrono::ceil<std::chrono::milliseconds>(m_hold.remainingTimeAsDuration()));
        co_return;
    }
    m_readingToken = true;
    // The service may be destroyed while the read is suspended, so no member may be touched before
    // the guard is tested.
    QPointer guard(this);
    const std::optional<QString> token = co_await StorageUtils::getToken();
    if (!guard)
        co_return;
    m_readingToken = false;
    // A stop() and start() while the token was read leave this connection to go on.
    if (m_stopped || m_socket)
        co_return;
    if (!token || token->isEmpty()) {
        qCDebug(lcDiag) << "[Push] not signed in; the channel waits for the next start";
        co_return;
    }
    const std::optional<QUrl> url = endpoint(AppConfig::current().pushChannelOrigin(), *token);
    if (!url) {
        qCWarning(lcDiag) << "[Push] the configured origin is not a secure web socket; not connecting";
        co_return;
    }
    openSocket(*url);
}

void PushService::openSocket(const QUrl &url)
{
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    socket->setProxy(NetworkUtils::ipv4FirstProxy());
    if (url.scheme() == QLatin1String("wss"))
        socket->setSslConfiguration(tlsConfiguration());
    // Qt keeps a frame of any size in memory until it is whole; one a message could never need ends
    // the connection when its header arrives.
    socket->setMaxAllowedIncomingFrameSize(maxMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(maxMessageBytes);
    connect(socket, &QWebSocket::connected, this, &PushService::onHandshakeDone);
    connect(socket, &QWebSocket::textMessageReceived, this, &PushService::onText);
    // One failure can raise both signals. Comparing with m_socket ignores a socket already given
    // up, so a loss counts once.
    const auto lost = [this, socket] {
        if (socket == m_socket)
            scheduleReconnect();
    };
    connect(socket, &QWebSocket::disconnected, this, lost);
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, lost);
    socket->open(QNetworkRequest(url));
}

void PushService::onHandshakeDone()
{
    m_connectedAt = Clock::nowMsecs();
    qCDebug(lcDiag) << "[Push] connected";
    emit connected();
}

// Only text frames that hold a JSON object count; binary frames are not even listened to.
void PushService::onText(const QString &text)
{
    const std::expected<QJsonValue, QString> json = JsonParser::parse(text);
    if (!json || !json->isObject())
        return;
    emit events(json->toObject());
}

// With 3 attempts counted, a loss 5 seconds after the handshake waits 8 back-off seconds; under
// the default options, a loss after 45 seconds waits 1.
void PushService::scheduleReconnect()
{
    // Only a connection that lasted starts the waits again: a handshake alone proves nothing.
    if (m_connectedAt && Clock::nowMsecs() - *m_connectedAt >= m_options.stableAfter.count())
        m_attempts = 0;
    dropSocket();
    if (m_stopped || m_reconnectTimer.isActive())
        return;
    const int seconds = backoffSeconds(m_attempts);
    ++m_attempts;
    m_reconnectTimer.start(m_options.backoffSecond * seconds);
    qCDebug(lcDiag) << "[Push] connection lost; trying again in" << seconds << "s";
    emit reconnectScheduled(seconds);
}

// A lost connection is cut at once, so that it can never live on beside its successor.
void PushService::dropSocket()
{
    QWebSocket *socket = m_socket.data();
    m_socket = nullptr;
    m_connectedAt.reset();
    if (!socket)
        return;
    // Detached before abort(), which can emit disconnected at once and would lead back into the
    // reconnect. Deletion is deferred because this may run inside one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

// A connection the user's side ends says goodbye first, but never waits long for the answer.
void PushService::closeSocket()
{
    QWebSocket *socket = m_socket.data();
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        dropSocket();
        return;
    }
    m_socket = nullptr;
    m_connectedAt.reset();
    socket->disconnect(this);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is the timer's context, so the call lapses if the handshake finishes and the
    // socket is deleted first.
    QTimer::singleShot(kCloseGrace, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->close();
}
