/*
 * Tests the push channel against a fake TLS WebSocket server on the loopback address: how its
 * address is built, when it connects, how long it waits after a failure, and which messages it
 * passes on. A test takes a listening server, which also points the global configuration at
 * itself, then makes a service and starts it. Time is kept out of the way by two means: the
 * service's back-off second can be an hour or a millisecond, and the time a connection stayed up
 * is read from the adjustable Clock. The stored token, the configuration and the clock are shared,
 * so init() and cleanup() put them back around each test.
 */
#include "core/config/app_config.h"
#include "core/services/push_service.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "support/refusing_port.h"
#include "support/fake_push_server.h"
#include "support/storage_test_env.h"
#include "support/test_certificates.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Three parts joined by dots, the form the service accepts as a login token. One test stores the
// part before the first dot alone and expects no connection.
const QString kToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln");

// A loopback port where nothing listens (yet).

QStringList logLines;

const QDateTime kMorning(QDate(2024, 3, 4), QTime(10, 0));
// Handed to the service as stableAfter and measured by Clock, so tests pass these 30 seconds with
// Clock::advance() and do not wait for them.
constexpr std::chrono::milliseconds kStableAfter = 30s;

// Ends in an empty "pad" text and a brace, so the place two characters before the end lies between
// the quotes of "pad".
const QString kUnpadded = QStringLiteral(R"({"type":"CONFIG_UPDATED","pad":""})");

// A JSON object of exactly `bytes` bytes of UTF-8, its "pad" filling what kUnpadded leaves.
QString objectOfSize(qsizetype bytes)
{
    // `bytes` must be at least the 34 of kUnpadded. For 100 bytes, 66 letters x go between the
    // quotes; each is one byte in UTF-8, so characters and bytes agree.
    return QString(kUnpadded).insert(kUnpadded.size() - 2, QString(bytes - kUnpadded.size(), u'x'));
}

// A Qt message handler is a plain function pointer and cannot carry a list with it, so the lines
// go to a variable of the namespace.
void keepLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines.append(message);
}

} // namespace

class TestPushService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void endpoint_data();
    void endpoint();
    void backoffGrowsToAMinute();
    void twoStartsOpenOneConnection();
    void aHeldChannelConnectsWhenTheHoldEnds();
    void tokenArrivesIntactAndIsNeverLogged();
    void onlyTextFramesHoldingAnObjectBecomeEvents();
    void failuresBackOffAndAHandshakeResetsTheWait();
    void onlyAConnectionThatStayedUpStartsTheWaitsAgain_data();
    void onlyAConnectionThatStayedUpStartsTheWaitsAgain();
    void oversizedMessagesEndTheConnectionUnread_data();
    void oversizedMessagesEndTheConnectionUnread();
    void stopDuringTheWaitCancelsTheReconnect();
    void startAfterStopBeginsTheWaitAgain();
    void startWhileAReconnectWaitsConnectsAtOnce();
    void stopAndStartWhileConnectingEndConnectedOnce();
    void stopAndStartWhileTheTokenIsReadEndConnectedOnce();
    void withoutATokenNothingConnects();
    void aStoredTextThatIsNoLoginTokenOpensNothing_data();
    void aStoredTextThatIsNoLoginTokenOpensNothing();
    void untrustedCertificateIsRefused();
    void signOutAndSignInInTheRunningChannel();

private:
    void pointAt(const QString &origin);
    // The argument is how long one "second" of back-off really lasts. With the default of an hour
    // no reconnect comes by itself during a test, so a pending one stays pending; 1ms lets a test
    // run through many waits.
    std::unique_ptr<PushService> makeService(std::chrono::milliseconds backoffSecond = 1h);
    std::unique_ptr<FakePushServer> listeningServer(quint16 port = 0);

    std::unique_ptr<StorageTestEnv> m_storage;
    // Holds the certificate file that pointAt() names in the configuration, so it has to exist as
    // long as services are made.
    QTemporaryDir m_folder;
};

