/*
 * Checks how the shared HTTP client sends a request and judges its reply, against an HTTPS server
 * run by the test. Each test sets the server's answers by method and path, sends one or more
 * requests through the client's single instance, then compares the result with what the server
 * recorded. The server stays up between tests, while routes, recorded requests, client options and
 * stored token are set anew before each one. Tests that expect a failure mostly pass the error
 * through ErrorHandler too, so the text shown to the user is checked with it.
 */
#include "core/errors/error_handler.h"
#include "core/network/http_client.h"
#include "core/network/shared_http_client.h"
#include "core/utils/storage_utils.h"
#include "support/login_token.h"
#include "support/storage_test_env.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Relative to the base URL: requests take it as it is, while routes and lookups on the server need
// it wrapped in m_rig.apiPath().
const QString kPath = QStringLiteral("/account/list");

// Blocks the test until the coroutine is done. QCoro::waitFor turns an event loop meanwhile, so
// network events and timers go on being handled in this thread.
HttpResult fetch(HttpRequest request)
{
    return QCoro::waitFor(SharedHttpClient::instance().fetch(std::move(request)));
}

// No value clears the stored token, while an empty string is saved like any other token. The rows
// "no token" and "empty token" rest on that difference.
void setToken(const std::optional<QString> &token)
{
    if (token)
        QCoro::waitFor(StorageUtils::saveToken(*token));
    else
        QCoro::waitFor(StorageUtils::clearToken());
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each row of its data function,
// so no row sees the token or the requests of the one before. A function whose name ends in _data
// supplies the rows of the test it is named after.
class TestSharedHttpClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void repeatsForbiddenWithoutBodyOnceWithCurrentToken();
    void givesUpAfterSecondForbiddenWithoutBody();
    void doesNotRepeatForbiddenWithBody_data();
    void doesNotRepeatForbiddenWithBody();
    void validStatusWindow_data();
    void validStatusWindow();
    void sendsTokenAndJsonContentType_data();
    void sendsTokenAndJsonContentType();
    void sendsQueryAndBelowBaseUrl();
    void followsAtMostTwoRedirects();
    void dropsAuthorizationOnRedirectToOtherOrigin();
    void neverRedirectsFromHttpsToHttp();
    void decodesRepliesByContentType_data();
    void decodesRepliesByContentType();
    void aTrickledReplyEndsAtTheDeadline();

private:
    // Outlives the single test: init() starts it when it is not listening yet and otherwise just
    // empties it.
    TrustedServer m_rig;
    std::unique_ptr<StorageTestEnv> m_storage;
};

// The order matters at the end: the token is saved once the new storage has started, so that it
// lands there. A test that needs another token, or none, overwrites token-a afterwards.
void TestSharedHttpClient::init()
{
    m_rig.server.clearRoutes();
    m_rig.server.clearRequests();
    if (!m_rig.server.isListening())
        QVERIFY(m_rig.start());
    // Undoes options left by an earlier test, such as the 500 ms deadline of
    // aTrickledReplyEndsAtTheDeadline().
    SharedHttpClient::resetClient(SharedHttpClient::defaultOptions());
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
    setToken(loginToken(QStringLiteral("token-a")));
}

void TestSharedHttpClient::cleanup()
{
    m_storage.reset();
}

void TestSharedHttpClient::repeatsForbiddenWithoutBodyOnceWithCurrentToken()
{
    // Given a first answer 403 with an empty JSON body, during which the user signs in anew
    const QString path = m_rig.apiPath(kPath);
    // The handler tells the first request from the repeat by the recorded requests, which already
    // include the one being answered: the count is 1 on the first call and 2 on the repeat.
    m_rig.server.setHandler("GET", path, [this, path](const RecordedRequest &) {
        if (m_rig.server.requestsTo("GET", path).size() == 1) {
            // The token changes between the two requests, so a client that repeated the first one
            // with its old header would send token-a twice and fail the last check.
            StorageUtils::saveToken(loginToken(QStringLiteral("token-b")));
            return FakeReply::raw(403, {}, "application/json");
        }
        return FakeReply::envelope(QJsonArray{});
    });

    // When the caller asks once
    const HttpResult result = fetch(HttpRequest::get(kPath));

    // Then it sees the 200, and the server saw two requests, the second with the current token
    QVERIFY(result.has_value());
    QCOMPARE(result->status, 200);
    const QList<RecordedRequest> requests = m_rig.server.requestsTo("GET", path);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].header("Authorization"),
             "Bearer " + loginToken(QStringLiteral("token-a")).toLatin1());
    QCOMPARE(requests[1].header("Authorization"),
             "Bearer " + loginToken(QStringLiteral("token-b")).toLatin1());
}

