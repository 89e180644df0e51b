/*
 * Tests the connector that turns a host name into a connected socket, first on its own and then
 * behind the CONNECT tunnel that uses such connections. Host names go through a table of fixed
 * addresses, so the order in which addresses are listed is set by each test. The direct tests
 * compare the family of the connected peer, or the error text, with what was listening. The tunnel
 * tests send raw proxy requests and follow them through credential, policy, name lookup and relay,
 * and the last one sends a real HTTPS request the same way. Client, tunnel and servers share one
 * event loop, so waits must keep it running.
 */
#include "core/network/connect_tunnel.h"
#include "core/network/ipv4_first_connector.h"
#include "core/network/network_utils.h"
#include "support/fake_journal_server.h"
#include "support/test_certificates.h"
#include "table_host_resolver.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

const QHostAddress kIpv4 = QHostAddress(QStringLiteral("127.0.0.1"));
const QHostAddress kIpv6 = QHostAddress(QStringLiteral("::1"));
// The connector tests and the tunnel rig put this name in their resolver tables, so its addresses
// are whatever the test lists.
const QString kName = QStringLiteral("journal.test");

// A port that is free on both loopback addresses, with a listener on each family as asked.
struct DualListener
{
    QTcpServer ipv4;
    QTcpServer ipv6;
    quint16 port = 0;

    // Binds the asked families to one common port, which stays in `port`. A family that is not
    // asked for counts as done and stays unbound, so a connection to it there is refused; with
    // both flags false, only a port number is picked.
    bool listen(bool onIpv4, bool onIpv6)
    {
        // Another process can take the port between the probe and the real listeners, or it may be
        // in use on IPv6 only, so a failed round starts again with a new port, up to twenty times.
        for (int attempt = 0; attempt < 20; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(kIpv4, 0))
                return false;
            port = probe.serverPort();
            // The probe must let go of the port before the listeners below can bind it.
            probe.close();
            const bool v4 = !onIpv4 || ipv4.listen(kIpv4, port);
            const bool v6 = !onIpv6 || ipv6.listen(kIpv6, port);
            if (v4 && v6)
                return true;
            // One of the two may have succeeded, and a QTcpServer that is still listening refuses
            // to listen again, so both are closed before the next round.
            ipv4.close();
            ipv6.close();
        }
        return false;
    }
};

// An empty list gives a name that the table knows but that has no address.
Ipv4FirstConnector connectorFor(QList<QHostAddress> addresses)
{
    return Ipv4FirstConnector(std::make_shared<TableHostResolver>(
        QHash<QString, QList<QHostAddress>>{{kName, std::move(addresses)}}));
}

} // namespace

class TestIpv4FirstConnector : public QObject
{
    Q_OBJECT

private slots:
    void triesIpv4BeforeIpv6InResolverOrder();
    void triesNextAddressAfterRefusal();
    void reportsHostWithoutAddresses();
    void reportsLastErrorWhenEveryAddressRefuses();
    void tunnelListensOnLoopbackOnly();
    void tunnelRefuses_data();
    void tunnelRefuses();
    void tunnelRelaysBytesBothWays();
    void tunnelReportsWhyItCouldNotConnect();
    void httpsThroughTunnelKeepsHostName();
};

void TestIpv4FirstConnector::triesIpv4BeforeIpv6InResolverOrder()
{
    // Given a name whose resolver lists the IPv6 address first and a listener on both families
    DualListener listener;
    QVERIFY(listener.listen(true, true));
    // IPv6 stands first on purpose: a connector that simply followed the list would reach the IPv6
    // listener, which accepts too.
    const Ipv4FirstConnector connector = connectorFor({kIpv6, kIpv4});

    // When connecting
    const Ipv4FirstConnector::Connection connection = QCoro::waitFor(connector.connect(kName, listener.port));

    // Then the IPv4 listener got the connection and the IPv6 one none
    QVERIFY2(connection.socket, qPrintable(connection.error));
    QCOMPARE(connection.socket->peerAddress(), kIpv4);
    // The kernel completes the handshake before the server object accepts the connection. The
    // pending queue is asked first because, if the event loop has already accepted it, the wait
    // would be for a further connection.
    QVERIFY(listener.ipv4.hasPendingConnections() || listener.ipv4.waitForNewConnection(TestWait::limitMs));
    QVERIFY(!listener.ipv6.hasPendingConnections());
    // The result holds a plain pointer, and the test deletes the socket itself.
    delete connection.socket;
}

