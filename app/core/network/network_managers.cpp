#include "core/network/network_managers.h"

#include "core/network/network_utils.h"
#include "core/utils/ends_at_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <utility>

namespace {

QList<QPointer<QNetworkAccessManager>> &liveManagers()
{
    static QList<QPointer<QNetworkAccessManager>> managers;
    return managers;
}

// The requests still under way when the application object goes, apart from their managers.
QObject &unfinishedRequests()
{
    static auto *requests = new QObject;
    return *requests;
}

// A request still under way is left as it stands, unfinished, for the rest of the process: what waited for it has
// ended already (EndsAtExit), and aborting it would only report to nobody. Nothing is delivered to it any more
// either: its manager's thread hands some steps (a TLS session established, a certificate or a password asked for)
// to the reply and waits until the window's thread has taken them, which no event loop does now; dropping such a
// call lets that thread go on and end.
void dropCallsTo(const QList<QPointer<QNetworkReply>> &kept)
{
    for (const QPointer<QNetworkReply> &reply : kept) {
        if (reply)
            QCoreApplication::removePostedEvents(reply, QEvent::MetaCall);
    }
}

// Deleting a manager deletes its replies and waits (five seconds at most) for its thread to end.
void releaseLiveManagers()
{
    // First every wait ends, so that a reply its coroutine owned goes while its manager still runs.
    EndsAtExit::endWaits();
    const QList<QPointer<QNetworkAccessManager>> managers = std::exchange(liveManagers(), {});
    QList<QPointer<QNetworkReply>> kept;
    for (const QPointer<QNetworkAccessManager> &manager : managers) {
        if (!manager)
            continue;
        for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
            if (reply->isFinished())
                continue;
            reply->setParent(&unfinishedRequests());
            kept.append(reply);
        }
        dropCallsTo(kept);
        delete manager.data();
    }
    // A call one of the threads made before it saw that it was to end: it goes on from it and ends.
    dropCallsTo(kept);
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
