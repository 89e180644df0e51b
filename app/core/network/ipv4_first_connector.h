#pragma once

#include "core/network/host_resolver.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class QTcpSocket;

// Opens a TCP connection to a host by trying its addresses one after the other, every IPv4
// address before any other, each group in the resolver's order. Some networks announce IPv6
// routes that do not carry traffic; the IPv4 address is the one that works there.
class Ipv4FirstConnector
{
public:
    struct Connection
    {
        // Connected and owned by the caller; null on failure.
        QTcpSocket *socket = nullptr;
        // Why no address could be reached (the last address's error), when socket is null.
        QString error;
    };

    explicit Ipv4FirstConnector(std::shared_ptr<HostResolver> resolver);

    QCoro::Task<Connection> connect(QString host, quint16 port) const;

    static QList<QHostAddress> ordered(QList<QHostAddress> addresses);
    // "无法连接 " followed by the host: the look-up gave no address.
    static QString unreachableMessage(const QString &host);

private:
    std::shared_ptr<HostResolver> m_resolver;
};
