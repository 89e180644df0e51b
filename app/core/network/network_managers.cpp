#include "core/network/network_managers.h"

#include "core/network/network_utils.h"

#include <QCoreApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>

#include <utility>

namespace {

QList<QPointer<QNetworkAccessManager>> &liveManagers()
{
    static QList<QPointer<QNetworkAccessManager>> managers;
    return managers;
}

// Deleting a manager deletes its replies and waits for its thread to end.
void releaseLiveManagers()
{
    const QList<QPointer<QNetworkAccessManager>> managers = std::exchange(liveManagers(), {});
    for (const QPointer<QNetworkAccessManager> &manager : managers)
        delete manager.data();
}

QNetworkAccessManager *releasedWithTheApplication(QNetworkAccessManager *manager)
{
    // While the application object still exists: its network threads need it to close down.
    static const bool releaseRegistered = [] {
        qAddPostRoutine(releaseLiveManagers);
        return true;
    }();
    Q_UNUSED(releaseRegistered);
    liveManagers().removeAll(nullptr);
    liveManagers().append(manager);
    return manager;
}

} // namespace

QNetworkAccessManager &NetworkManagers::journal()
{
    static QNetworkAccessManager *manager = releasedWithTheApplication(NetworkUtils::createIpv4FirstHttpClient());
    return *manager;
}

QNetworkAccessManager &NetworkManagers::pictures()
{
    static QNetworkAccessManager *manager = releasedWithTheApplication(new QNetworkAccessManager);
    return *manager;
}

QNetworkAccessManager &NetworkManagers::downloads()
{
    static QNetworkAccessManager *manager = releasedWithTheApplication(new QNetworkAccessManager);
    return *manager;
}

std::shared_ptr<QNetworkAccessManager> NetworkManagers::make()
{
    const QPointer<QNetworkAccessManager> manager = releasedWithTheApplication(new QNetworkAccessManager);
    return std::shared_ptr<QNetworkAccessManager>(manager.data(), [manager](QNetworkAccessManager *) {
        if (manager)
            manager->deleteLater();
    });
}
