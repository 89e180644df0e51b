#include "core/network/network_utils.h"

#include "core/network/connect_tunnel.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QString>

QNetworkAccessManager *NetworkUtils::createIpv4FirstHttpClient(QObject *parent)
{
    return createIpv4FirstHttpClient(ConnectTunnel::shared(), parent);
}

QNetworkAccessManager *NetworkUtils::createIpv4FirstHttpClient(ConnectTunnel &tunnel, QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    tunnel.listen();
    manager->setProxy(tunnel.proxy());
    return manager;
}

QNetworkProxy NetworkUtils::ipv4FirstProxy()
{
    ConnectTunnel &tunnel = ConnectTunnel::shared();
    tunnel.listen();
    return tunnel.proxy();
}

bool NetworkUtils::isLoopbackHost(const QString &host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