void TestPushService::initTestCase()
{
    // Without certificates no server here could complete a handshake, so the run fails at this
    // point with the reason.
    QVERIFY2(TestCertificates::isAvailable(), qPrintable(TestCertificates::errorString()));
    QFile ca(m_folder.filePath(QStringLiteral("ca.pem")));
    QVERIFY(ca.open(QIODevice::WriteOnly));
    QVERIFY(ca.write(TestCertificates::caCertificate().toPem()) > 0);
    // Closing writes the buffered bytes out; the file is later opened by its name.
    ca.close();
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
}

// Some tests clear or replace the token, so it is saved again before each one.
void TestPushService::init()
{
    await(StorageUtils::saveToken(kToken));
}

// Runs after a failed test as well, so a fixed clock or a changed origin does not reach the next
// test.
void TestPushService::cleanup()
{
    AppConfig::setCurrent(AppConfig::defaults());
    Clock::reset();
}

// Replaces the whole global configuration, starting from the defaults. A test that wants to change
// one more setting has to do so after this call.
void TestPushService::pointAt(const QString &origin)
{
    AppConfig config = AppConfig::defaults();
    config.pushOrigin = origin;
    // Makes the service accept the certificate of the fake server. untrustedCertificateIsRefused()
    // clears this entry again.
    config.caCertificatesFile = m_folder.filePath(QStringLiteral("ca.pem"));
    AppConfig::setCurrent(config);
}

std::unique_ptr<PushService> TestPushService::makeService(std::chrono::milliseconds backoffSecond)
{
    PushService::Options options;
    // Changes the real length of a wait but not the number reported by reconnectScheduled, which
    // stays in seconds: with 1ms a wait reported as 60 lasts 60 milliseconds.
    options.backoffSecond = backoffSecond;
    options.stableAfter = kStableAfter;
    return std::make_unique<PushService>(options);
}

std::unique_ptr<FakePushServer> TestPushService::listeningServer(quint16 port)
{
    auto server = std::make_unique<FakePushServer>();
    // A null result means that the port could not be opened; the callers check it before they use
    // the server. The origin is taken after listening, because a port chosen by the system is not
    // known earlier.
    if (!server->listen(port))
        return nullptr;
    pointAt(server->baseOrigin());
    return server;
}

void TestPushService::endpoint_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("address");

    // The third column is the full address expected; an empty one means that endpoint() must give
    // none.
    QTest::newRow("secure") << "wss://push.example.com" << "a.b.c" << "wss://push.example.com/wss?token=a.b.c";
    QTest::newRow("secure with port and slash")
        << "wss://push.example.com:8443/" << "t" << "wss://push.example.com:8443/wss?token=t";
    // Left as they are, "&" and "=" would break the token into further query items, and a "+" may
    // be read as a space at the other end.
    QTest::newRow("token characters are escaped")
        << "wss://h" << "a+b/c=d&e%f g" << "wss://h/wss?token=a%2Bb%2Fc%3Dd%26e%25f%20g";
    QTest::newRow("plain on loopback") << "ws://127.0.0.1:9000" << "t" << "ws://127.0.0.1:9000/wss?token=t";
    QTest::newRow("plain on localhost") << "ws://localhost:9000" << "t" << "ws://localhost:9000/wss?token=t";
    // Unencrypted ws is accepted for the two loopback hosts above, but not for another host.
    QTest::newRow("plain elsewhere") << "ws://push.example.com" << "t" << "";
    QTest::newRow("not a web socket") << "https://push.example.com" << "t" << "";
    QTest::newRow("no host") << "wss://" << "t" << "";
}

void TestPushService::endpoint()
{
    QFETCH(QString, origin);
    QFETCH(QString, token);
    QFETCH(QString, address);

    const std::optional<QUrl> url = PushService::endpoint(origin, token);

    // A refusal is turned into an empty text so that it can be compared with the table.
    // FullyEncoded keeps the escapes visible; otherwise the row with special characters could not
    // show them.
    QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), address);
    if (url)
        QCOMPARE(QUrlQuery(*url).queryItemValue("token", QUrl::FullyDecoded), token);
}

