#include "core/network/network_managers.h"

#include "core/network/network_utils.h"

#include <QNetworkAccessManager>

QNetworkAccessManager &NetworkManagers::journal()
{
    static QNetworkAccessManager *manager = NetworkUtils::createIpv4FirstHttpClient();
    return *manager;
}

QNetworkAccessManager &NetworkManagers::pictures()
{
    static auto *manager = new QNetworkAccessManager;
    return *manager;
}

QNetworkAccessManager &NetworkManagers::downloads()
{
    static auto *manager = new QNetworkAccessManager;
    return *manager;
}
