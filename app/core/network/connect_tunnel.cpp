/*
 * Listens on a loopback port and starts a TunnelSession for each client that connects. The tunnel
 * holds what its sessions share: the expected credential, the policy on hosts and ports, the
 * connector, and the latest failure for each endpoint. proxy() packs the port and the credential
 * for the network classes, so listen() has to succeed before it is called.
 */
#include "core/network/connect_tunnel.h"

#include "core/config/app_config.h"
#include "core/network/system_host_resolver.h"
#include "core/network/tunnel_session.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Two characters come out for each byte, so the 24 bytes of the password make 48 hex digits.
QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(data.begin(), data.end());
    return QString::fromLatin1(data.toHex());
}

// Host names ignore case, so recordOutcome() and lastFailure() meet on the same key however the
// host is spelled.
QString failureKey(const QString &host, quint16 port)
{
    return host.toLower() + u':' + QString::number(port);
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Equal lengths are also what lets the loop index both arrays by the size of one.
    if (a.size() != b.size())
        return false;
    // Differing bits are gathered from every byte; the result stays 0 only when all bytes match.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool sameEndpoint(const QString &origin, const QString &host, quint16 port)
{
    const QUrl url(origin);
    const QString scheme = url.scheme().toLower();
    const int defaultPort = (scheme == QStringLiteral("http") || scheme == QStringLiteral("ws")) ? 80 : 443;
    return !url.host().isEmpty() && host.compare(url.host(), Qt::CaseInsensitive) == 0
        && port == url.port(defaultPort);
}

// The journal server and its push channel, as configured for this run.
bool isConfiguredServer(const QString &host, quint16 port)
{
    const AppConfig &config = AppConfig::current();
    return sameEndpoint(config.serverOrigin, host, port)
        || sameEndpoint(config.pushChannelOrigin(), host, port);
}

} // namespace

ConnectTunnel::ConnectTunnel(std::shared_ptr<HostResolver> resolver, HostPolicy allowed, QObject *parent)
    : QObject(parent),
      m_server(new QTcpServer(this)),
      m_connector(std::move(resolver)),
      m_allowed(std::move(allowed)),
      m_user(QStringLiteral("vornic")),
      m_password(randomHex(24))
{
    // The whole header value a client has to send, built from the same user and password that
    // proxy() hands out.
    m_expectedAuthorization = "Basic " + (m_user + u':' + m_password).toUtf8().toBase64();
    connect(m_server, &QTcpServer::newConnection, this, &ConnectTunnel::acceptConnections);
}

ConnectTunnel::~ConnectTunnel() = default;

ConnectTunnel &ConnectTunnel::shared()
{
    // Created and set listening once, on first use, and never deleted, so it is not torn down
    // among the static objects at exit.
    static ConnectTunnel *tunnel = [] {
        auto *created = new ConnectTunnel(std::make_shared<SystemHostResolver>(), isConfiguredServer);
        created->listen();
        return created;
    }();
    return *tunnel;
}

bool ConnectTunnel::listen()
{
    // Port 0 lets the system pick a free port, which port() then reports; a repeated call keeps
    // the port already in use.
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 ConnectTunnel::port() const
{
    return m_server->serverPort();
}

QNetworkProxy ConnectTunnel::proxy() const
{
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port(), m_user, m_password);
    // Name look-up on the proxy's side: without it Qt resolves the host itself, picks the address
    // family, and sends CONNECT with an address, which would bypass the IPv4-first order.
    proxy.setCapabilities(QNetworkProxy::TunnelingCapability | QNetworkProxy::HostNameLookupCapability);
    return proxy;
}

QString ConnectTunnel::lastFailure(const QString &host, quint16 port) const
{
    return m_failures.value(failureKey(host, port));
}

bool ConnectTunnel::accepts(const QByteArray &proxyAuthorization) const
{
    return sameBytes(proxyAuthorization.trimmed(), m_expectedAuthorization);
}

bool ConnectTunnel::allows(const QString &host, quint16 port) const
{
    // With no policy set nothing is allowed; calling an empty std::function would throw.
    return m_allowed && m_allowed(host, port);
}

void ConnectTunnel::recordOutcome(const QString &host, quint16 port, const QString &failure)
{
    // An empty failure means the tunnel opened, so an older reason for this endpoint is forgotten.
    if (failure.isEmpty())
        m_failures.remove(failureKey(host, port));
    else
        m_failures.insert(failureKey(host, port), failure);
}

void ConnectTunnel::acceptConnections()
{
    // One signal can stand for several waiting clients, so the queue is emptied each time.
    while (QTcpSocket *client = m_server->nextPendingConnection())
        new TunnelSession(client, *this);
}