void TestIpv4FirstConnector::triesNextAddressAfterRefusal()
{
    // Given only the IPv6 address listening
    DualListener listener;
    // Nothing listens on the IPv4 side of this port, so the first attempt is refused at once
    // instead of running into a time-out.
    QVERIFY(listener.listen(false, true));
    const Ipv4FirstConnector connector = connectorFor({kIpv6, kIpv4});

    const Ipv4FirstConnector::Connection connection = QCoro::waitFor(connector.connect(kName, listener.port));

    // Then the refused IPv4 address is followed by the IPv6 one
    QVERIFY2(connection.socket, qPrintable(connection.error));
    QCOMPARE(connection.socket->peerAddress(), kIpv6);
    delete connection.socket;
}

void TestIpv4FirstConnector::reportsHostWithoutAddresses()
{
    const Ipv4FirstConnector connector = connectorFor({});

    // With no address to try, port 443 is never contacted; the number only completes the call.
    const Ipv4FirstConnector::Connection connection = QCoro::waitFor(connector.connect(kName, 443));

    QVERIFY(!connection.socket);
    QCOMPARE(connection.error, QStringLiteral("无法连接 journal.test"));
}

void TestIpv4FirstConnector::reportsLastErrorWhenEveryAddressRefuses()
{
    DualListener listener;
    QVERIFY(listener.listen(false, false));
    const Ipv4FirstConnector connector = connectorFor({kIpv6, kIpv4});

    const Ipv4FirstConnector::Connection connection = QCoro::waitFor(connector.connect(kName, listener.port));

    QVERIFY(!connection.socket);
    QVERIFY(!connection.error.isEmpty());
    // This opening belongs to the message for a name without addresses. Here addresses were tried
    // and refused, so the error has to be a different one.
    QVERIFY(!connection.error.startsWith(QStringLiteral("无法连接")));
}

namespace {

// An upstream listener with a tunnel in front of it. `start()` has to succeed before the other
// methods are used, because until then `tunnel` is null.
struct TunnelRig
{
    QTcpServer upstream;
    std::unique_ptr<ConnectTunnel> tunnel;

    bool start()
    {
        if (!upstream.listen(kIpv4, 0))
            return false;
        const quint16 port = upstream.serverPort();
        // The second name has an entry without addresses. The policy below lets it pass, so a
        // request for it gets as far as the lookup and fails there.
        auto resolver = std::make_shared<TableHostResolver>(QHash<QString, QList<QHostAddress>>{
            {kName, {kIpv6, kIpv4}}, {QStringLiteral("nowhere.test"), {}}});
        // The policy admits two names, and only on the upstream's port. The port is captured by
        // value, so the policy does not depend on the rig.
        tunnel = std::make_unique<ConnectTunnel>(resolver, [port](const QString &host, quint16 targetPort) {
            return targetPort == port && (host == kName || host == QStringLiteral("nowhere.test"));
        });
        return tunnel->listen();
    }

    // Builds the Basic value from the user and password that the tunnel hands out in its proxy
    // settings: both joined by a colon, then Base64.
    QByteArray credential() const
    {
        const QNetworkProxy proxy = tunnel->proxy();
        return "Basic " + (proxy.user() + u':' + proxy.password()).toUtf8().toBase64();
    }

    QByteArray connectRequest(const QString &host, quint16 port, const QByteArray &authorization) const
    {
        QByteArray request = "CONNECT " + host.toUtf8() + ':' + QByteArray::number(port) + " HTTP/1.1\r\n";
        // An empty value leaves the header out altogether, which is how the case without a
        // credential is made.
        if (!authorization.isEmpty())
            request += "Proxy-Authorization: " + authorization + "\r\n";
        return request + "\r\n";
    }
};

} // namespace

