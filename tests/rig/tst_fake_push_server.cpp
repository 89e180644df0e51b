/*
 * Drives FakePushServer with real QWebSocket clients to show that what the server records and does
 * matches what a client sees. Each test starts its own server, connects through openClient and
 * waitConnected, then compares both ends: the URLs, messages and counts on the server against the
 * frames and state on the client. The two ends learn of an event at different moments, so the
 * tests retry server counts instead of reading them once after a client signal.
 */
#include "support/fake_push_server.h"
#include "support/test_certificates.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>

#include <memory>

// Makes the scheme usable as a column type in the test data table, which stores its values by meta
// type.
Q_DECLARE_METATYPE(FakePushServer::Scheme)

namespace {

std::unique_ptr<QWebSocket> openClient(const QUrl &url)
{
    auto client = std::make_unique<QWebSocket>();
    // Set before open, since the TLS handshake of a wss address uses the configuration in place at
    // that time.
    client->setSslConfiguration(TestCertificates::clientConfiguration());
    client->open(url);
    return client;
}

// The state is looked at first because connected is emitted once per connection: a spy made after
// it would wait out the whole limit and report failure for an open client.
bool waitConnected(QWebSocket *client)
{
    return client->state() == QAbstractSocket::ConnectedState
        || QSignalSpy(client, &QWebSocket::connected).wait(TestWait::limitMs);
}

} // namespace

class TestFakePushServer : public QObject
{
    Q_OBJECT

private slots:
    void framesAndDrops_reachTheClient_data();
    void framesAndDrops_reachTheClient();
    void sendToAll_reachesEveryOpenClient();
    void reconnect_isCountedAsANewConnection();
    void wss_clientWithoutTheTestCa_cannotConnect();
};

void TestFakePushServer::framesAndDrops_reachTheClient_data()
{
    QTest::addColumn<FakePushServer::Scheme>("scheme");

    QTest::newRow("ws") << FakePushServer::Scheme::Ws;
    QTest::newRow("wss") << FakePushServer::Scheme::Wss;
}

void TestFakePushServer::framesAndDrops_reachTheClient()
{
    QFETCH(FakePushServer::Scheme, scheme);
    FakePushServer server(scheme);
    QVERIFY2(server.listen(), qPrintable(server.errorString()));
    QSignalSpy connected(&server, &FakePushServer::clientConnected);

    // The token holds a dot, a hyphen and an underscore, which must come out of the recorded URL
    // unchanged.
    const auto client = openClient(server.url("/wss?token=eyJ.abc-_1"));
    QVERIFY(waitConnected(client.get()));
    QTRY_COMPARE(connected.size(), 1);

    const auto url = server.latestConnectionUrl();
    QCOMPARE(url.path(), QStringLiteral("/wss"));
    QCOMPARE(QUrlQuery(url).queryItemValue("token"), QStringLiteral("eyJ.abc-_1"));

    // The spy stands before the send, so the frame cannot arrive unseen.
    QSignalSpy frames(client.get(), &QWebSocket::textMessageReceived);
    QVERIFY(server.sendToLatest(R"({"type":"CONFIG_UPDATED"})"));
    QVERIFY(frames.wait(TestWait::limitMs));
    QCOMPARE(frames.first().first().toString(), QStringLiteral(R"({"type":"CONFIG_UPDATED"})"));

    client->sendTextMessage("hello");
    QTRY_COMPARE(server.receivedMessages(), QStringList{"hello"});

    QSignalSpy clientClosed(client.get(), &QWebSocket::disconnected);
    QVERIFY(server.dropLatest());
    QVERIFY(clientClosed.wait(TestWait::limitMs));
    QTRY_COMPARE(server.disconnectCount(), 1);
    QCOMPARE(server.openConnectionCount(), 0);
    // With no connection left, sending reports false instead of claiming delivery.
    QVERIFY(!server.sendToLatest("nobody listens"));
}

void TestFakePushServer::sendToAll_reachesEveryOpenClient()
{
    FakePushServer server;
    QVERIFY2(server.listen(), qPrintable(server.errorString()));
    const auto first = openClient(server.url("/wss?token=a"));
    const auto second = openClient(server.url("/wss?token=b"));
    QVERIFY(waitConnected(first.get()));
    QVERIFY(waitConnected(second.get()));
    // Both connections must be open on the server before the broadcast, or the later client could
    // miss it and its spy would stay at 0.
    QTRY_COMPARE(server.openConnectionCount(), 2);
    QSignalSpy firstFrames(first.get(), &QWebSocket::textMessageReceived);
    QSignalSpy secondFrames(second.get(), &QWebSocket::textMessageReceived);

    server.sendToAll(R"({"type":"ACCOUNT_DATA_UPDATED","accountId":1})");

    QTRY_COMPARE(firstFrames.size(), 1);
    QTRY_COMPARE(secondFrames.size(), 1);
}

void TestFakePushServer::reconnect_isCountedAsANewConnection()
{
    FakePushServer server;
    QVERIFY2(server.listen(), qPrintable(server.errorString()));
    const auto first = openClient(server.url("/wss?token=old"));
    QVERIFY(waitConnected(first.get()));
    QTRY_COMPARE(server.connectCount(), 1);
    server.dropAll();
    // The drop has to be counted before the next client connects, so that the single open
    // connection at the end is the new one.
    QTRY_COMPARE(server.disconnectCount(), 1);

    const auto again = openClient(server.url("/wss?token=new"));
    QVERIFY(waitConnected(again.get()));

    QTRY_COMPARE(server.connectCount(), 2);
    const auto urls = server.connectionUrls();
    // URLs stay in order of connection and outlive the drop: index 0 is the old token, index 1 the
    // new.
    QCOMPARE(QUrlQuery(urls[0]).queryItemValue("token"), QStringLiteral("old"));
    QCOMPARE(QUrlQuery(urls[1]).queryItemValue("token"), QStringLiteral("new"));
    QCOMPARE(server.openConnectionCount(), 1);
}

void TestFakePushServer::wss_clientWithoutTheTestCa_cannotConnect()
{
    FakePushServer server;
    QVERIFY2(server.listen(), qPrintable(server.errorString()));
    // This client keeps the default TLS configuration, without the one openClient sets, and
    // ignores no errors, so its handshake ends in sslErrors.
    QWebSocket client;
    QSignalSpy sslErrors(&client, &QWebSocket::sslErrors);

    client.open(server.url("/wss?token=t"));

    QVERIFY(sslErrors.wait(TestWait::limitMs));
    QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
    // A failed handshake must not count as a connection.
    QCOMPARE(server.connectCount(), 0);
}

VORNIC_TEST_MAIN(TestFakePushServer)
#include "tst_fake_push_server.moc"
