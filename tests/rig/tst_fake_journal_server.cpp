/*
 * Drives a fake journal server with real network clients and checks both what the client receives
 * and what the server logged. Before each test a fresh HTTPS server starts listening and a fresh
 * network manager is made; a test programs routes, sends requests and waits for the replies.
 * Client and server normally share the test's thread, so the server can answer only while that
 * thread's event loop turns, and waiting must go through calls that turn it. The last tests move
 * the server to a thread of its own, where it has to answer while the test's thread blocks, and
 * then back again.
 */
#include "support/fake_journal_server.h"
#include "support/serving_thread.h"
#include "support/test_certificates.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

using ReplyPtr = std::unique_ptr<QNetworkReply>;

// The finished state is checked first because a spy sees only signals emitted after it was made;
// for a reply that is already done, the wait would run to its limit and report a failure. The
// spy's wait turns the event loop, which also lets a server on this thread read the request and
// answer it. False means the limit passed.
bool waitFinished(QNetworkReply *reply)
{
    return reply->isFinished() || QSignalSpy(reply, &QNetworkReply::finished).wait(TestWait::limitMs);
}

// Gives 0 when no HTTP response arrived, for example after a failed handshake, because the
// attribute is then an invalid variant.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The test CA is set on the single request, not on the manager or as a global default. A request
// built without this helper therefore doesn't accept the server's certificate, which the handshake
// failure test depends on.
QNetworkRequest trustedRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(TestCertificates::clientConfiguration());
    return request;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of a _data
// table, so routes, queued replies and the request log don't carry over from one case to the next.
class TestFakeJournalServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void https_clientTrustingTheTestCa_getsTheProgrammedReply();
    void https_clientWithoutTheTestCa_failsTheHandshake();
    void https_hostNameLocalhost_isCoveredByTheCertificate();
    void plainHttp_servesTheSameRoutes();

    void replyHeaders_areSentExactly_data();
    void replyHeaders_areSentExactly();
    void replyBody_rawBytesArriveUnchanged();
    void builders_writeTheExpectedBytes_data();
    void builders_writeTheExpectedBytes();

    void oneShotReplies_comeInOrderBeforeTheFixedReply();
    void oneShotReplies_withoutFixedReply_fallBackTo404();
    void handler_computesTheReplyFromTheRequest();
    void unknownRoute_answers404WithAnEnvelope();
    void fallbackHandler_answersUnknownRoutes();
    void prefixHandler_answersPathsThatCarryAnId_data();
    void prefixHandler_answersPathsThatCarryAnId();

    void delay_holdsTheReplyBackAfterTheRequestIsLogged();
    void delay_longerThanTheClientTimeout_failsTheClient();
    void drop_closesWithoutAnswer_data();
    void drop_closesWithoutAnswer();

    void log_recordsMethodPathQueryHeadersAndBody();
    void log_filtersAndClears();
    void largeBody_arrivesWhole();

    void keepAlive_reusesTheConnection();
    void connectionCloseHeader_endsTheConnection();
    void redirect_isFollowedByTheClient();
    void badRequests_areRefused_data();
    void badRequests_areRefused();

    void servingThread_answersWhileTheTestsThreadIsHeld();
    void servingThread_givesTheServerBackServing();

private:
    // Both helpers return at once with the exchange still under way, and the caller owns the
    // reply. Pass it to waitFinished() before reading the status, the error or the body.
    ReplyPtr get(const QString &pathAndQuery);
    ReplyPtr post(const QString &pathAndQuery, const QByteArray &body);

    // Members are destroyed in reverse order, so the manager goes before the server here too, as
    // in cleanup().
    std::unique_ptr<FakeJournalServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

void TestFakeJournalServer::init()
{
    // A failing QVERIFY2 returns from init(), and Qt Test then doesn't run the test function. Test
    // bodies can therefore use m_server and m_manager without checking them for null.
    QVERIFY2(TestCertificates::isAvailable(), qPrintable(TestCertificates::errorString()));
    m_server = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Https);
    QVERIFY2(m_server->listen(), qPrintable(m_server->errorString()));
    m_manager = std::make_unique<QNetworkAccessManager>();
}

void TestFakeJournalServer::cleanup()
{
    // The client side goes first, so its kept-alive connections are dropped while the server still
    // exists. The replies are locals of the test functions and are gone by now.
    m_manager.reset();
    m_server.reset();
}