void TestIpv4FirstConnector::tunnelListensOnLoopbackOnly()
{
    TunnelRig rig;
    QVERIFY(rig.start());

    const QNetworkProxy proxy = rig.tunnel->proxy();

    QCOMPARE(proxy.hostName(), QStringLiteral("127.0.0.1"));
    QCOMPARE(proxy.port(), rig.tunnel->port());
    QTcpSocket fromOtherAddress;
    // The machine's loopback also answers on 127.0.0.2; a server bound to 127.0.0.1 does not.
    fromOtherAddress.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), rig.tunnel->port());
    QVERIFY(!fromOtherAddress.waitForConnected(TestWait::limitMs));
    // The kind of error matters: a time-out would also leave the socket unconnected, but only a
    // refusal shows that nothing listens on that address.
    QCOMPARE(fromOtherAddress.error(), QAbstractSocket::ConnectionRefusedError);
}

// Reads what the tunnel answers on a raw client socket, spinning the event loop meanwhile.
struct RawClient
{
    QTcpSocket socket;
    QByteArray received;

    // Returns before the connection is up. Callers may write at once, since QTcpSocket buffers the
    // data until it is connected.
    explicit RawClient(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        socket.connectToHost(kIpv4, port);
    }

    // Searches everything received so far, so a marker split over several reads is found. Bytes of
    // an earlier answer count too, so clear `received` before waiting for the next one.
    bool waitFor(const QByteArray &marker)
    {
        return QTest::qWaitFor([this, &marker] { return received.contains(marker); }, TestWait::limitMs);
    }
};

void TestIpv4FirstConnector::tunnelRefuses_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("upstreamPort");
    // The word "valid" is a placeholder: the rows are built before any tunnel exists, so the test
    // swaps in the real credential once its rig runs.
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QByteArray>("statusLine");

    QTest::newRow("no credential") << kName << true << QByteArray() << QByteArray("HTTP/1.1 407");
    QTest::newRow("wrong credential")
        << kName << true << QByteArray("Basic dm9ybmljOmd1ZXNz") << QByteArray("HTTP/1.1 407");
    // This name is missing from the resolver table as well, so a 403 rather than a 502 shows that
    // the policy decides before the lookup.
    QTest::newRow("host outside the policy")
        << QStringLiteral("elsewhere.test") << true << QByteArray("valid") << QByteArray("HTTP/1.1 403");
    QTest::newRow("port outside the policy")
        << kName << false << QByteArray("valid") << QByteArray("HTTP/1.1 403");
    QTest::newRow("name without address")
        << QStringLiteral("nowhere.test") << true << QByteArray("valid") << QByteArray("HTTP/1.1 502");
}

void TestIpv4FirstConnector::tunnelRefuses()
{
    QFETCH(QString, host);
    QFETCH(bool, upstreamPort);
    QFETCH(QByteArray, authorization);
    QFETCH(QByteArray, statusLine);
    TunnelRig rig;
    QVERIFY(rig.start());
    if (authorization == "valid")
        authorization = rig.credential();
    // The policy compares ports for equality, so the neighbour is enough to fall outside it: with
    // the upstream on 40000, the request asks for 40001.
    const quint16 port = upstreamPort ? rig.upstream.serverPort() : quint16(rig.upstream.serverPort() + 1);

    RawClient client(rig.tunnel->port());
    client.socket.write(rig.connectRequest(host, port, authorization));

    QVERIFY(client.waitFor("\r\n\r\n"));
    QVERIFY2(client.received.startsWith(statusLine), client.received.constData());
    // A refused request must not have opened a connection to the upstream.
    QVERIFY(!rig.upstream.hasPendingConnections());
}

