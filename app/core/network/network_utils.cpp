#include "core/network/network_utils.h"

#include "core/network/connect_tunnel.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QString>

#include <openssl/crypto.h>

namespace {

// OpenSSL frees its global state in an exit handler of its own, while Qt's network thread of a client still
// in use (a request on its way when the program ends holds its client) may be inside OpenSSL: a use after
// free at exit. The state is left to the end of the process instead; this runs as the library loads, before
// anything starts OpenSSL.
const bool openSslLeftUntilExit = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

} // namespace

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