ReplyPtr TestFakeJournalServer::get(const QString &pathAndQuery)
{
    return ReplyPtr(m_manager->get(trustedRequest(m_server->url(pathAndQuery))));
}

ReplyPtr TestFakeJournalServer::post(const QString &pathAndQuery, const QByteArray &body)
{
    auto request = trustedRequest(m_server->url(pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json;charset=UTF-8");
    return ReplyPtr(m_manager->post(request, body));
}

void TestFakeJournalServer::https_clientTrustingTheTestCa_getsTheProgrammedReply()
{
    // The route is registered without a query while the request below carries ?status=1, so this
    // also shows that the query takes no part in matching a route.
    m_server->setReply("GET", "/api-trade/account/list", FakeReply::envelope(QJsonArray{1, 2}));

    const auto reply = get("/api-trade/account/list?status=1");

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(statusOf(reply.get()), 200);
    // The comparison is by bytes and so fixes the member order code, msg, data. A QJsonObject
    // keeps its keys sorted and would write code, data, msg.
    QCOMPARE(reply->readAll(), QByteArray(R"({"code":200,"msg":"success","data":[1,2]})"));
    // A peer certificate is present only if the exchange really went over TLS.
    QVERIFY(!reply->sslConfiguration().peerCertificate().isNull());
    QVERIFY(m_server->baseOrigin().startsWith("https://127.0.0.1:"));
}

void TestFakeJournalServer::https_clientWithoutTheTestCa_failsTheHandshake()
{
    m_server->setReply("GET", "/x", FakeReply::envelope({}));

    // A bare request, without the configuration that trustedRequest() adds.
    const ReplyPtr reply(m_manager->get(QNetworkRequest(m_server->url("/x"))));

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
    // The client gives up during the handshake, before it sends any HTTP, so there is nothing for
    // the server to log.
    QVERIFY(m_server->requests().isEmpty());
}

void TestFakeJournalServer::https_hostNameLocalhost_isCoveredByTheCertificate()
{
    m_server->setReply("GET", "/x", FakeReply::envelope("ok"));
    const QUrl url(QStringLiteral("https://localhost:%1/x").arg(m_server->port()));

    const ReplyPtr reply(m_manager->get(trustedRequest(url)));

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
}

void TestFakeJournalServer::plainHttp_servesTheSameRoutes()
{
    // A second server next to the HTTPS one from init(). It is declared before the reply, so the
    // reply is destroyed first.
    FakeJournalServer plain(FakeJournalServer::Scheme::Http);
    QVERIFY(plain.listen());
    plain.setReply("POST", "/predict_async", FakeReply::json(QJsonObject{{"task_id", "t1"}}));

    QNetworkRequest request(plain.url("/predict_async"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const ReplyPtr reply(m_manager->post(request, "{}"));

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->readAll(), QByteArray(R"({"task_id":"t1"})"));
    QCOMPARE(plain.baseOrigin(), QStringLiteral("http://127.0.0.1:%1").arg(plain.port()));
}

void TestFakeJournalServer::replyHeaders_areSentExactly_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("withTrace");

    QTest::newRow("JSON without charset") << QByteArray("application/json") << false;
    QTest::newRow("JSON with charset") << QByteArray("application/json; charset=utf-8") << false;
    QTest::newRow("plain text without charset") << QByteArray("text/plain") << false;
    // The empty value stands for a reply that carries no Content-Type header, not for a header
    // with an empty value.
    QTest::newRow("no content type at all") << QByteArray() << false;
    QTest::newRow("extra header kept") << QByteArray("application/json") << true;
}

void TestFakeJournalServer::replyHeaders_areSentExactly()
{
    QFETCH(QByteArray, contentType);
    QFETCH(bool, withTrace);
    auto reply = FakeReply::raw(200, R"({"code":200})", contentType);
    if (withTrace)
        reply.withHeader("X-Trace", "abc 123");
    m_server->setReply("GET", "/x", reply);

    const auto received = get("/x");

    QVERIFY(waitFinished(received.get()));
    // rawHeader() returns an empty array for a missing header as well as for an empty one, so only
    // hasRawHeader() can tell that the header was left out.
    QCOMPARE(received->hasRawHeader("Content-Type"), !contentType.isEmpty());
    QCOMPARE(received->rawHeader("Content-Type"), contentType);
    QCOMPARE(received->rawHeader("X-Trace"), withTrace ? QByteArray("abc 123") : QByteArray());
}

void TestFakeJournalServer::replyBody_rawBytesArriveUnchanged()
{
    // The explicit length is needed because the third byte is NUL: without it the array would end
    // after two bytes. The literal spells out 18 bytes, and the 19th is its terminating NUL, so
    // the body has a zero byte inside and one at its end. The first two bytes are not valid UTF-8,
    // so a detour through text would change them.
    const QByteArray bytes("\xff\xfe\x00{\"msg\":\"\xe6\xb2\x83\"}\r\n", 19);
    m_server->setReply("GET", "/x", FakeReply::raw(201, bytes, "text/plain"));

    const auto reply = get("/x");

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(statusOf(reply.get()), 201);
    QCOMPARE(reply->readAll(), bytes);
}

void TestFakeJournalServer::builders_writeTheExpectedBytes_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("json of a text") << FakeReply::json("沃尼") << 200 << QByteArray("\"沃尼\"");
    // The number passed to json() is the HTTP status. For envelope() in the next row it is the
    // code inside the body, and the HTTP status stays 200, so an application error still arrives
    // as a successful HTTP exchange.
    QTest::newRow("json of null") << FakeReply::json(QJsonValue::Null, 500) << 500 << QByteArray("null");
    QTest::newRow("envelope without data") << FakeReply::envelope(QJsonValue::Null, 500, "失败") << 200
                                           << QByteArray(R"({"code":500,"msg":"失败","data":null})");
    QTest::newRow("envelope with a number")
        << FakeReply::envelope(12.5) << 200 << QByteArray(R"({"code":200,"msg":"success","data":12.5})");
}

void TestFakeJournalServer::builders_writeTheExpectedBytes()
{
    // The built reply is inspected directly, without a request, so a failure here points at the
    // builders and not at the transport.
    QFETCH(FakeReply, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, body);
    QCOMPARE(reply.header("content-type"), QByteArray("application/json"));
}

void TestFakeJournalServer::oneShotReplies_comeInOrderBeforeTheFixedReply()
{
    // The fixed reply is set before the queued ones, yet it has to come after them. Four requests
    // give first (200), second (403), then fixed (200) twice: a queued reply is used up by one
    // request, and the fixed one stays.
    m_server->setReply("GET", "/x", FakeReply::json("fixed"));
    m_server->enqueueReply("GET", "/x", FakeReply::json("first"));
    m_server->enqueueReply("GET", "/x", FakeReply::json("second", 403));

    QList<QByteArray> bodies;
    QList<int> statuses;
    for (int i = 0; i < 4; ++i) {
        const auto reply = get("/x");
        QVERIFY(waitFinished(reply.get()));
        bodies.append(reply->readAll());
        statuses.append(statusOf(reply.get()));
    }

    QCOMPARE(bodies, (QList<QByteArray>{"\"first\"", "\"second\"", "\"fixed\"", "\"fixed\""}));
    QCOMPARE(statuses, (QList<int>{200, 403, 200, 200}));
}

void TestFakeJournalServer::oneShotReplies_withoutFixedReply_fallBackTo404()
{
    m_server->enqueueReply("POST", "/x", FakeReply::json("once"));

    const auto first = post("/x", "{}");
    QVERIFY(waitFinished(first.get()));
    // The first request has used up the only queued reply and no fixed one is set, so the route
    // now counts as unknown.
    const auto second = post("/x", "{}");
    QVERIFY(waitFinished(second.get()));

    QCOMPARE(statusOf(first.get()), 200);
    QCOMPARE(statusOf(second.get()), 404);
}

void TestFakeJournalServer::handler_computesTheReplyFromTheRequest()
{
    // The handler runs when the request arrives and returns the reply for it. Here
    // stockCode=SH600519 comes back as the data of the envelope, while limit is ignored.
    m_server->setHandler("GET", "/stock/base/kline", [](const RecordedRequest &request) {
        return FakeReply::envelope(request.queryValue("stockCode"));
    });

    const auto reply = get("/stock/base/kline?stockCode=SH600519&limit=10");

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->readAll(), QByteArray(R"({"code":200,"msg":"success","data":"SH600519"})"));
}