// The answer stays 403 however often it is asked for, so a count of two shows that the repeat
// happens once and is not itself repeated. With no message in the body, the failure carries the
// general text and the status 403.
void TestSharedHttpClient::givesUpAfterSecondForbiddenWithoutBody()
{
    m_rig.server.setReply("GET", m_rig.apiPath(kPath), FakeReply::raw(403, {}, "application/json"));

    const HttpResult result = fetch(HttpRequest::get(kPath));

    QVERIFY(!result.has_value());
    QCOMPARE(m_rig.server.requestsTo("GET", m_rig.apiPath(kPath)).size(), 2);
    QCOMPARE(ErrorHandler::handleHttpError(result.error()),
             Failure::business(QStringLiteral("服务器返回异常"), 403));
}

// The counterpart of the two tests above. An empty body alone does not bring about a repeat: the
// same empty 403 is repeated as application/json, but not as text/plain or without a type. The
// first row also shows that a msg in the body replaces the general text.
void TestSharedHttpClient::doesNotRepeatForbiddenWithBody_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");

    QTest::newRow("JSON object with msg")
        << FakeReply::json(QJsonObject{{"msg", QStringLiteral("无权访问")}}, 403)
        << QStringLiteral("无权访问");
    QTest::newRow("empty text body") << FakeReply::raw(403, {}, "text/plain")
                                     << QStringLiteral("服务器返回异常");
    QTest::newRow("empty body without type") << FakeReply::raw(403) << QStringLiteral("服务器返回异常");
}

void TestSharedHttpClient::doesNotRepeatForbiddenWithBody()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    m_rig.server.setReply("GET", m_rig.apiPath(kPath), reply);

    const HttpResult result = fetch(HttpRequest::get(kPath));

    QVERIFY(!result.has_value());
    QCOMPARE(m_rig.server.requestsTo("GET", m_rig.apiPath(kPath)).size(), 1);
    QCOMPARE(ErrorHandler::handleHttpError(result.error()), Failure::business(message, 403));
}

// The upper edge of success lies between 399 and 400, so redirects that are not followed and 304
// count as successes.
void TestSharedHttpClient::validStatusWindow_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("success");

    QTest::newRow("200") << QByteArray("GET") << 200 << true;
    QTest::newRow("204") << QByteArray("GET") << 204 << true;
    QTest::newRow("304 not modified") << QByteArray("GET") << 304 << true;
    QTest::newRow("302 of a POST is not followed") << QByteArray("POST") << 302 << true;
    QTest::newRow("399") << QByteArray("GET") << 399 << true;
    QTest::newRow("400") << QByteArray("GET") << 400 << false;
    QTest::newRow("500") << QByteArray("GET") << 500 << false;
}

void TestSharedHttpClient::validStatusWindow()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(bool, success);
    // The 302 gets a real target, so that a client which followed it would have somewhere to go.
    FakeReply reply = FakeReply::raw(status);
    if (status == 302)
        reply.withHeader("Location",
                         m_rig.server.url(m_rig.apiPath(QStringLiteral("/elsewhere"))).toEncoded());
    m_rig.server.setReply(QString::fromLatin1(method), m_rig.apiPath(kPath), reply);
    HttpRequest request = HttpRequest::get(kPath);
    // Replaces the method of a request built as a GET, so one body serves both kinds of row.
    request.method = method;

    const HttpResult result = fetch(request);

    QCOMPARE(result.has_value(), success);
    // A refused status still comes with its response inside the error, which is where the status
    // is read from when there is no result.
    const int seen = result ? result->status : result.error().response()->status;
    QCOMPARE(seen, status);
    // Asked for as a GET because a client that follows a 302 after a POST customarily goes on with
    // a GET.
    QCOMPARE(m_rig.server.requestsTo("GET", m_rig.apiPath(QStringLiteral("/elsewhere"))).size(), 0);
}

// An empty authorization means that the header must be missing. Every token below but the first
// row's is withheld, yet the request itself still goes out and succeeds.
void TestSharedHttpClient::sendsTokenAndJsonContentType_data()
{
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<QByteArray>("authorization");

    const QString token = loginToken(QStringLiteral("abc"));
    QTest::newRow("token stored") << std::optional<QString>(token) << "Bearer " + token.toLatin1();
    QTest::newRow("no token") << std::optional<QString>() << QByteArray();
    QTest::newRow("empty token") << std::optional<QString>(QString()) << QByteArray();
    // Not one line of printable text: the header block would end early and the body go missing.
    QTest::newRow("token ending in a line break")
        << std::optional<QString>(token + QStringLiteral("\n")) << QByteArray();
    // Sent as it is, this value would end the Authorization line and start a header of its own,
    // which the test looks for under the name X-Injected.
    QTest::newRow("token with a header after it")
        << std::optional<QString>(token + QStringLiteral("\r\nX-Injected: 1")) << QByteArray();
    QTest::newRow("token with a tab") << std::optional<QString>(token + QStringLiteral("\t")) << QByteArray();
    QTest::newRow("token with a nul") << std::optional<QString>(token + QChar(0)) << QByteArray();
    // Not a login token's form, as the start judges a stored sign-in.
    QTest::newRow("token of one part") << std::optional<QString>(QStringLiteral("abc")) << QByteArray();
    QTest::newRow("token that is not ASCII")
        << std::optional<QString>(QStringLiteral("令牌")) << QByteArray();
}

