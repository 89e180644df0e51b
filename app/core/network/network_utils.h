#pragma once

class ConnectTunnel;
class QNetworkAccessManager;
class QNetworkProxy;
class QObject;
class QString;

// Clients built on the IPv4-first connector, and what counts as this machine itself.
class NetworkUtils
{
public:
    // A new manager whose connections go through the tunnel (the process-wide one by default).
    // Nothing else differs from a default manager: no time-out of its own.
    static QNetworkAccessManager *createIpv4FirstHttpClient(QObject *parent = nullptr);
    static QNetworkAccessManager *createIpv4FirstHttpClient(ConnectTunnel &tunnel, QObject *parent = nullptr);

    // The proxy of the process-wide tunnel, for sockets (the push channel).
    static QNetworkProxy ipv4FirstProxy();

    // "localhost" or a loopback address (127.0.0.0/8, ::1): the only hosts that plain http or ws may
    // reach, since nothing sent there crosses a network.
    static bool isLoopbackHost(const QString &host);
};