void TestFakeJournalServer::unknownRoute_answers404WithAnEnvelope()
{
    // Only GET is registered for the path, so the POST below has to miss: a route is the method
    // and the path together.
    m_server->setReply("GET", "/x", FakeReply::json("x"));

    const auto reply = post("/x", "{}");

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(statusOf(reply.get()), 404);
    const auto envelope = QJsonDocument::fromJson(reply->readAll()).object();
    QCOMPARE(envelope.value("code").toInt(), 404);
    QVERIFY(envelope.value("msg").toString().contains("POST /x"));
    // The key has to be present even in an error, so that a client can parse it like any other
    // envelope.
    QVERIFY(envelope.contains("data"));
}

void TestFakeJournalServer::fallbackHandler_answersUnknownRoutes()
{
    m_server->setFallbackHandler(
        [](const RecordedRequest &request) { return FakeReply::json(request.path); });

    const auto reply = get("/task/abc-123");

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->readAll(), QByteArray("\"/task/abc-123\""));
}

void TestFakeJournalServer::prefixHandler_answersPathsThatCarryAnId_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("an id after the prefix") << "GET" << "/diary/update/12" << QByteArray(R"("short")");
    // This path begins with both registered prefixes, /diary/update/ and /diary/update/image/. The
    // longer one has to answer, although the test registers it second.
    QTest::newRow("the longest prefix wins") << "GET" << "/diary/update/image/3" << QByteArray(R"("long")");
    // The path also begins with the short prefix, so this row checks that a route set for the
    // whole path goes before a prefix.
    QTest::newRow("an exact route first") << "GET" << "/diary/update/exact" << QByteArray(R"("exact")");
    // The prefixes are registered for GET only, so the same path sent with POST goes on to the
    // fallback.
    QTest::newRow("another method") << "POST" << "/diary/update/12" << QByteArray(R"("fallback")");
    QTest::newRow("no prefix matches") << "GET" << "/diary/list" << QByteArray(R"("fallback")");
}