void TestSharedHttpClient::sendsTokenAndJsonContentType()
{
    QFETCH(std::optional<QString>, token);
    QFETCH(QByteArray, authorization);
    setToken(token);
    m_rig.server.setReply("POST", m_rig.apiPath(kPath), FakeReply::envelope(QJsonValue()));
    HttpRequest request = HttpRequest::post(kPath);
    // Set before the JSON body to show that the caller's type does not survive: the server must
    // see application/json;charset=UTF-8.
    request.setHeader("Content-Type", "text/plain");
    request.setJsonBody(QJsonObject{{"a", 1}});

    QVERIFY(fetch(request).has_value());

    const RecordedRequest seen = m_rig.server.lastRequest();
    // Checked apart from the value, since an absent header and an empty one could both read as an
    // empty byte array.
    QCOMPARE(seen.hasHeader("Authorization"), !authorization.isEmpty());
    QCOMPARE(seen.header("Authorization"), authorization);
    QCOMPARE(seen.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
    QCOMPARE(seen.jsonBody().toObject().value("a").toInt(), 1);
    QVERIFY(!seen.hasHeader("X-Injected"));
}

// The value holds characters with a meaning in a query. Two decoded items show that the & inside
// "a b&c=中" did not split it into a third.
void TestSharedHttpClient::sendsQueryAndBelowBaseUrl()
{
    m_rig.server.setReply("GET", m_rig.apiPath(kPath), FakeReply::envelope(QJsonArray{}));

    QVERIFY(
        fetch(HttpRequest::get(kPath, {{"status", "1"}, {"name", QStringLiteral("a b&c=中")}})).has_value());

    const RecordedRequest seen = m_rig.server.lastRequest();
    QCOMPARE(seen.path, m_rig.apiPath(kPath));
    QCOMPARE(seen.query.queryItems(QUrl::FullyDecoded).size(), 2);
    QCOMPARE(seen.queryValue("status"), QStringLiteral("1"));
    // Compares the raw text after the first &, as decoding would hide the form sent: the space
    // becomes +, & becomes %26, = becomes %3D, and 中 its three UTF-8 bytes %E4%B8%AD.
    QCOMPARE(seen.rawQuery.section(u'&', 1), QStringLiteral("name=a+b%26c%3D%E4%B8%AD"));
}

void TestSharedHttpClient::followsAtMostTwoRedirects()
{
    // The routes form one chain, 3 to 0 to 1 to 2, where hop2 alone answers with data. Starting at
    // hop0 takes two redirects and succeeds; starting at hop3 takes three and is over the limit.
    const auto hop = [this](int n) { return m_rig.apiPath(QStringLiteral("/hop%1").arg(n)); };
    m_rig.server.setReply("GET", hop(0), FakeReply::redirect(hop(1)));
    m_rig.server.setReply("GET", hop(1), FakeReply::redirect(hop(2), 307));
    m_rig.server.setReply("GET", hop(2), FakeReply::envelope(1));
    m_rig.server.setReply("GET", hop(3), FakeReply::redirect(hop(0), 301));

    const HttpResult twoHops = fetch(HttpRequest::get(QStringLiteral("/hop0")));
    QVERIFY(twoHops.has_value());
    QCOMPARE(twoHops->status, 200);
    QCOMPARE(m_rig.server.requestsTo("GET", hop(2)).size(), 1);
    // The target is on the same origin, so the token has to come through both redirects.
    QCOMPARE(m_rig.server.requestsTo("GET", hop(2)).first().header("Authorization"),
             "Bearer " + loginToken(QStringLiteral("token-a")).toLatin1());

    const HttpResult threeHops = fetch(HttpRequest::get(QStringLiteral("/hop3")));
    QVERIFY(!threeHops.has_value());
    // Too many redirects end in an error with the general server text, not in the last redirect
    // handed back as a result.
    QCOMPARE(ErrorHandler::handleHttpError(threeHops.error()),
             Failure::server(QStringLiteral("未知错误，请联系技术支持")));
}

// A different port is enough to make another origin. The redirect is still followed and its answer
// returned; just the token stays behind.
void TestSharedHttpClient::dropsAuthorizationOnRedirectToOtherOrigin()
{
    // Given a second HTTPS origin (another port) that the first one redirects to
    FakeJournalServer other;
    QVERIFY(other.listen());
    other.setReply("GET", "/landing", FakeReply::envelope(1));
    m_rig.server.setReply("GET", m_rig.apiPath(kPath), FakeReply::redirect(other.url("/landing").toString()));

    const HttpResult result = fetch(HttpRequest::get(kPath));

    QVERIFY(result.has_value());
    QCOMPARE(other.requestsTo("GET", "/landing").size(), 1);
    QVERIFY(!other.requestsTo("GET", "/landing").first().hasHeader("Authorization"));
}

void TestSharedHttpClient::neverRedirectsFromHttpsToHttp()
{
    FakeJournalServer plain(FakeJournalServer::Scheme::Http);
    QVERIFY(plain.listen());
    plain.setReply("GET", "/landing", FakeReply::envelope(1));
    m_rig.server.setReply("GET", m_rig.apiPath(kPath), FakeReply::redirect(plain.url("/landing").toString()));

    const HttpResult result = fetch(HttpRequest::get(kPath));

    // The redirect is handed back as it is, and nothing reaches the plain server
    QVERIFY(result.has_value());
    // 302 lies inside the window of valid statuses, so the unfollowed redirect is a success to the
    // caller, who has to look at the status to notice it.
    QCOMPARE(result->status, 302);
    QVERIFY(plain.requests().isEmpty());
}

// The content type decides, not the look of the body: the same bytes give an object as
// application/json and a string as text/plain. Three kinds of emptiness stay apart, since
// QJsonValue compares by type too: Undefined for an empty JSON body, Null for a JSON null, and an
// empty string for empty text.
void TestSharedHttpClient::decodesRepliesByContentType_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QJsonValue>("data");

    const QByteArray chinese = QStringLiteral("{\"msg\":\"成功\"}").toUtf8();
    QTest::newRow("JSON object") << FakeReply::raw(200, chinese, "application/json")
                                 << QJsonValue(QJsonObject{{"msg", QStringLiteral("成功")}});
    QTest::newRow("problem+json") << FakeReply::raw(200, "[1]", "application/problem+json")
                                  << QJsonValue(QJsonArray{1});
    QTest::newRow("empty JSON body is nothing")
        << FakeReply::raw(200, {}, "application/json") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("JSON null is nothing")
        << FakeReply::raw(200, "null", "application/json") << QJsonValue(QJsonValue::Null);
    QTest::newRow("JSON object as text")
        << FakeReply::raw(200, chinese, "text/plain") << QJsonValue(QString::fromUtf8(chinese));
    QTest::newRow("empty text") << FakeReply::raw(200, {}, "text/plain") << QJsonValue(QString());
}

