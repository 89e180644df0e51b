#include "core/network/shared_http_client.h"

#include <QNetworkAccessManager>

namespace {
QNetworkAccessManager *&client()
{
    static QNetworkAccessManager *manager = nullptr;
    return manager;
}
} // namespace

void SharedHttpClient::initClient()
{
    if (!client())
        client() = new QNetworkAccessManager;
}

QNetworkAccessManager &SharedHttpClient::instance()
{
    initClient();
    return *client();
}