void TestFakeJournalServer::prefixHandler_answersPathsThatCarryAnId()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    m_server->setPrefixHandler("GET", "/diary/update/", [](const RecordedRequest &) {
        return FakeReply::json("short");
    });
    m_server->setPrefixHandler("GET", "/diary/update/image/", [](const RecordedRequest &) {
        return FakeReply::json("long");
    });
    m_server->setReply("GET", "/diary/update/exact", FakeReply::json("exact"));
    m_server->setFallbackHandler([](const RecordedRequest &) { return FakeReply::json("fallback"); });

    const auto reply = method == "GET" ? get(path) : post(path, "{}");

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->readAll(), expected);
}

void TestFakeJournalServer::delay_holdsTheReplyBackAfterTheRequestIsLogged()
{
    m_server->setReply("GET", "/x", FakeReply::json("late").withDelay(100));
    // The spy has to exist before the request is sent, or the signal could be missed and the wait
    // below would fail.
    QSignalSpy received(m_server.get(), &FakeJournalServer::requestReceived);

    const auto reply = get("/x");

    QVERIFY(received.wait(TestWait::limitMs));
    // Holds only because the request is reported on arrival and not when its reply goes out. The
    // 100 ms delay is the time this check has to run in.
    QVERIFY(!reply->isFinished());
    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->readAll(), QByteArray("\"late\""));
}

void TestFakeJournalServer::delay_longerThanTheClientTimeout_failsTheClient()
{
    m_server->setReply("GET", "/x", FakeReply::json("too late").withDelay(60000));
    auto request = trustedRequest(m_server->url("/x"));
    // Long enough for the request to reach the server on a busy machine, far shorter than the delay.
    request.setTransferTimeout(2000);

    const ReplyPtr reply(m_manager->get(request));

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    // The client gave up after 2 s of a 60 s delay, yet the request is in the log, because logging
    // doesn't wait for the reply to be sent.
    QCOMPARE(m_server->requests().size(), 1);
}

void TestFakeJournalServer::drop_closesWithoutAnswer_data()
{
    QTest::addColumn<int>("delayMs");

    // The two rows cover a connection closed as soon as the request is in and one closed later
    // from a pending delay.
    QTest::newRow("at once") << 0;
    QTest::newRow("after a delay") << 30;
}