void TestSharedHttpClient::decodesRepliesByContentType()
{
    QFETCH(FakeReply, reply);
    QFETCH(QJsonValue, data);
    m_rig.server.setReply("GET", m_rig.apiPath(kPath), reply);

    const HttpResult result = fetch(HttpRequest::get(kPath));

    QVERIFY(result.has_value());
    QCOMPARE(result->data, data);
}

// Given a server that sends its reply one byte every 50 ms, never silent for the 15 s the receive
// limit allows, then the request ends at the whole-reply deadline with the time-out message.
void TestSharedHttpClient::aTrickledReplyEndsAtTheDeadline()
{
    // Pins the default here because the test then replaces it with a shorter one and would not
    // notice a change to it.
    QCOMPARE(SharedHttpClient::defaultOptions().replyDeadline, std::optional<std::chrono::milliseconds>(60s));
    HttpClientOptions options = SharedHttpClient::defaultOptions();
    options.replyDeadline = 500ms;
    SharedHttpClient::resetClient(options);
    // The 200 letters alone take 200 × 50 ms = 10 s to send, twenty times the deadline of 500 ms,
    // so the reply cannot be complete when the deadline passes.
    const QByteArray body = QJsonDocument(QJsonObject{{"code", 200}, {"data", QString(200, u'x')}}).toJson();
    m_rig.server.setReply("GET", m_rig.apiPath(kPath),
                          FakeReply::raw(200, body, "application/json").trickled(50));

    const HttpResult result = fetch(HttpRequest::get(kPath));

    QVERIFY(!result.has_value());
    // The deadline is reported as a receive time-out although bytes were still coming in, so the
    // user reads the time-out text.
    QCOMPARE(result.error().kind(), HttpError::Kind::ReceiveTimeout);
    QCOMPARE(ErrorHandler::handleHttpError(result.error()),
             Failure::network(QStringLiteral("请求超时，请重试")));
}

VORNIC_TEST_GUILESS_MAIN(TestSharedHttpClient)
#include "tst_shared_http_client.moc"
