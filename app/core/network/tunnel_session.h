#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

class ConnectTunnel;
class QTcpSocket;

// One client connection of a ConnectTunnel: reads the CONNECT request, checks the credential and
// the target, opens the upstream connection and then relays bytes both ways until either side
// closes. Deletes itself at the end.
class TunnelSession : public QObject
{
public:
    TunnelSession(QTcpSocket *client, ConnectTunnel &tunnel);

private:
    void readHead();
    void handleHead(const QByteArray &head, QByteArray rest);
    QCoro::Task<> open(QString host, quint16 port, QByteArray rest);
    void refuse(const QByteArray &statusLine, const QByteArray &extraHeaders = {});
    void relay();
    static void pass(QTcpSocket *from, QTcpSocket *to);
    void closeOther(QTcpSocket *closed);
    void finishIfClosed();

    ConnectTunnel &m_tunnel;
    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_upstream;
    QByteArray m_head;
    bool m_headDone = false;
};