void TestPushService::backoffGrowsToAMinute()
{
    QList<int> waits;
    for (int attempts = 0; attempts < 9; ++attempts)
        waits.append(PushService::backoffSeconds(attempts));

    // The wait doubles from 1 with the number of failed attempts: five give 32, six would give 64
    // and are held at 60.
    QCOMPARE(waits, (QList<int>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
}

void TestPushService::twoStartsOpenOneConnection()
{
    const auto server = listeningServer();
    QVERIFY(server);
    const auto service = makeService();
    QSignalSpy connected(service.get(), &PushService::connected);

    service->start();
    // Comes while the first start is still under way, and must join it and not open a second
    // connection.
    service->start();

    QVERIFY(connected.wait(TestWait::limitMs));
    QTRY_COMPARE(server->openConnectionCount(), 1);
    // A start on a channel that is already connected has to leave it as it is.
    service->start();
    QCOMPARE(server->connectCount(), 1);
    QVERIFY(service->isConnected());
}

// The start-up holds the channel back while it makes the first screen: starts meanwhile open nothing
// until the hold ends, and then one connection.
void TestPushService::aHeldChannelConnectsWhenTheHoldEnds()
{
    const auto server = listeningServer();
    QVERIFY(server);
    const auto service = makeService();
    QSignalSpy connected(service.get(), &PushService::connected);
    QElapsedTimer sinceHold;
    // Runs from before the hold is set, so the time measured covers at least the whole hold.
    sinceHold.start();
    service->holdUntil(QDeadlineTimer(300ms));

    service->start();
    service->connectIfIdle();

    // No event loop has run since the two calls. A held start shows itself as a pending reconnect,
    // which is what will open the connection when the hold ends.
    QVERIFY(service->isReconnectPending());
    QCOMPARE(server->connectCount(), 0);
    QVERIFY(connected.wait(TestWait::limitMs));
    QVERIFY(sinceHold.elapsed() >= 300);
    service->start();
    QTRY_COMPARE(server->openConnectionCount(), 1);
    QCOMPARE(server->connectCount(), 1);
}

void TestPushService::tokenArrivesIntactAndIsNeverLogged()
{
    // Has characters that mean something in a query. The "&next=" must not become an item of its
    // own, and "%41" must arrive as these three characters and not as the letter A.
    const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.x+y/z==&next=%41");
    await(StorageUtils::saveToken(token));
    const auto server = listeningServer();
    QVERIFY(server);
    const auto service = makeService(1ms);
    logLines.clear();
    // No check stands between here and the place where the handler is put back: a failing QVERIFY
    // returns at once and would leave keepLog installed. The results are kept in variables and
    // checked afterwards.
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    QSignalSpy connected(service.get(), &PushService::connected);

    service->start();
    const bool handshake = connected.wait(TestWait::limitMs);
    QSignalSpy lost(service.get(), &PushService::reconnectScheduled);
    // Losing the connection and planning the next one also write to the log, so those lines are
    // examined as well.
    server->dropAll();
    const bool scheduled = lost.wait(TestWait::limitMs);
    qInstallMessageHandler(previous);

    QVERIFY(handshake);
    QVERIFY(scheduled);
    const QUrl url = server->connectionUrls().first();
    QCOMPARE(url.path(), QStringLiteral("/wss"));
    QCOMPARE(QUrlQuery(url).queryItemValue("token", QUrl::FullyDecoded), token);
    // Without a captured line the loop below would pass without having looked at anything.
    QVERIFY(!logLines.isEmpty());
    // The first two parts of the token both begin with "eyJ", so a line holding either of them is
    // found even when the token is not there as a whole.
    for (const QString &line : std::as_const(logLines))
        QVERIFY2(!line.contains(QStringLiteral("eyJ")), qPrintable(line));
}

void TestPushService::onlyTextFramesHoldingAnObjectBecomeEvents()
{
    const auto server = listeningServer();
    QVERIFY(server);
    const auto service = makeService();
    QSignalSpy connected(service.get(), &PushService::connected);
    QSignalSpy events(service.get(), &PushService::events);
    service->start();
    QVERIFY(connected.wait(TestWait::limitMs));
    QTRY_COMPARE(server->openConnectionCount(), 1);

    QVERIFY(server->sendToLatest(R"({"type":"CONFIG_UPDATED"})"));
    QVERIFY(server->sendToLatest(R"([{"type":"CONFIG_UPDATED"}])"));
    QVERIFY(server->sendToLatest(QStringLiteral("不是 JSON")));
    QVERIFY(server->sendToLatest(R"("CONFIG_UPDATED")"));
    QVERIFY(server->sendBinaryToLatest(R"({"type":"CONFIG_UPDATED"})"));
    // Sent last on purpose. Messages on one connection arrive in order, so once this one has
    // become an event the four before it that must be dropped have been dealt with, and a count of
    // 2 is final.
    QVERIFY(server->sendToLatest(R"({"type":"ACCOUNT_DATA_UPDATED","accountId":3})"));

    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events.at(0).first().toJsonObject(), (QJsonObject{{"type", "CONFIG_UPDATED"}}));
    QCOMPARE(events.at(1).first().toJsonObject(),
             (QJsonObject{{"type", "ACCOUNT_DATA_UPDATED"}, {"accountId", 3}}));
    // An unusable message is passed over; it does not cost the connection.
    QVERIFY(service->isConnected());
}

// Given a server that is down at first, when it comes up, then the waits grow while it is down and
// start again at one second after the connection it accepted, which stayed up, is lost.
void TestPushService::failuresBackOffAndAHandshakeResetsTheWait()
{
    // With the clock fixed, the connection made later has an uptime of zero until the test moves
    // the clock.
    Clock::setFixed(kMorning);
    RefusingPort down;
    const quint16 port = down.port();
    QVERIFY(port != 0);
    pointAt(QStringLiteral("wss://127.0.0.1:%1").arg(port));
    const auto service = makeService(1ms);
    QSignalSpy waits(service.get(), &PushService::reconnectScheduled);
    QSignalSpy connected(service.get(), &PushService::connected);

    service->start();
    // With a second of one millisecond the eight waits take 1+2+4+8+16+32+60+60 = 183 milliseconds
    // in all, besides the attempts themselves.
    QTRY_VERIFY(waits.size() >= 8);
    QList<int> seconds;
    for (int index = 0; index < 8; ++index)
        seconds.append(waits.at(index).first().toInt());
    QCOMPARE(seconds, (QList<int>{1, 2, 4, 8, 16, 32, 60, 60}));

    FakePushServer server;
    // The refusing port has to let go of the number before the server can listen on it; the
    // service goes on trying the same address throughout.
    down.release();
    QVERIFY2(server.listen(port), qPrintable(server.errorString()));
    QVERIFY(connected.wait(TestWait::limitMs));
    waits.clear();
    // The clock moves before the connection is dropped, so its uptime is exactly stableAfter when
    // the loss is noticed. That is enough to start the waits again at 1.
    Clock::advance(kStableAfter.count());
    server.dropAll();

    QTRY_VERIFY(!waits.isEmpty());
    QCOMPARE(waits.first().first().toInt(), 1);
    QTRY_COMPARE(server.connectCount(), 2);
}

void TestPushService::onlyAConnectionThatStayedUpStartsTheWaitsAgain_data()
{
    QTest::addColumn<qint64>("uptime");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("hangs up at once") << qint64(0) << QList<int>{1, 2, 4, 8, 16, 32, 60, 60};
    // The limit is inclusive: after 29999 milliseconds the waits go on growing, after 30000 they
    // begin at 1 again.
    QTest::newRow("hangs up just short of settling")
        << qint64(kStableAfter.count() - 1) << QList<int>{1, 2, 4, 8, 16, 32, 60, 60};
    QTest::newRow("hangs up once settled")
        << qint64(kStableAfter.count()) << QList<int>{1, 1, 1, 1, 1, 1, 1, 1};
}

// Given a server that completes every handshake and then closes the connection, when the connection
// was up for `uptime` (by the clock), then the waits between connections are `expected`.
void TestPushService::onlyAConnectionThatStayedUpStartsTheWaitsAgain()
{
    QFETCH(qint64, uptime);
    QFETCH(QList<int>, expected);
    Clock::setFixed(kMorning);
    const auto server = listeningServer();
    QVERIFY(server);
    FakePushServer *peer = server.get();
    // Closes from the server's side as soon as a client is there, so each connection ends without
    // the test doing anything.
    connect(peer, &FakePushServer::clientConnected, peer, [peer] { peer->closeLatest(); });
    const auto service = makeService(1ms);
    // The clock is fixed and moves nowhere else in this test, so the uptime the service sees is
    // the value of the row and not the real time the close took.
    connect(service.get(), &PushService::connected, this, [uptime] { Clock::advance(uptime); });
    QSignalSpy waits(service.get(), &PushService::reconnectScheduled);

    service->start();

    QTRY_VERIFY(waits.size() >= expected.size());
    // Ends the loop of connecting and losing before the waits are read.
    service->stop();
    QList<int> seconds;
    for (qsizetype index = 0; index < expected.size(); ++index)
        seconds.append(waits.at(index).first().toInt());
    QCOMPARE(seconds, expected);
    // Every one of those connections completed its handshake.
    QVERIFY(server->connectCount() >= expected.size());
}

void TestPushService::oversizedMessagesEndTheConnectionUnread_data()
{
    // Taken from the service itself, so the rows on both sides of the boundary follow when the
    // limit changes.
    const auto limit = qsizetype(PushService::maxMessageBytes);
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<quint64>("frameBytes");
    QTest::addColumn<bool>("delivered");
    const qsizetype mebibyte = 1024 * 1024;
    QTest::newRow("one frame over the limit") << mebibyte << quint64(mebibyte) << false;
    QTest::newRow("a frame one byte over") << limit + 1 << quint64(limit + 1) << false;
    // 64 frames of 16 KiB make up this message, so the limit has to hold for the sum of the frames
    // and not just for one.
    QTest::newRow("small frames adding up over the limit") << mebibyte << quint64(16 * 1024) << false;
    // A message of exactly the limit is still delivered; the row above with one byte more is not.
    QTest::newRow("the largest message in one frame") << limit << quint64(limit) << true;
    QTest::newRow("the largest message in small frames") << limit << quint64(1024) << true;
}

// Given a connected channel, when the server sends a message of `bytes` in frames of `frameBytes`,
// then it becomes an event only within the limit; past it the connection ends and is made again.
void TestPushService::oversizedMessagesEndTheConnectionUnread()
{
    QFETCH(qsizetype, bytes);
    QFETCH(quint64, frameBytes);
    QFETCH(bool, delivered);
    const auto server = listeningServer();
    QVERIFY(server);
    const auto service = makeService(1ms);
    QSignalSpy connected(service.get(), &PushService::connected);
    QSignalSpy waits(service.get(), &PushService::reconnectScheduled);
    QSignalSpy events(service.get(), &PushService::events);
    service->start();
    QVERIFY(connected.wait(TestWait::limitMs));
    QTRY_COMPARE(server->openConnectionCount(), 1);

    const QString message = objectOfSize(bytes);
    QCOMPARE(message.toUtf8().size(), bytes);
    QVERIFY(server->sendToLatest(message, frameBytes));

    if (delivered) {
        // The length of "pad" shows that the message arrived whole: it is the message without the
        // 34 bytes around it.
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events.first().first().toJsonObject().value("pad").toString().size(),
                 bytes - kUnpadded.size());
        QVERIFY(service->isConnected());
        QVERIFY(waits.isEmpty());
        return;
    }
    // A scheduled reconnect is the sign that the service ended the connection. With one
    // millisecond to a second it is made again almost at once.
    QVERIFY(waits.wait(TestWait::limitMs));
    QTRY_COMPARE(server->connectCount(), 2);
    // The new connection has to be open on the server before sendToLatest() can reach it.
    QTRY_COMPARE(server->openConnectionCount(), 1);
    QVERIFY(server->sendToLatest(R"({"type":"CONFIG_UPDATED"})"));
    // A single event in all means that the oversized message did not become one, neither before
    // nor after the reconnect.
    QTRY_COMPARE(events.size(), 1);
    QCOMPARE(events.first().first().toJsonObject(), (QJsonObject{{"type", "CONFIG_UPDATED"}}));
}

