/*
 * Checks how failed HTTP requests become the Failure shown to users. Most rows go the whole way:
 * run() prepares a local server and client options for a scenario, replaces the shared client,
 * posts one request, and the test maps the resulting error. Kinds that are awkward to provoke over
 * a connection are built by hand instead. The storage and the trusted server are shared by all
 * rows, so run() clears the routes and resets the client each time.
 */
#include "core/errors/error_handler.h"
#include "core/network/http_client.h"
#include "core/network/shared_http_client.h"
#include "support/storage_test_env.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Names the way a row makes its request fail; only Reply uses the row's FakeReply, so the other
// rows pass an empty one.
enum class Scenario {
    Reply, // the fake server answers with the row's reply
    ReceiveSilence, // the server holds its answer longer than the receive time-out
    ConnectSilence, // a listener that accepts the connection and never starts TLS
    Refused, // nothing listens on the port
    UntrustedServer, // the server's certificate is not trusted
};

// Used both to register the route and to post, so the request meets the prepared answer.
const QString kPositionsPath = QStringLiteral("/dashboard/positions");

} // namespace

// Lets the enum travel through the QVariant behind the test table; the macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Scenario)

class TestErrorHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mapsErrorsOfTheSharedClient_data();
    void mapsErrorsOfTheSharedClient();
    void mapsKindsWithoutReply_data();
    void mapsKindsWithoutReply();

private:
    HttpResult run(Scenario scenario, const FakeReply &reply);

    TrustedServer m_rig;
    std::unique_ptr<StorageTestEnv> m_storage;
};

void TestErrorHandler::initTestCase()
{
    // Requests read the login token: a private store keeps the user's own away.
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
    QVERIFY(m_rig.start());
}

void TestErrorHandler::cleanupTestCase()
{
    m_storage.reset();
}

// Sends one request under the given scenario and returns its result, blocking until the coroutine
// ends. It leaves the shared client configured for that scenario, so each caller must go through
// here and not rely on earlier settings.
HttpResult TestErrorHandler::run(Scenario scenario, const FakeReply &reply)
{
    m_rig.server.clearRoutes();
    HttpClientOptions options = SharedHttpClient::defaultOptions();
    // Short limits keep the silent rows quick. The other rows keep the defaults, so a slow machine
    // does not turn their result into a time-out.
    if (scenario == Scenario::ReceiveSilence || scenario == Scenario::ConnectSilence) {
        options.connectTimeout = 200ms;
        options.receiveTimeout = 200ms;
    }
    // Declared outside the switch so that it still listens while the request below runs; closing
    // it earlier would turn silence into a refused connection.
    QTcpServer silent;
    switch (scenario) {
    case Scenario::Reply:
        m_rig.server.setReply("POST", m_rig.apiPath(kPositionsPath), reply);
        break;
    case Scenario::ReceiveSilence:
        m_rig.server.setReply("POST", m_rig.apiPath(kPositionsPath), FakeReply::envelope(1).heldBack());
        break;
    case Scenario::ConnectSilence:
        // Port 0 lets the system choose a free port, which serverPort() then reports for the URL.
        silent.listen(QHostAddress::LocalHost, 0);
        options.baseUrl = QStringLiteral("https://127.0.0.1:%1/api-trade").arg(silent.serverPort());
        break;
    // The braces matter: the probe closes when the block ends, which leaves a port number that was
    // free a moment ago and has no listener when the request goes out.
    case Scenario::Refused: {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        options.baseUrl = QStringLiteral("https://127.0.0.1:%1/api-trade").arg(probe.serverPort());
        break;
    }
    case Scenario::UntrustedServer:
        // Without the extra certificates nothing vouches for the test server. The route is still
        // set, so the certificate is what makes this row fail.
        options.extraCaCertificates.clear();
        m_rig.server.setReply("POST", m_rig.apiPath(kPositionsPath), FakeReply::envelope(1));
        break;
    }
    // Must follow the switch, which completes the options, and precede instance(), which hands out
    // the client to post with.
    SharedHttpClient::resetClient(options);
    return QCoro::waitFor(SharedHttpClient::instance().post(kPositionsPath, {{"accountId", "1"}}));
}