void TestFakeJournalServer::drop_closesWithoutAnswer()
{
    QFETCH(int, delayMs);
    m_server->setReply("GET", "/x", FakeReply::dropped().withDelay(delayMs));

    const auto reply = get("/x");

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    QVERIFY(reply->readAll().isEmpty());
    // QNetworkAccessManager sends a request again when the connection closes before any
    // answer, three times at most; every attempt was dropped.
    QVERIFY(!m_server->requestsTo("GET", "/x").isEmpty());
}

void TestFakeJournalServer::log_recordsMethodPathQueryHeadersAndBody()
{
    m_server->setFallbackHandler([](const RecordedRequest &) { return FakeReply::envelope({}); });
    const auto rawQuery = QByteArray("z=1&a=%E6%B2%83&a=2&empty=&plus=a+b&sp=x%20y");
    // The URL is parsed from encoded bytes so that the client sends the query as written in
    // rawQuery, which the rawQuery comparison below relies on.
    auto request = trustedRequest(QUrl::fromEncoded(
        "https://127.0.0.1:" + QByteArray::number(m_server->port()) + "/api-trade/a%20b/c?" + rawQuery));
    request.setRawHeader("Authorization", "Bearer null");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const QByteArray body(R"({"account":"13800000000","password":"p"})");

    const ReplyPtr reply(m_manager->sendCustomRequest(request, "PUT", body));

    QVERIFY(waitFinished(reply.get()));
    const auto logged = m_server->lastRequest();
    QCOMPARE(logged.method, QStringLiteral("PUT"));
    // The path is logged decoded, %20 having become a space, while rawQuery keeps its percent
    // escapes.
    QCOMPARE(logged.path, QStringLiteral("/api-trade/a b/c"));
    QCOMPARE(logged.rawQuery, QString::fromLatin1(rawQuery));
    // The pairs keep their order, the repeated key a and the empty value. Percent escapes are
    // decoded, so %E6%B2%83 becomes 沃 and x%20y becomes x y, but a plus sign stays a plus: a+b
    // does not turn into a b.
    const QList<std::pair<QString, QString>> pairs
        = {{"z", "1"}, {"a", "沃"}, {"a", "2"}, {"empty", ""}, {"plus", "a+b"}, {"sp", "x y"}};
    QCOMPARE(logged.query.queryItems(QUrl::FullyDecoded), pairs);
    // The header is asked for in another letter case than it was set in, because HTTP header names
    // don't depend on case.
    QCOMPARE(logged.header("AUTHORIZATION"), QByteArray("Bearer null"));
    QCOMPARE(logged.header("content-type"), QByteArray("application/json"));
    QVERIFY(!logged.hasHeader("X-Missing"));
    QCOMPARE(logged.body, body);
    QCOMPARE(logged.jsonBody().toObject().value("account").toString(), QStringLiteral("13800000000"));
}

void TestFakeJournalServer::log_filtersAndClears()
{
    m_server->setFallbackHandler([](const RecordedRequest &) { return FakeReply::envelope({}); });
    // Each request finishes before the next one starts, so the order of the log is known. Three
    // GETs and the POST make 4 entries, 2 of them GET /a and 1 POST /a.
    for (const auto &path : {"/a", "/b", "/a"}) {
        const auto reply = get(path);
        QVERIFY(waitFinished(reply.get()));
    }
    const auto posted = post("/a", "{}");
    QVERIFY(waitFinished(posted.get()));

    QCOMPARE(m_server->requests().size(), 4);
    QCOMPARE(m_server->requestsTo("GET", "/a").size(), 2);
    QCOMPARE(m_server->requestsTo("POST", "/a").size(), 1);
    QCOMPARE(m_server->lastRequest().method, QStringLiteral("POST"));

    m_server->clearRequests();
    QVERIFY(m_server->requests().isEmpty());
    // With an empty log, lastRequest() returns a blank request instead of failing, so a test that
    // expects a request should check the log's size as well.
    QVERIFY(m_server->lastRequest().method.isEmpty());
}