void TestIpv4FirstConnector::tunnelRelaysBytesBothWays()
{
    TunnelRig rig;
    QVERIFY(rig.start());
    RawClient client(rig.tunnel->port());

    client.socket.write(rig.connectRequest(kName, rig.upstream.serverPort(), rig.credential()));
    QVERIFY(client.waitFor("\r\n\r\n"));
    QVERIFY2(client.received.startsWith("HTTP/1.1 200"), client.received.constData());
    QVERIFY(QTest::qWaitFor([&rig] { return rig.upstream.hasPendingConnections(); }, TestWait::limitMs));
    QTcpSocket *server = rig.upstream.nextPendingConnection();
    QCOMPARE(server->peerAddress(), kIpv4);

    // Drops the tunnel's own 200 answer, so that what follows holds relayed bytes only.
    client.received.clear();
    client.socket.write("ping");
    QByteArray atServer;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The bytes may arrive in pieces, so they are collected. Comparing for equality also
            // shows that nothing of the CONNECT request was passed on to the upstream.
            atServer += server->readAll();
            return atServer == "ping";
        },
        TestWait::limitMs));
    server->write("pong");
    QVERIFY(client.waitFor("pong"));

    // The upstream closing its side has to reach the client through the tunnel.
    server->disconnectFromHost();
    QVERIFY(QTest::qWaitFor([&client] { return client.socket.state() == QAbstractSocket::UnconnectedState; },
                            TestWait::limitMs));
}

void TestIpv4FirstConnector::tunnelReportsWhyItCouldNotConnect()
{
    TunnelRig rig;
    QVERIFY(rig.start());
    RawClient client(rig.tunnel->port());

    client.socket.write(
        rig.connectRequest(QStringLiteral("nowhere.test"), rig.upstream.serverPort(), rig.credential()));

    // The failure is looked up only after the answer has come, when the attempt is over. It is
    // kept per host and port, so both must match the request.
    QVERIFY(client.waitFor("\r\n\r\n"));
    QCOMPARE(rig.tunnel->lastFailure(QStringLiteral("nowhere.test"), rig.upstream.serverPort()),
             QStringLiteral("无法连接 nowhere.test"));
}

void TestIpv4FirstConnector::httpsThroughTunnelKeepsHostName()
{
    // Given the HTTPS server (certificate for "localhost") and a resolver that lists IPv6 first
    FakeJournalServer server;
    QVERIFY2(server.listen(), qPrintable(server.errorString()));
    server.setReply("GET", "/api-trade/ping", FakeReply::envelope(QStringLiteral("pong")));
    auto resolver = std::make_shared<TableHostResolver>(
        QHash<QString, QList<QHostAddress>>{{QStringLiteral("localhost"), {kIpv6, kIpv4}}});
    // The policy reads the server's port by reference when it is called. The server is declared
    // first and so outlives the tunnel.
    ConnectTunnel tunnel(resolver, [&server](const QString &host, quint16 port) {
        return host == QStringLiteral("localhost") && port == server.port();
    });
    QNetworkAccessManager *manager = NetworkUtils::createIpv4FirstHttpClient(tunnel, &tunnel);

    // When a request names the host
    QNetworkRequest request(QUrl(QStringLiteral("https://localhost:%1/api-trade/ping").arg(server.port())));
    request.setSslConfiguration(TestCertificates::clientConfiguration());
    std::unique_ptr<QNetworkReply> reply(manager->get(request));
    QTRY_VERIFY(reply->isFinished());

    // Then TLS ran end to end with the name checked against the certificate
    QVERIFY2(reply->error() == QNetworkReply::NoError, qPrintable(reply->errorString()));
    QVERIFY(reply->readAll().contains("pong"));
    // The server must see the name and port of the URL, not the loopback address that the
    // connector chose.
    QCOMPARE(server.lastRequest().header("Host"), QStringLiteral("localhost:%1").arg(server.port()).toUtf8());
    // A connection that succeeded leaves no failure text for its host and port.
    QVERIFY(tunnel.lastFailure(QStringLiteral("localhost"), server.port()).isEmpty());
}

VORNIC_TEST_GUILESS_MAIN(TestIpv4FirstConnector)
#include "tst_ipv4_first_connector.moc"
