/*
 * Turns a host name into one connected TCP socket. The resolver supplies the addresses, ordered()
 * moves the IPv4 ones to the front, and connect() tries them one at a time until one connects. The
 * outcome travels in a Connection, which holds either a socket or an error text.
 */
#include "core/network/ipv4_first_connector.h"

#include "core/utils/ends_at_exit.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <utility>

Ipv4FirstConnector::Ipv4FirstConnector(std::shared_ptr<HostResolver> resolver)
    : m_resolver(std::move(resolver))
{
}

QList<QHostAddress> Ipv4FirstConnector::ordered(QList<QHostAddress> addresses)
{
    // A stable partition keeps the resolver's order inside each group: v6a, v4a, v6b, v4b becomes
    // v4a, v4b, v6a, v6b.
    std::stable_partition(addresses.begin(), addresses.end(), [](const QHostAddress &address) {
        return address.protocol() == QAbstractSocket::IPv4Protocol;
    });
    return addresses;
}

QString Ipv4FirstConnector::unreachableMessage(const QString &host)
{
    return QStringLiteral("无法连接 ") + host;
}

QCoro::Task<Ipv4FirstConnector::Connection> Ipv4FirstConnector::connect(QString host, quint16 port) const
{
    // The frame keeps its own share of the resolver, so the look-up does not depend on this object
    // outliving the wait.
    const std::shared_ptr<HostResolver> resolver = m_resolver;
    const HostResolver::Lookup lookup = co_await resolver->lookup(host);
    if (!lookup.error.isEmpty())
        co_return Connection{nullptr, lookup.error};
    if (lookup.addresses.isEmpty())
        co_return Connection{nullptr, unreachableMessage(host)};

    QString lastError;
    for (const QHostAddress &address : ordered(lookup.addresses)) {
        // Held by this frame until it is handed over: an attempt ended with the program goes with it.
        auto socket = std::make_unique<QTcpSocket>();
        socket->setProxy(QNetworkProxy::NoProxy);
        // No time limit of our own: the system's connect time-out applies.
        socket->connectToHost(address, port);
        // stateChanged also fires for the steps in between, such as connecting, so the state is
        // read again after each signal.
        while (socket->state() != QAbstractSocket::ConnectedState
               && socket->state() != QAbstractSocket::UnconnectedState)
            co_await EndsAtExit::signal(socket.get(), &QAbstractSocket::stateChanged);
        if (socket->state() == QAbstractSocket::ConnectedState)
            co_return Connection{socket.release(), {}};
        lastError = socket->errorString();
        socket->abort();
    }
    co_return Connection{nullptr, lastError};
}