void TestPushService::stopDuringTheWaitCancelsTheReconnect()
{
    const auto server = listeningServer();
    QVERIFY(server);
    const auto service = makeService();
    QSignalSpy connected(service.get(), &PushService::connected);
    QSignalSpy waits(service.get(), &PushService::reconnectScheduled);
    service->start();
    QVERIFY(connected.wait(TestWait::limitMs));
    server->dropAll();
    QVERIFY(waits.wait(TestWait::limitMs));
    // The wait lasts an hour here, so the reconnect is certain to be still pending when stop() is
    // called.
    QVERIFY(service->isReconnectPending());

    service->stop();

    QVERIFY(!service->isReconnectPending());
    QVERIFY(service->isStopped());
    service->start();
    QVERIFY(connected.wait(TestWait::limitMs));
    // The first connection and the one made by the start above. A reconnect that outlived stop()
    // would add to this number.
    QCOMPARE(server->connectCount(), 2);
    QCOMPARE(waits.size(), 1);
}

void TestPushService::startAfterStopBeginsTheWaitAgain()
{
    RefusingPort down;
    QVERIFY(down.port() != 0);
    pointAt(QStringLiteral("wss://127.0.0.1:%1").arg(down.port()));
    const auto service = makeService(1ms);
    QSignalSpy waits(service.get(), &PushService::reconnectScheduled);
    service->start();
    // Four failures bring the waits to 1, 2, 4 and 8. If stop() kept the count, the next would be
    // 16 or more and not 1.
    QTRY_VERIFY(waits.size() >= 4);

    service->stop();
    // Cleared after stop(), so that the first wait seen below belongs to the new start.
    waits.clear();
    service->start();

    QTRY_VERIFY(!waits.isEmpty());
    QCOMPARE(waits.first().first().toInt(), 1);
    service->stop();
}

