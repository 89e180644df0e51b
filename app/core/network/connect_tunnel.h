#pragma once

#include "core/network/ipv4_first_connector.h"

#include <QHash>
#include <QNetworkProxy>
#include <QObject>

#include <functional>
#include <memory>

class QTcpServer;

// The IPv4-first connector offered to QNetworkAccessManager and QWebSocket, which take no
// connection factory: an HTTP CONNECT tunnel on 127.0.0.1, used as their proxy. For each CONNECT
// it connects through Ipv4FirstConnector and then only relays bytes, so TLS stays end to end and
// the real host name serves for SNI, the certificate check and the Host header.
//
// Only this process may use it: it listens on loopback only, asks for a credential made afresh
// for every run, and tunnels only to the hosts and ports its policy allows.
class ConnectTunnel : public QObject
{
public:
    using HostPolicy = std::function<bool(const QString &host, quint16 port)>;

    ConnectTunnel(std::shared_ptr<HostResolver> resolver, HostPolicy allowed, QObject *parent = nullptr);
    ~ConnectTunnel() override;

    // The process-wide tunnel: system resolver; only the journal server's and the push channel's
    // host and port, as configured.
    static ConnectTunnel &shared();

    bool listen();
    quint16 port() const;
    // The proxy to give a manager or a socket, credential included.
    QNetworkProxy proxy() const;

    // Why the latest tunnel to host:port could not be opened; empty after a success.
    QString lastFailure(const QString &host, quint16 port) const;

    // For the sessions of this tunnel.
    bool accepts(const QByteArray &proxyAuthorization) const;
    bool allows(const QString &host, quint16 port) const;
    const Ipv4FirstConnector &connector() const { return m_connector; }
    void recordOutcome(const QString &host, quint16 port, const QString &failure);

private:
    void acceptConnections();

    QTcpServer *m_server;
    Ipv4FirstConnector m_connector;
    HostPolicy m_allowed;
    QString m_user;
    QString m_password;
    QByteArray m_expectedAuthorization;
    QHash<QString, QString> m_failures;
};
