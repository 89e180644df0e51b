/*
 * Resolves a host name with Qt's asynchronous lookup, turning its callback into a signal that a
 * coroutine can wait for.
 */
#include "core/network/system_host_resolver.h"

#include "core/utils/ends_at_exit.h"

#include <QHostInfo>
#include <QObject>

#include <memory>

namespace {

class PendingLookup : public QObject
{
    Q_OBJECT
public:
    QHostInfo info;

signals:
    void done();
};

} // namespace

QCoro::Task<HostResolver::Lookup> SystemHostResolver::lookup(QString host)
{
    auto pending = std::make_shared<PendingLookup>();
    // With the object as context, Qt drops the callback once it has gone, so the raw pointer is
    // not used afterwards.
    QHostInfo::lookupHost(host, pending.get(), [pending = pending.get()](const QHostInfo &info) {
        pending->info = info;
        emit pending->done();
    });
    co_await EndsAtExit::signal(pending.get(), &PendingLookup::done);
    Lookup result;
    // An unknown name is no error here: it gives an empty address list.
    if (pending->info.error() != QHostInfo::NoError && pending->info.error() != QHostInfo::HostNotFound)
        result.error = pending->info.errorString();
    else
        result.addresses = pending->info.addresses();
    co_return result;
}

#include "system_host_resolver.moc"