void TestPushService::startWhileAReconnectWaitsConnectsAtOnce()
{
    const auto server = listeningServer();
    QVERIFY(server);
    const auto service = makeService();
    QSignalSpy connected(service.get(), &PushService::connected);
    QSignalSpy waits(service.get(), &PushService::reconnectScheduled);
    service->start();
    QVERIFY(connected.wait(TestWait::limitMs));
    server->dropAll();
    QVERIFY(waits.wait(TestWait::limitMs));

    // The planned reconnect is an hour away; the start drops it and connects straight away.
    service->start();

    QVERIFY(!service->isReconnectPending());
    QVERIFY(connected.wait(TestWait::limitMs));
    QTRY_COMPARE(server->openConnectionCount(), 1);
    QCOMPARE(server->connectCount(), 2);
}

void TestPushService::stopAndStartWhileConnectingEndConnectedOnce()
{
    const auto server = listeningServer();
    QVERIFY(server);
    const auto service = makeService();
    QSignalSpy connected(service.get(), &PushService::connected);

    service->start();
    // No event loop runs between the three calls, so the first attempt is still unfinished when it
    // is stopped and a new one begins.
    service->stop();
    service->start();

    QVERIFY(connected.wait(TestWait::limitMs));
    QVERIFY(service->isConnected());
    QTRY_COMPARE(server->openConnectionCount(), 1);
    QVERIFY(server->sendToLatest(R"({"type":"CONFIG_UPDATED"})"));
    // The spy may be created after the sending, because the message is delivered by the event
    // loop, which runs again in wait().
    QSignalSpy events(service.get(), &PushService::events);
    QVERIFY(events.wait(TestWait::limitMs));
}