void TestFakeJournalServer::largeBody_arrivesWhole()
{
    m_server->setReply("POST", "/upload", FakeReply::envelope(true));
    // 3 MiB and 7 bytes, far more than one socket read delivers, so the server has to put the body
    // together from many pieces. The array starts uninitialized and the loop below writes each
    // byte.
    QByteArray body(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    // The values run 0, 31, 62 and so on, wrapping at 251 (index 9 gives 279 % 251 = 28). The
    // pattern repeats after 251 bytes, which doesn't divide a power-of-two block size, so a lost
    // or swapped block changes the content.
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i * 31 % 251);

    const auto reply = post("/upload", body);

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(statusOf(reply.get()), 200);
    QVERIFY(m_server->lastRequest().body == body);
}

void TestFakeJournalServer::keepAlive_reusesTheConnection()
{
    m_server->setReply("GET", "/x", FakeReply::json(1));

    // The requests must run one after the other. Two at the same time could make the manager open
    // a second connection, and the ids would differ.
    for (int i = 0; i < 2; ++i) {
        const auto reply = get("/x");
        QVERIFY(waitFinished(reply.get()));
    }

    const auto logged = m_server->requests();
    QCOMPARE(logged.size(), 2);
    QCOMPARE(logged[0].connectionId, logged[1].connectionId);
}

void TestFakeJournalServer::connectionCloseHeader_endsTheConnection()
{
    // The header has to do more than appear in the reply: the server must really close the
    // connection after it. Both replies still arrive whole, and the second request needs a new
    // connection, hence the different ids.
    m_server->setReply("GET", "/x", FakeReply::json(1).withHeader("Connection", "close"));

    for (int i = 0; i < 2; ++i) {
        const auto reply = get("/x");
        QVERIFY(waitFinished(reply.get()));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
    }

    const auto logged = m_server->requests();
    QCOMPARE(logged.size(), 2);
    QVERIFY(logged[0].connectionId != logged[1].connectionId);
}

void TestFakeJournalServer::redirect_isFollowedByTheClient()
{
    // The target is relative, so the client resolves it against the address of /old and stays on
    // the same server and port. The query has to survive the redirect.
    m_server->setReply("GET", "/old", FakeReply::redirect("/new?from=old"));
    m_server->setReply("GET", "/new", FakeReply::json("moved"));

    const auto reply = get("/old");

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->readAll(), QByteArray("\"moved\""));
    // Only the target is counted: QNetworkAccessManager 6.4 now and then sends the
    // redirected request a second time.
    const auto followed = m_server->requestsTo("GET", "/new");
    QCOMPARE(followed.size(), 1);
    QCOMPARE(followed.first().queryValue("from"), QStringLiteral("old"));
}

void TestFakeJournalServer::badRequests_areRefused_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");

    QTest::newRow("garbage") << QByteArray("hello there\r\n\r\n") << QByteArray("HTTP/1.1 400");
    QTest::newRow("bad length") << QByteArray("POST /x HTTP/1.1\r\nContent-Length: ten\r\n\r\n")
                                << QByteArray("HTTP/1.1 400");
    // The chunked body itself is well formed, a single closing chunk of length 0. The server
    // answers 501 rather than 400 because it doesn't take this encoding at all.
    QTest::newRow("chunked body") << QByteArray(
        "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
                                  << QByteArray("HTTP/1.1 501");
}

void TestFakeJournalServer::badRequests_areRefused()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);
    FakeJournalServer plain(FakeJournalServer::Scheme::Http);
    QVERIFY(plain.listen());
    // A raw socket is used because QNetworkAccessManager would not send requests as malformed as
    // these.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, plain.port());
    // Blocking is fine here although the server lives on this thread: the system completes the TCP
    // connection for a listening socket before the server accepts it. Reading the request needs
    // the event loop, which QTRY_VERIFY turns below.
    QVERIFY(socket.waitForConnected(10000));

    socket.write(request);

    // Also stops when the server has closed the connection. Bytes received before the close stay
    // readable, so the status line can still be checked.
    QTRY_VERIFY(socket.bytesAvailable() > 0 || socket.state() != QAbstractSocket::ConnectedState);
    QVERIFY(socket.readAll().startsWith(statusLine));
    QVERIFY(plain.requests().isEmpty());
}