// The reply rows show the pattern: 4xx gives a business failure and 5xx a server failure, both
// carrying the HTTP status. The text is the reply's msg if that is a string, otherwise the general
// anomaly text.
void TestErrorHandler::mapsErrorsOfTheSharedClient_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<Failure>("failure");

    const QString anomaly = QStringLiteral("服务器返回异常");
    const QString unknown = QStringLiteral("未知错误，请联系技术支持");
    QTest::newRow("401 with msg") << Scenario::Reply
                                  << FakeReply::json(QJsonObject{{"msg", QStringLiteral("请先登录")}}, 401)
                                  << Failure::business(QStringLiteral("请先登录"), 401);
    QTest::newRow("404 HTML page") << Scenario::Reply
                                   << FakeReply::raw(404, "<html><body>Not Found</body></html>", "text/html")
                                   << Failure::business(anomaly, 404);
    // A msg of 7 is not a string, so the anomaly text is expected while the status 403 is kept.
    QTest::newRow("403 msg a number") << Scenario::Reply << FakeReply::json(QJsonObject{{"msg", 7}}, 403)
                                      << Failure::business(anomaly, 403);
    QTest::newRow("403 msg null") << Scenario::Reply
                                  << FakeReply::json(QJsonObject{{"msg", QJsonValue()}}, 403)
                                  << Failure::business(anomaly, 403);
    QTest::newRow("499 JSON array") << Scenario::Reply << FakeReply::json(QJsonArray{1}, 499)
                                    << Failure::business(anomaly, 499);
    // The body's code of 1 is not taken over; the failure carries the HTTP status 502.
    QTest::newRow("502 JSON without msg")
        << Scenario::Reply << FakeReply::json(QJsonObject{{"code", 1}}, 502) << Failure::server(anomaly, 502);
    QTest::newRow("500 with msg") << Scenario::Reply
                                  << FakeReply::json(QJsonObject{{"msg", QStringLiteral("内部错误")}}, 500)
                                  << Failure::server(QStringLiteral("内部错误"), 500);
    QTest::newRow("500 empty") << Scenario::Reply << FakeReply::raw(500) << Failure::server(anomaly, 500);
    // The status is 200 but the body breaks off, so the expected failure has the unknown-error
    // text and no status.
    QTest::newRow("broken JSON") << Scenario::Reply << FakeReply::raw(200, "{\"code\":", "application/json")
                                 << Failure::server(unknown);
    QTest::newRow("receive time-out")
        << Scenario::ReceiveSilence << FakeReply() << Failure::network(QStringLiteral("请求超时，请重试"));
    QTest::newRow("connect time-out")
        << Scenario::ConnectSilence << FakeReply() << Failure::network(QStringLiteral("请求超时，请重试"));
    QTest::newRow("connection refused") << Scenario::Refused << FakeReply()
                                        << Failure::network(QStringLiteral("网络连接失败，请检查WiFi/网线"));
    // A refused connection counts as a network failure, but a rejected certificate is expected as
    // a server failure with the unknown-error text.
    QTest::newRow("bad certificate") << Scenario::UntrustedServer << FakeReply() << Failure::server(unknown);
}

void TestErrorHandler::mapsErrorsOfTheSharedClient()
{
    QFETCH(Scenario, scenario);
    QFETCH(FakeReply, reply);
    QFETCH(Failure, failure);

    const HttpResult result = run(scenario, reply);

    // Comes first because error() may be read only when the result holds no value.
    QVERIFY(!result.has_value());
    const Failure mapped = ErrorHandler::handleHttpError(result.error());
    // Comparing part by part makes a failed row show whether the kind, text or code differs.
    QCOMPARE(mapped.kindName(), failure.kindName());
    QCOMPARE(mapped.msg(), failure.msg());
    QCOMPARE(mapped.code(), failure.code());
}

void TestErrorHandler::mapsKindsWithoutReply_data()
{
    QTest::addColumn<HttpError::Kind>("kind");
    QTest::addColumn<Failure>("failure");

    QTest::newRow("send time-out") << HttpError::Kind::SendTimeout
                                   << Failure::network(QStringLiteral("请求超时，请重试"));
    QTest::newRow("cancelled") << HttpError::Kind::Cancel
                               << Failure::server(QStringLiteral("未知错误，请联系技术支持"));
    // With no reply there is no status to choose by, so the kind alone leads to a server failure
    // without a code.
    QTest::newRow("bad response without reply")
        << HttpError::Kind::BadResponse << Failure::server(QStringLiteral("服务器返回异常"));
}

void TestErrorHandler::mapsKindsWithoutReply()
{
    QFETCH(HttpError::Kind, kind);
    QFETCH(Failure, failure);

    // The text "x" occurs in no expected failure, which shows that the mapping picks the message
    // by kind and does not pass this one on.
    QCOMPARE(ErrorHandler::handleHttpError(HttpError(kind, QStringLiteral("x"))), failure);
}

VORNIC_TEST_GUILESS_MAIN(TestErrorHandler)
#include "tst_error_handler.moc"