void TestPushService::stopAndStartWhileTheTokenIsReadEndConnectedOnce()
{
    const auto server = listeningServer();
    QVERIFY(server);
    // The token is read from the secure store again, which answers later.
    m_storage->start();
    const auto service = makeService();
    QSignalSpy connected(service.get(), &PushService::connected);

    service->start();
    service->stop();
    service->start();

    QVERIFY(connected.wait(TestWait::limitMs));
    QTRY_COMPARE(server->openConnectionCount(), 1);
    // The first start was overtaken while it waited for the token. When its answer comes it must
    // not open a connection besides that of the last start.
    QCOMPARE(server->connectCount(), 1);
}

void TestPushService::withoutATokenNothingConnects()
{
    const auto server = listeningServer();
    QVERIFY(server);
    await(StorageUtils::clearToken());
    const auto service = makeService(1ms);
    QSignalSpy waits(service.get(), &PushService::reconnectScheduled);
    QSignalSpy events(service.get(), &PushService::events);

    // Waits until the start has looked for the token. Checked earlier, the absence of a connection
    // would prove nothing.
    await(service->start());

    // A start without a token leaves the service running but idle, with no retry planned: trying
    // again would be of no use until someone signs in.
    QVERIFY(!service->isStopped());
    QVERIFY(!service->isReconnectPending());
    QVERIFY(waits.isEmpty());
    QCOMPARE(server->connectCount(), 0);

    // Signed in later: the next start connects.
    await(StorageUtils::saveToken(kToken));
    service->start();
    QTRY_COMPARE(server->connectCount(), 1);
}