namespace {

// One exchange over TLS in the blocking calls of the calling thread, which meanwhile turns no event loop:
// the whole response, up to the server's close.
QByteArray exchangeHoldingThisThread(quint16 port, const QByteArray &request)
{
    QSslSocket socket;
    socket.setSslConfiguration(TestCertificates::clientConfiguration());
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // The error text is returned in place of a response. It can't pass the callers' checks, and
    // they print it as their failure message.
    if (!socket.waitForEncrypted(30000))
        return "handshake: " + socket.errorString().toUtf8();
    socket.write(request);
    QByteArray response;
    // The loop ends when the server closes the connection or after 30 s without data. The request
    // must therefore ask for Connection: close, or each call would sit out the full wait.
    while (socket.waitForReadyRead(30000))
        response += socket.readAll();
    return response + socket.readAll();
}

} // namespace

void TestFakeJournalServer::servingThread_answersWhileTheTestsThreadIsHeld()
{
    // As a local, it also ends when a failing check returns early, so the server is back on this
    // thread before cleanup() destroys it.
    ServingThread serving(*m_server);
    // Set and read from this thread while the server answers on its own.
    m_server->setReply("GET", "/held", FakeReply::raw(200, "served aside", "text/plain"));
    // Atomic because the handler writes it on the serving thread and the test reads it on this
    // one.
    std::atomic<QThread *> handledOn = nullptr;
    m_server->setHandler("GET", "/handled", [&handledOn](const RecordedRequest &) {
        handledOn = QThread::currentThread();
        return FakeReply::raw(200, "handled aside", "text/plain");
    });
    QList<QString> received;
    QThread *receivedOn = nullptr;
    // With this as the context object, a signal emitted on the serving thread is queued to the
    // test's thread. The lambda runs there, so the plain list and pointer need no lock.
    connect(m_server.get(), &FakeJournalServer::requestReceived, this,
            [&received, &receivedOn](const RecordedRequest &request) {
                received.append(request.path);
                receivedOn = QThread::currentThread();
            });
    QList<QString> sent;
    connect(m_server.get(), &FakeJournalServer::replySent, this,
            [&sent](const RecordedRequest &request) { sent.append(request.path); });

    // This thread blocks until the response is complete, so an answer can come only from a server
    // that runs on another thread.
    const QByteArray held = exchangeHoldingThisThread(
        m_server->port(), "GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const QByteArray handled = exchangeHoldingThisThread(
        m_server->port(), "GET /handled HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");

    QVERIFY2(held.startsWith("HTTP/1.1 200") && held.endsWith("\r\n\r\nserved aside"), held.constData());
    QVERIFY2(handled.endsWith("\r\n\r\nhandled aside"), handled.constData());
    QVERIFY(handledOn.load() != nullptr);
    QVERIFY(handledOn.load() != QThread::currentThread());
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(m_server->requestsTo("GET", "/handled").size(), 1);
    // The signals come to this thread's receivers through its event loop.
    QVERIFY(received.isEmpty());
    // QTRY_COMPARE turns the event loop, which delivers the queued signals. The received list is
    // then compared without another wait, which relies on requestReceived being emitted before
    // replySent for the same request.
    QTRY_COMPARE(sent, (QList<QString>{"/held", "/handled"}));
    QCOMPARE(received, (QList<QString>{"/held", "/handled"}));
    QCOMPARE(receivedOn, QThread::currentThread());
    QCOMPARE(m_server->answeredTo("GET", "/held").size(), 1);
}

void TestFakeJournalServer::servingThread_givesTheServerBackServing()
{
    m_server->setReply("GET", "/x", FakeReply::json(1));
    {
        // The inner scope sets the moment at which the serving thread ends. The reply inside is
        // destroyed before it, but the manager outlives the scope and can keep the connection
        // open.
        ServingThread serving(*m_server);
        QVERIFY(m_server->thread() != QThread::currentThread());
        // A kept-alive connection is open on the serving thread when it ends.
        const auto reply = get("/x");
        QVERIFY(waitFinished(reply.get()));
        QCOMPARE(reply->readAll(), QByteArray("1"));
    }
    // Thread affinity has to be back here, or the server's events would no longer be handled by
    // the loop that the next request turns.
    QCOMPARE(m_server->thread(), QThread::currentThread());

    const auto reply = get("/x");

    QVERIFY(waitFinished(reply.get()));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("1"));
    // One request from each side of the move: the log, like the route set at the start, has to
    // survive the change of thread.
    QCOMPARE(m_server->requests().size(), 2);
}

VORNIC_TEST_MAIN(TestFakeJournalServer)
#include "tst_fake_journal_server.moc"