void TestPushService::aStoredTextThatIsNoLoginTokenOpensNothing_data()
{
    QTest::addColumn<QString>("stored");
    // The secure store keeps a text up to its first NUL: a token with one inside comes back as its head.
    QTest::newRow("a token cut at a NUL") << kToken.section(u'.', 0, 0);
    // Has the three parts, but "!" is no Base64 character, so the middle one cannot be decoded to
    // an object.
    QTest::newRow("claims that are no JSON object") << QStringLiteral("eyJhbGciOiJIUzI1NiJ9.!!!.c2ln");
}

// Given a stored text that the start refuses as a sign-in (it shows the sign-in page), then the push
// channel does not open with it either; a sign-in afterwards opens it with the new token.
void TestPushService::aStoredTextThatIsNoLoginTokenOpensNothing()
{
    QFETCH(QString, stored);
    REQUIRE_SECURE_STORE(*m_storage);
    // Written straight to the secure store, past saveToken(). The storage is started again below
    // so that the service gets this text and not the token saved by init().
    QCOMPARE(await(m_storage->secureStore().write(QStringLiteral("jwt_token"), stored)),
             SecureStore::Status::Ok);
    m_storage->start();
    const auto server = listeningServer();
    QVERIFY(server);
    const auto service = makeService(1ms);

    await(service->start());
    QVERIFY(!service->isReconnectPending());

    await(StorageUtils::saveToken(kToken));
    service->start();
    // One connection in all: the earlier start with the unusable text opened none.
    QTRY_COMPARE(server->connectCount(), 1);
    QCOMPARE(QUrlQuery(server->connectionUrls().first()).queryItemValue("token", QUrl::FullyDecoded), kToken);
}

void TestPushService::untrustedCertificateIsRefused()
{
    const auto server = listeningServer();
    QVERIFY(server);
    // Starts from the current configuration, since listeningServer() has already put the server's
    // origin there. Just the certificate file is taken out.
    AppConfig config = AppConfig::current();
    config.caCertificatesFile.clear();
    AppConfig::setCurrent(config);
    const auto service = makeService();
    QSignalSpy waits(service.get(), &PushService::reconnectScheduled);

    service->start();

    // A refused handshake is treated like a lost connection and plans a reconnect. With the
    // back-off second of an hour no second attempt disturbs the checks below.
    QVERIFY(waits.wait(TestWait::limitMs));
    QVERIFY(!service->isConnected());
    QCOMPARE(server->connectCount(), 0);
}

void TestPushService::signOutAndSignInInTheRunningChannel()
{
    const auto server = listeningServer();
    QVERIFY(server);
    await(StorageUtils::clearToken());
    const auto service = makeService();
    QSignalSpy connected(service.get(), &PushService::connected);
    // Leaves the channel started but idle for want of a token, the state in which connectIfIdle()
    // is allowed to connect.
    await(service->start());

    await(StorageUtils::saveToken(kToken));
    service->connectIfIdle();
    QVERIFY(connected.wait(TestWait::limitMs));
    // Closes the connection of the signed-out user without stopping the service, so the next
    // connectIfIdle() opens one again, with the token stored by then.
    service->disconnectUser();
    QTRY_COMPARE(server->openConnectionCount(), 0);
    const QString next = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIyIn0.c2ln");
    await(StorageUtils::saveToken(next));
    service->connectIfIdle();

    QVERIFY(connected.wait(TestWait::limitMs));
    QCOMPARE(QUrlQuery(server->latestConnectionUrl()).queryItemValue("token"), next);
    service->stop();
    // After stop() the same call must do nothing. The total stays at 2, one connection for each of
    // the two sign-ins.
    service->connectIfIdle();
    QTRY_COMPARE(server->openConnectionCount(), 0);
    QCOMPARE(server->connectCount(), 2);
}

VORNIC_TEST_MAIN(TestPushService)
#include "tst_push_service.moc"
