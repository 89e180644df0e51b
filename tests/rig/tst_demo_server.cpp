/*
 * Starts the demo server as a child process and checks its answers over real HTTP and WebSocket
 * connections. One server serves most tests and keeps what they write, so they compare with
 * figures read beforehand or use codes of their own. Requests pass through sendTo(), which gives
 * the status and the JSON envelope; data() adds a signed-in token and unwraps the payload. Tests
 * that need other arguments or another time zone start a server for themselves. At the end the
 * shared server is stopped and its log searched for what must and must not be there, which needs
 * the sign-in tests to have run.
 */
#include "app_simple/services/api_service.h"
#include "core/config/app_config.h"
#include "core/network/diary_image_server.h"
#include "core/network/shared_http_client.h"
#include "core/utils/storage_utils.h"
#include "shared/rich_text/diary_image_picker.h"
#include "shared/rich_text/diary_image_urls.h"
#include "shared/rich_text/rich_text_controller.h"
#include "support/child_report.h"
#include "support/floating_notes.h"
#include "support/large_pictures.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"
#include "support/test_zip.h"
#include "support/zone_scope.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The account the tests sign in with. The password is also searched for in the server's log at the
// end, so it has to be a text that does not turn up there by chance.
const QString demoPhone = QStringLiteral("13800000000");
const QString demoPassword = QStringLiteral("demo1234");

// What the tests keep of a reply. Without an HTTP answer the status is 0, and a body that is not a
// JSON object gives an empty envelope, so a lost connection fails the comparisons and needs no
// handling of its own.
struct Answer
{
    int status = 0;
    QJsonObject envelope;
};

// Decodes the middle one of the three parts and does not look at the signature. Another number of
// parts, or content that is not JSON, gives an empty object, on which the checks of the claims
// then fail.
QJsonObject tokenClaims(const QString &token)
{
    const auto parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return {};
    const auto payload = QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(payload).object();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and a slot ending in _data supplies the
// rows of its namesake. Since the tests share the server's data, the order matters:
// snapshotSave_answersTheFiguresOfTheResult(), for one, expects account 4 to have no snapshot yet.
// Put a new test that writes where no later test counts on the figures it changes.
class TestDemoServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void remoteConfig_isServedInAnEnvelope();
    void remoteConfig_announcesTheLatestVersion_data();
    void remoteConfig_announcesTheLatestVersion();
    void downloads_publishTheChecksumsOfWhatTheyServe();
    void signIn_data();
    void signIn();
    void token_carriesTheUserClaims();
    void journalRoutes_refuseRequestsWithoutAValidToken_data();
    void journalRoutes_refuseRequestsWithoutAValidToken();
    void accounts_coverAShareMarginHongKongAndFundTypes();
    void statistics_addUpToTheTotalAsset();
    void positions_showTheirValueLessTheirCostAsTheirProfit();
    void kline_givesDailyRowsOldestFirstForEveryHeldCode();
    void profitCalendar_reachesAYearBackForEveryAccount();
    void everyOperation_answersASignedInUser_data();
    void everyOperation_answersASignedInUser();
    void buyThenSell_movePositionCashTradesAndClosedPositions();
    void sellBeyondTheHolding_isRefusedAndChangesNothing();
    void transfer_movesCashAndShowsInTheCashRecords();
    void stopLoss_isSetAndClearedByARequestWithoutValues();
    void fundTrades_runOverSeveralPages();
    void fundSubscriptionAndRedemption_areBookedAtTheirNav();
    void uploadedPicture_isServedAtItsAddressOnly();
    void notePicture_ofEveryKindTheProgramSendsIsTaken_data();
    void notePicture_ofEveryKindTheProgramSendsIsTaken();
    void quoteChart_drawsTheStockOfTheCodeWithoutALogin_data();
    void quoteChart_drawsTheStockOfTheCodeWithoutALogin();
    void pushChannel_announcesWritesToSignedInConnectionsOnly();
    void positions_holdOneStockUnderItsStopPrice();
    void snapshotSave_answersTheFiguresOfTheResult();
    void tradeRecord_isEnteredEditedExportedAndDeleted();
    void accountStatus_isSwitchedForSeveralAccounts();
    void tradeRecognition_readsAStockAndAFundScreenshot();
    void tradeImport_marksTheChartAndLeavesTheHolding_data();
    void tradeImport_marksTheChartAndLeavesTheHolding();
    void days_areBeijingDaysWhateverTheComputersZone_data();
    void days_areBeijingDaysWhateverTheComputersZone();

private:
    static QString startServer(QProcess &process, QString *pushOrigin = nullptr);
    Answer send(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body = {},
                const QString &token = {});
    Answer sendTo(const QString &origin, const QByteArray &method, const QString &pathAndQuery,
                  const QJsonObject &body = {}, const QString &token = {});
    // Shares its name with the test slot above. It takes a parameter and is not a slot, so Qt Test
    // does not run it.
    QString signIn(const QString &password);
    QJsonValue data(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body = {});
    QJsonObject statistics(int accountId);
    // Empty when the account does not hold the code, and also when the request is refused.
    std::optional<QJsonObject> positionOf(int accountId, const QString &code);

    QProcess m_process;
    QString m_origin;
    QString m_pushOrigin;
    QNetworkAccessManager m_manager;
    // Kept by token_carriesTheUserClaims() so that cleanupTestCase() can look for it in the log.
    QString m_issuedToken;
    // Filled by the first call of data() and used by the later ones; empty until then.
    QString m_token;
};

void TestDemoServer::initTestCase()
{
    // Qt Test runs no test function when initTestCase() fails, so the tests can take the origin as
    // given.
    m_origin = startServer(m_process, &m_pushOrigin);
    QVERIFY(!m_origin.isEmpty());
}

// The origin of a demo server started in `process` (and of its push channel), once both listen; empty when
// it did not start (the failure is recorded).
QString TestDemoServer::startServer(QProcess &process, QString *pushOrigin)
{
    // Port 0 lets the system choose a free port, so that several servers can run side by side. The
    // real port is then learnt from what the server prints.
    process.start(QStringLiteral(VORNIC_DEMO_SERVER_PATH), {"--port", "0"});
    // QVERIFY2 leaves the function it stands in with a plain return, which a function returning a
    // QString cannot have. The lambda takes that return; the code then goes on and ends with an
    // empty origin.
    [&process] { QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString())); }();
    const auto readLine = [&process](const QString &prefix) {
        QString line;
        [&] {
            QTRY_VERIFY(process.canReadLine());
            line = QString::fromUtf8(process.readLine()).trimmed();
            QVERIFY2(line.startsWith(prefix), qPrintable(line));
        }();
        return line.startsWith(prefix) ? line.section(u'=', 1) : QString();
    };
    const QString origin = readLine(QStringLiteral("DEMO_ORIGIN=http://127.0.0.1:"));
    const QString push = readLine(QStringLiteral("DEMO_PUSH_ORIGIN=ws://127.0.0.1:"));
    if (pushOrigin)
        *pushOrigin = push;
    // The push line must have been read as well before the origin is handed out. If the first line
    // was the wrong one, the origin is itself empty.
    return push.isEmpty() ? QString() : origin;
}

void TestDemoServer::cleanupTestCase()
{
    m_process.terminate();
    QVERIFY(m_process.waitForFinished(10000));
    // Read after the process has ended, so that the log is whole. The first check asks for the
    // sign-in request: on an empty log the two searches for secrets would pass without showing
    // anything.
    const QByteArray log = m_process.readAllStandardError();
    QVERIFY2(ChildReport::tells(m_process, log, QStringLiteral("POST /api-trade/user/login")), ChildReport::seeAbove);
    QVERIFY2(ChildReport::neverTells(m_process, log, demoPassword), ChildReport::seeAbove);
    // There must be a token to search for, or the check after it would prove nothing.
    QVERIFY(!m_issuedToken.isEmpty());
    // The middle part is enough: for a token a.b.c this is b, which carries the user's claims. A
    // log that shortened the token or left out the signature would still be caught by it.
    QVERIFY2(ChildReport::neverTells(m_process, log, m_issuedToken.section('.', 1, 1)), ChildReport::seeAbove);
}

Answer TestDemoServer::send(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body,
                            const QString &token)
{
    return sendTo(m_origin, method, pathAndQuery, body, token);
}

Answer TestDemoServer::sendTo(const QString &origin, const QByteArray &method, const QString &pathAndQuery,
                              const QJsonObject &body, const QString &token)
{
    QNetworkRequest request(QUrl(origin + pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json;charset=UTF-8");
    // An empty token sends no Authorization header at all, which is how the tests make a request
    // without a sign-in.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    // An empty object goes out as an empty body and not as {}, so requests that carry their values
    // in the address need nothing more.
    const auto bytes = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    std::unique_ptr<QNetworkReply> reply(m_manager.sendCustomRequest(request, method, bytes));
    // A reply that is finished already would not send its signal again, and the spy would wait out
    // the whole limit. The result of the wait is not looked at: a request without an answer leaves
    // the status at 0.
    if (!reply->isFinished())
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(TestWait::limitMs);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QJsonDocument::fromJson(reply->readAll()).object()};
}

QString TestDemoServer::signIn(const QString &password)
{
    const auto answer
        = send("POST", "/api-trade/user/login", {{"account", demoPhone}, {"password", password}});
    // A refusal has no string in data, so this gives an empty token.
    return answer.envelope.value("data").toString();
}

// The `data` of a signed-in request that the demo accepted; undefined when it refused.
QJsonValue TestDemoServer::data(const QByteArray &method, const QString &pathAndQuery,
                                 const QJsonObject &body)
{
    // Signs in at the first call and keeps the token for the rest of the run. A failed sign-in
    // leaves it empty, so the next call tries again.
    if (m_token.isEmpty())
        m_token = signIn(demoPassword);
    const auto answer = send(method, "/api-trade" + pathAndQuery, body, m_token);
    // The server refuses in two ways, by the HTTP status or with status 200 and another code in
    // the envelope, so both are looked at. Undefined is kept apart from null, which is an accepted
    // answer, for instance for an account without a snapshot.
    if (answer.status != 200 || answer.envelope.value("code").toInt() != 200)
        return QJsonValue(QJsonValue::Undefined);
    return answer.envelope.value("data");
}

QJsonObject TestDemoServer::statistics(int accountId)
{
    const QString path = QStringLiteral("/dashboard/accountStatistics?accountId=%1").arg(accountId);
    // A refused request ends here as an empty object, whose figures read as 0.
    return data("POST", path).toObject();
}

std::optional<QJsonObject> TestDemoServer::positionOf(int accountId, const QString &code)
{
    const QString path = QStringLiteral("/dashboard/positions?accountId=%1").arg(accountId);
    // The server is asked at each call and the result is a copy of that moment, so a test has to
    // call again after a write to see its effect.
    for (const auto &item : data("POST", path).toArray()) {
        if (item.toObject().value("stockCode").toString() == code)
            return item.toObject();
    }
    return std::nullopt;
}

void TestDemoServer::remoteConfig_isServedInAnEnvelope()
{
    // Sent without a token: the configuration has to be readable before a sign-in.
    const auto answer = send("GET", "/wp-json/dedeziver/v1/config?_t=1765700000000");

    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.envelope.value("code").toInt(), 200);
    const auto config = answer.envelope.value("data").toObject();
    QVERIFY(!config.value("app_version").toString().isEmpty());
    QVERIFY(!config.value("app_cache_version").toString().isEmpty());
    // The type is checked and not the value, because a missing key would read as false.
    QVERIFY(config.value("ai_image_auto_compress").isBool());
}

void TestDemoServer::remoteConfig_announcesTheLatestVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("announced");

    // No arguments leaves the server to its default, which must be the version the tests were
    // built with.
    QTest::newRow("the build's own by default") << QStringList() << QStringLiteral(VORNIC_PROJECT_VERSION);
    QTest::newRow("the one asked for") << QStringList{"--announce-version", "9.9.9"} << QStringLiteral("9.9.9");
}

void TestDemoServer::remoteConfig_announcesTheLatestVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, announced);
    // The version is an argument given at the start, so the shared server cannot be used here.
    QProcess server;
    server.start(QStringLiteral(VORNIC_DEMO_SERVER_PATH), QStringList{"--port", "0"} + arguments);
    QVERIFY2(server.waitForStarted(10000), qPrintable(server.errorString()));
    QTRY_VERIFY(server.canReadLine());
    // The first line holds the origin, and the part after the equals sign is taken. The push
    // channel's line stays unread, as this test does not connect to it.
    const QString origin = QString::fromUtf8(server.readLine()).trimmed().section('=', 1);

    std::unique_ptr<QNetworkReply> reply(m_manager.get(QNetworkRequest(QUrl(origin + "/wp-json/dedeziver/v1/config"))));
    if (!reply->isFinished())
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(TestWait::limitMs);
    const auto config = QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject();
    // Stopped before the comparisons, because a failed QCOMPARE returns at once and would skip the
    // orderly end.
    server.terminate();
    server.waitForFinished(10000);

    QCOMPARE(config.value("app_version").toString(), announced);
    // Without an update archive there is nothing to download.
    QCOMPARE(config.value("app_download_url_windows").toString(), QString());
}

// Downloaded code is never run unchecked, so the demo publishes the SHA-256 of the AI tool client and of
// the update it announces: both features work against it.
void TestDemoServer::downloads_publishTheChecksumsOfWhatTheyServe()
{
    // Declared before the process, so that the folder with the archive is removed after the
    // process is gone.
    QTemporaryDir scratch;
    const QString updateZip = scratch.filePath(QStringLiteral("update.zip"));
    QFile file(updateZip);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One small script makes a complete archive. S_IFREG | 0755 marks it as a regular file that
    // may be executed.
    file.write(TestZip().file("vornic_notes", "#!/bin/sh\n", S_IFREG | 0755).bytes());
    // Closing writes out what is still buffered, so the server finds the whole archive when it
    // starts.
    file.close();
    QProcess demo;
    demo.start(QStringLiteral(VORNIC_DEMO_SERVER_PATH),
               {"--port", "0", "--announce-version", "9.9.9", "--update-zip", updateZip});
    QVERIFY2(demo.waitForStarted(10000), qPrintable(demo.errorString()));
    QTRY_VERIFY(demo.canReadLine());
    const QString origin
        = QString::fromUtf8(demo.readLine()).trimmed().mid(QStringLiteral("DEMO_ORIGIN=").size());
    // Waits as sendTo() does but gives the raw bytes, since a download is not an envelope. It
    // takes a full address, and the configuration therefore has to announce its downloads with
    // one.
    const auto get = [this](const QString &url) {
        std::unique_ptr<QNetworkReply> reply(m_manager.get(QNetworkRequest(QUrl(url))));
        if (!reply->isFinished())
            QSignalSpy(reply.get(), &QNetworkReply::finished).wait(TestWait::limitMs);
        return reply->readAll();
    };

    const QJsonObject config = QJsonDocument::fromJson(get(origin + "/wp-json/dedeziver/v1/config"))
                                   .object()
                                   .value("data")
                                   .toObject();
    QCOMPARE(config.value("app_version").toString(), QStringLiteral("9.9.9"));
    // A pair names the configuration's key for an address and the key for its checksum. A ZIP
    // archive starts with PK, which tells it from an error page. The hash is worked out from the
    // bytes received and compared as text, so the published one must be in lower-case hex, as
    // toHex() writes it.
    for (const auto &[url, sha] : {std::pair("mcp_windows_url", "mcp_windows_sha256"),
                                   std::pair("app_download_url_windows", "app_download_sha256_windows")}) {
        const QByteArray served = get(config.value(url).toString());
        QVERIFY2(served.startsWith("PK"), url);
        QCOMPARE(config.value(sha).toString().toLatin1(),
                 QCryptographicHash::hash(served, QCryptographicHash::Sha256).toHex());
    }
    demo.terminate();
    QVERIFY(demo.waitForFinished(10000));
}

void TestDemoServer::signIn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("accepted");

    const QString password = "/api-trade/user/login";
    const QString smsCode = "/api-trade/user/fastLogin";
    // Signing in by password and by SMS code are separate routes with different fields, so each
    // has a right and a wrong row.
    QTest::newRow("right password") << password
                                    << QJsonObject{{"account", demoPhone}, {"password", demoPassword}}
                                    << true;
    // The right password with one more digit, so a comparison that looked only at the beginning
    // would take it and fail this row.
    QTest::newRow("wrong password") << password
                                    << QJsonObject{{"account", demoPhone}, {"password", "demo12345"}}
                                    << false;
    // The field is missing altogether here, which is not the same as an empty password.
    QTest::newRow("no password") << password << QJsonObject{{"account", demoPhone}} << false;
    QTest::newRow("other phone") << password
                                 << QJsonObject{{"account", "13900000000"}, {"password", demoPassword}}
                                 << false;
    QTest::newRow("right SMS code") << smsCode << QJsonObject{{"account", demoPhone}, {"code", "123456"}}
                                    << true;
    QTest::newRow("wrong SMS code") << smsCode << QJsonObject{{"account", demoPhone}, {"code", "654321"}}
                                    << false;
}

void TestDemoServer::signIn()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(bool, accepted);

    const auto answer = send("POST", path, body);

    // A refused sign-in is still answered with status 200, and the envelope tells the outcome. On
    // the refused rows a code other than 200 is enough, but data must not be a string, as that is
    // the form a token is handed out in.
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.envelope.value("code").toInt() == 200, accepted);
    QVERIFY(answer.envelope.value("msg").isString());
    QCOMPARE(answer.envelope.value("data").isString(), accepted);
}

void TestDemoServer::token_carriesTheUserClaims()
{
    // Signs in for itself so that the token is a new one, and leaves it to cleanupTestCase().
    m_issuedToken = signIn(demoPassword);

    const auto claims = tokenClaims(m_issuedToken);

    // Claims that may be empty or 0 are checked by their type, because a missing one would read as
    // just such a value.
    QVERIFY(claims.value("id").isDouble());
    QVERIFY(!claims.value("userName").toString().isEmpty());
    QCOMPARE(claims.value("phone").toString(), demoPhone);
    QVERIFY(claims.value("email").isString());
    QVERIFY(claims.value("points").isDouble());
    QVERIFY(claims.value("sub").isString());
    // Read after the sign-in, so a token issued by the same clock cannot have a later iat. The
    // times are in seconds: exp must lie more than 365 * 24 * 3600 = 31,536,000 ahead.
    const auto now = QDateTime::currentSecsSinceEpoch();
    QVERIFY(claims.value("iat").toInteger() <= now);
    QVERIFY(claims.value("exp").toInteger() > now + 365LL * 24 * 3600);
}

void TestDemoServer::journalRoutes_refuseRequestsWithoutAValidToken_data()
{
    QTest::addColumn<QString>("token");

    QTest::newRow("no token") << QString();
    // It has the three parts of a token, so it cannot be turned down for their number alone.
    QTest::newRow("made-up token") << QStringLiteral("aaa.bbb.ccc");
}

void TestDemoServer::journalRoutes_refuseRequestsWithoutAValidToken()
{
    QFETCH(QString, token);

    const auto answer = send("GET", "/api-trade/account/list?status=1", {}, token);

    // Here the status is 401 as well as the code, unlike a refused sign-in, which keeps status
    // 200.
    QCOMPARE(answer.status, 401);
    QCOMPARE(answer.envelope.value("code").toInt(), 401);
}

void TestDemoServer::accounts_coverAShareMarginHongKongAndFundTypes()
{
    const auto token = signIn(demoPassword);

    const auto answer = send("GET", "/api-trade/account/list?status=1", {}, token);

    QCOMPARE(answer.envelope.value("code").toInt(), 200);
    // Accounts of the same type count once in the set. The comparison at the end is exact, so a
    // type too many fails it just as a missing one does.
    QSet<int> types;
    for (const auto &value : answer.envelope.value("data").toArray()) {
        const auto account = value.toObject();
        types.insert(account.value("accountType").toInt());
        const auto id = QString::number(account.value("id").toInteger());
        const auto positions = send("POST", "/api-trade/dashboard/positions?accountId=" + id, {}, token);
        // An account without a position or a trade would leave its screens empty, so both are
        // asked for in every account of the list.
        QVERIFY(!positions.envelope.value("data").toArray().isEmpty());
        const auto trades = send("POST", "/api-trade/dashboard/adjustments?accountId=" + id, {}, token);
        QVERIFY(!trades.envelope.value("data").toArray().isEmpty());
    }
    QCOMPARE(types, (QSet<int>{1, 3, 4, 6}));
}

void TestDemoServer::statistics_addUpToTheTotalAsset()
{
    const auto token = signIn(demoPassword);

    const auto answer = send("POST", "/api-trade/dashboard/accountStatistics?accountId=1", {}, token);

    const auto figures = answer.envelope.value("data").toObject();
    QVERIFY(figures.value("totalAsset").toDouble() > 0);
    // QCOMPARE allows doubles a tiny relative difference, which the sum needs: amounts with cents
    // are mostly not exact in binary.
    QCOMPARE(figures.value("totalAsset").toDouble(),
             figures.value("cashBalance").toDouble() + figures.value("totalMarketValue").toDouble());
    // An account that does not exist must be refused, and not answered with figures of zero.
    const auto unknown = send("POST", "/api-trade/dashboard/accountStatistics?accountId=999", {}, token);
    QVERIFY(unknown.envelope.value("code").toInt() != 200);
}

// What a holding shows as its profit is its value less its cost, from the start: the ledger works every
// write's figures out so, and a data set that said otherwise would move the other holdings' profit by a
// few cents at the first write in their account.
void TestDemoServer::positions_showTheirValueLessTheirCostAsTheirProfit()
{
    for (const QJsonValue &account : data("GET", "/account/list").toArray()) {
        const qint64 id = account.toObject().value("id").toInteger();
        // A fund account holds thousandths of a share.
        const double unit = account.toObject().value("accountType").toInt() == 6 ? 1000 : 1;
        const QString path = QStringLiteral("/dashboard/positions?accountId=%1").arg(id);
        for (const QJsonValue &item : data("POST", path).toArray()) {
            const QJsonObject position = item.toObject();
            // In a fund account a holdQuantity of 7988018 counts as 7,988.018 shares; in the other
            // accounts the number is taken as it is.
            const double quantity = position.value("holdQuantity").toDouble() / unit;
            const double value = position.value("currentPrice").toDouble() * quantity;
            const double cost = position.value("averageCost").toDouble() * quantity;
            // The profit may be off by 1 to allow for rounding: when value less cost is 120.5,
            // llround gives 121 and a served 120 passes too. The market value below has no such
            // room and must be the rounded product.
            QVERIFY2(std::abs(position.value("floatingProfitLoss").toDouble() - std::llround(value - cost)) <= 1,
                     qPrintable(position.value("stockCode").toString()));
            QCOMPARE(position.value("currentMarketValue").toDouble(), static_cast<double>(std::llround(value)));
        }
    }
}

void TestDemoServer::kline_givesDailyRowsOldestFirstForEveryHeldCode()
{
    const auto token = signIn(demoPassword);
    QStringList codes;
    // The codes of the four accounts are gathered first. One held in two accounts is checked
    // twice, which costs time but changes nothing.
    for (const auto *id : {"1", "2", "3", "4"}) {
        const auto positions
            = send("POST", QStringLiteral("/api-trade/dashboard/positions?accountId=") + id, {}, token);
        for (const auto &position : positions.envelope.value("data").toArray())
            codes.append(position.toObject().value("stockCode").toString());
    }
    QVERIFY(!codes.isEmpty());

    for (const auto &code : std::as_const(codes)) {
        // The high limit is there to get the whole history, with which the short request further
        // down is compared.
        const auto all
            = send("GET", "/api-trade/stock/base/kline?stockCode=" + code + "&limit=10000", {}, token);
        const auto rows = all.envelope.value("data").toArray();
        QVERIFY2(rows.size() >= 100, qPrintable(code));
        qint64 previous = 0;
        for (const auto &value : rows) {
            const auto row = value.toObject();
            const auto day = row.value("tradeDate").toInteger();
            // Days are numbers such as 20250106, so comparing them as numbers puts them in order
            // of date. Starting from 0 lets the first row through, and a repeated day fails
            // because it is not greater than the one before.
            QVERIFY2(day > previous && day > 19900101 && day < 21000101, qPrintable(code));
            QVERIFY(row.value("low").toDouble() <= row.value("close").toDouble());
            QVERIFY(row.value("close").toDouble() <= row.value("high").toDouble());
            previous = day;
        }
        const auto latest
            = send("GET", "/api-trade/stock/base/kline?stockCode=" + code + "&limit=10", {}, token);
        const auto tail = latest.envelope.value("data").toArray();
        // A limit has to cut off the old end: ten rows are left, and the last of them is the last
        // of the whole history.
        QCOMPARE(tail.size(), 10);
        QCOMPARE(tail.last(), rows.last());
    }
}

// The analysis chart's longest preset, a year back from today, finds days to draw in every account.
void TestDemoServer::profitCalendar_reachesAYearBackForEveryAccount()
{
    const QDate yearAgo = QDate::currentDate().addYears(-1);
    for (const int accountId : {1, 2, 3, 4}) {
        const QString path = QStringLiteral("/dashboard/profitCalendar?accountId=%1&year=%2&month=%3&type=day")
                                 .arg(accountId)
                                 .arg(yearAgo.year())
                                 .arg(yearAgo.month());
        const QJsonArray rows = data("GET", path).toArray();
        // The month of a year ago is over and has 20 to 23 weekdays, so 15 rows leave room for
        // holidays.
        QVERIFY2(rows.size() >= 15, qPrintable(path));
        for (const auto &row : rows) {
            QVERIFY(row.toObject().value("profit").isDouble());
            QVERIFY(row.toObject().value("profitRate").isDouble());
        }
    }
}

// One request of every kind the application makes, each with believable data for the screen that asks.
void TestDemoServer::everyOperation_answersASignedInUser_data()
{
    // The shape says what the answer must be: a list is an array that starts with an object, an
    // array may be empty, an object has at least one key, and a number is above zero.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("shape");

    const auto row = [](const char *name, const char *method, const char *path, const char *shape,
                        const QJsonObject &body = {}) {
        QTest::newRow(name) << QByteArray(method) << QString::fromUtf8(path) << body
                            << QString::fromLatin1(shape);
    };
    row("overview", "GET", "/dashboard/accountOverview?days=60", "list");
    row("confirmations", "GET", "/dashboard/confirmations", "object");
    // A week back there are trading days in the month and in the year.
    const QDate weekAgo = QDate::currentDate().addDays(-7);
    // Kept in a variable because row() takes a plain pointer, and constData() points into this
    // array.
    const QByteArray days = QStringLiteral("/dashboard/profitCalendar?accountId=1&year=%1&month=%2&type=day")
                                .arg(weekAgo.year())
                                .arg(weekAgo.month())
                                .toUtf8();
    const QByteArray months
        = QStringLiteral("/dashboard/profitCalendar?accountId=4&year=%1&month=0&type=month")
              .arg(weekAgo.year())
              .toUtf8();
    row("profit calendar, days", "GET", days.constData(), "list");
    row("profit calendar, months", "GET", months.constData(), "list");
    row("recalculation", "POST", "/dashboard/recalculateSnapshots?accountId=1", "object");
    row("analysis", "POST", "/dashboard/accountAnalysis?accountId=2&dateRange=7day", "list");
    row("closed positions", "POST", "/dashboard/closedPositions?accountId=4", "list");
    row("cash records", "POST", "/dashboard/fundRecords?accountId=3", "list");
    row("review diaries", "POST", "/dashboard/reviewDiaries?accountId=1", "list");
    row("trade records of a stock", "POST", "/dashboard/positions/tradeRecord?accountId=1&stockCode=000858",
        "list");
    row("quotes", "GET", "/dashboard/quotes?codes=600519,00700", "object");
    row("stock search", "GET", "/stock/base/search?accountId=2&stockStr=%E8%85%BE%E8%AE%AF", "list");
    row("fund search", "GET", "/stock/base/fund/search?accountId=3&stockStr=%E6%98%93%E6%96%B9%E8%BE%BE",
        "list");
    row("latest price", "GET", "/stock/base/latestPrice?stockCode=600036", "number");
    row("fund net value", "GET", "/stock/base/fund/nav?code=110011&date=0", "object");
    row("fund holdings", "GET", "/stock/base/fund/portfolio?code=161725", "object");
    row("fee estimate", "GET", "/stock/trade/calculateFee?accountId=2&tradeAmount=50000000&tradeType=1",
        "number");
    row("trade list", "GET", "/stock/trade/list?accountId=1&page=1&pageSize=50", "list");
    row("account stocks", "GET", "/account/stock/list?accountId=1", "list");
    row("current user", "GET", "/user/current", "object");
    row("conditions", "GET", "/trade/condition/list", "list");
    row("notebook directories", "GET", "/enlightenment/diary/directory/list", "list");
    row("notebook", "GET", "/enlightenment/diary/list", "list");
    // An empty array is an answer too: for this row and the next the type is enough.
    row("silenced reminders", "GET", "/reminder/suppress/list?date=20261214&platform=pc", "array");
    row("dividends of a position", "GET", "/stock/dividend/list/801", "array");
    row("investment plans", "POST", "/fund/dip/list", "list", {{"accountId", 3}});
    row("holdings recognition", "POST", "/stock/trade/ai/recognize-position", "object",
        {{"image", "aGk="}, {"imageType", "png"}, {"accountType", 6}, {"currencySymbol", "¥"}});
    row("trade recognition", "POST", "/stock/trade/ai/recognize-trade", "object",
        {{"image", "aGk="}, {"imageType", "png"}, {"accountType", 1}});
}

void TestDemoServer::everyOperation_answersASignedInUser()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(QString, shape);

    // A refusal comes back as undefined, which is neither array, object nor number, so it fails
    // whichever shape is asked for.
    const QJsonValue answer = data(method, path, body);

    if (shape == "list") {
        QVERIFY2(answer.isArray() && !answer.toArray().isEmpty(), qPrintable(path));
        QVERIFY(answer.toArray().first().isObject());
    } else if (shape == "array") {
        QVERIFY2(answer.isArray(), qPrintable(path));
    } else if (shape == "object") {
        QVERIFY2(answer.isObject() && !answer.toObject().isEmpty(), qPrintable(path));
    } else {
        QVERIFY2(answer.isDouble() && answer.toDouble() > 0, qPrintable(path));
    }
    // The same request without a token must get 401, so each row also shows that its route asks
    // for a sign-in.
    QCOMPARE(send(method, "/api-trade" + path, body).status, 401);
}

// A buy shows in the positions, the cash and the trades at once; selling all of it closes the position.
void TestDemoServer::buyThenSell_movePositionCashTradesAndClosedPositions()
{
    const double cashBefore = statistics(1).value("cashBalance").toDouble();
    // The code must not be held yet, or the average cost below would mix in older shares.
    QVERIFY(!positionOf(1, "600036"));
    const qint64 when = QDateTime::currentMSecsSinceEpoch();
    // Prices and amounts are sent in thousandths of a yuan: 42000 is 42.00 yuan, and 1000 shares
    // make 42000000, or 42,000 yuan. No fee is sent, so the server has to work it out.
    const QJsonObject buy{{"accountId", 1},       {"stockCode", "600036"},     {"stockName", "招商银行"},
                          {"tradeType", 1},       {"tradePrice", 42000},       {"tradeQuantity", 1000},
                          {"tradeAmount", 42000000}, {"stopLossPrice", 38000}, {"stopProfitPrice", 0},
                          {"tradeDate", when},    {"marketIndicators", QJsonArray{}},
                          {"stockIndicators", QJsonArray{"放量突破"}}, {"tradeRemark", "高股息"},
                          {"impulseBuy", 0}};

    QCOMPARE(data("POST", "/stock/trade/buyOrSell", buy), QJsonValue(true));

    const auto bought = positionOf(1, "600036");
    QVERIFY(bought);
    QCOMPARE(bought->value("holdQuantity").toInteger(), 1000);
    // 42,000 yuan and the commission of 2.5 in ten thousand: 10.50.
    QCOMPARE(bought->value("averageCost").toDouble(), 42010.5);
    // The cash is in yuan, while the average cost above is in thousandths of a yuan for one share.
    // The two figures are alike only because 1000 shares were bought: 42,010.50 yuan in all is
    // 42.0105 yuan a share.
    QCOMPARE(statistics(1).value("cashBalance").toDouble(), cashBefore - 42010.5);
    // The newest trade comes first in the list.
    const QJsonObject trade = data("POST", "/dashboard/adjustments?accountId=1").toArray().first().toObject();
    QCOMPARE(trade.value("stockCode").toString(), QStringLiteral("600036"));
    QCOMPARE(trade.value("totalFee").toInteger(), 10500);

    QJsonObject sell = buy;
    sell.insert("tradeType", 2);
    sell.insert("tradePrice", 43000);
    sell.insert("tradeAmount", 43000000);
    // The sale brings its own fee, 32.25 yuan, and the server has to take it as given: 43,000 -
    // 32.25 = 42,967.75 yuan reach the cash.
    sell.insert("totalFee", 32250);
    QCOMPARE(data("POST", "/stock/trade/buyOrSell", sell), QJsonValue(true));

    QVERIFY(!positionOf(1, "600036"));
    QCOMPARE(statistics(1).value("cashBalance").toDouble(), cashBefore - 42010.5 + 42967.75);
    const QJsonArray closedList = data("POST", "/dashboard/closedPositions?accountId=1").toArray();
    const QJsonObject closed = closedList.first().toObject();
    QCOMPARE(closed.value("stockCode").toString(), QStringLiteral("600036"));
    // What the sale brought less what the purchase cost, fees included: 42,967.75 - 42,010.50 =
    // 957.25 yuan, in thousandths 957250.
    QCOMPARE(closed.value("netProfitLoss").toInteger(), 957250);
    QCOMPARE(closed.value("sellTotalQuantity").toInteger(), 1000);
}

void TestDemoServer::sellBeyondTheHolding_isRefusedAndChangesNothing()
{
    const QJsonObject before = statistics(2);
    // The account holds 300 and 400 are offered. Price times quantity agrees with the amount,
    // 470000 * 400 = 188000000, so the quantity is what is left to refuse.
    const QJsonObject sell{{"accountId", 2},      {"stockCode", "00700"}, {"stockName", "腾讯控股"},
                           {"tradeType", 2},      {"tradePrice", 470000}, {"tradeQuantity", 400},
                           {"tradeAmount", 188000000}, {"tradeDate", QDateTime::currentMSecsSinceEpoch()}};

    // Sent with send(), because data() would reduce the refusal to undefined and the message is
    // needed below.
    const auto answer = send("POST", "/api-trade/stock/trade/buyOrSell", sell, signIn(demoPassword));

    QCOMPARE(answer.status, 200);
    QVERIFY(answer.envelope.value("code").toInt() != 200);
    QCOMPARE(answer.envelope.value("msg").toString(), QStringLiteral("可卖数量不足"));
    QCOMPARE(positionOf(2, "00700")->value("holdQuantity").toInteger(), 300);
    // The whole object is compared, so a change to any figure of the account would show, not just
    // one to the cash.
    QCOMPARE(statistics(2), before);
}

// Money paid in raises the cash and the net deposit alike, so the profit stays what it was.
void TestDemoServer::transfer_movesCashAndShowsInTheCashRecords()
{
    const QJsonObject before = statistics(3);
    const qint64 when = QDateTime::currentMSecsSinceEpoch();

    // 12345670 thousandths are the 12,345.67 yuan by which the statistics must rise.
    const QJsonValue in = data("POST", "/stock/fund/transferInOut",
                               {{"accountId", 3}, {"fundType", 1}, {"fundAmount", 12345670},
                                {"fundDate", when}, {"fundRemark", "工资结余"}});

    QCOMPARE(in, QJsonValue(true));
    const QJsonObject after = statistics(3);
    QCOMPARE(after.value("cashBalance").toDouble(), before.value("cashBalance").toDouble() + 12345.67);
    QCOMPARE(after.value("netDeposit").toDouble(), before.value("netDeposit").toDouble() + 12345.67);
    QCOMPARE(after.value("totalProfitLoss").toDouble(), before.value("totalProfitLoss").toDouble());
    const QJsonArray records = data("POST", "/dashboard/fundRecords?accountId=3").toArray();
    const QJsonObject record = records.first().toObject();
    QCOMPARE(record.value("fundType").toInt(), 1);
    QCOMPARE(record.value("fundAmount").toInteger(), 12345670);
    QCOMPARE(record.value("fundRemark").toString(), QStringLiteral("工资结余"));
    // The record gives the balance in thousandths and the statistics give it in yuan. Rounding is
    // needed because the product of a decimal fraction can fall just beside the whole number.
    const qint64 cashAfter = std::llround(after.value("cashBalance").toDouble() * 1000);
    QCOMPARE(record.value("balanceAfter").toInteger(), cashAfter);

    // Type 2 takes money out, here nearly a thousand million yuan, more than the account has. The
    // number does not fit an int of 32 bits, hence the LL.
    const QJsonObject tooMuch{{"accountId", 3}, {"fundType", 2}, {"fundAmount", 999999999999LL},
                              {"fundDate", when}, {"fundRemark", ""}};
    QVERIFY(data("POST", "/stock/fund/transferInOut", tooMuch).isUndefined());
    QCOMPARE(statistics(3), after);
}

void TestDemoServer::stopLoss_isSetAndClearedByARequestWithoutValues()
{
    // Read without a check, so 601318 has to stay among the holdings of account 1 in the demo's
    // data.
    const qint64 id = positionOf(1, "601318")->value("id").toInteger();
    const QString path = QStringLiteral("/dashboard/position/stopLoss?positionId=%1").arg(id);

    QVERIFY(!data("POST", path + "&stopLossRatio=8").isUndefined());
    QCOMPARE(positionOf(1, "601318")->value("stopLossRatio").toDouble(), 8.0);
    QVERIFY(positionOf(1, "601318")->value("stopLossPrice").toInteger() > 0);

    QVERIFY(!data("POST", path).isUndefined());
    // The keys must be gone from the position; a stop of 0 left behind would still count as
    // contained.
    QVERIFY(!positionOf(1, "601318")->contains("stopLossPrice"));
    QVERIFY(!positionOf(1, "601318")->contains("stopLossRatio"));
    QVERIFY(data("POST", path + "&stopLossRatio=100").isUndefined());
}

void TestDemoServer::fundTrades_runOverSeveralPages()
{
    QStringList ids;
    for (int page = 1; page <= 3; ++page) {
        const QString path = QStringLiteral("/stock/trade/list?accountId=3&page=%1&pageSize=50").arg(page);
        for (const auto &row : data("GET", path).toArray())
            ids.append(QString::number(row.toObject().value("id").toInteger()));
    }

    // More than 50 trades cannot come from one page of 50, so a later page has rows too. The set
    // then shows that no trade came twice, as would happen if the page number were ignored.
    QVERIFY2(ids.size() > 50, qPrintable(QString::number(ids.size())));
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
}

// A fund trade sends the NAV in hundredths as tradePrice and in ten-thousandths as navPrice; the shares
// are in thousandths.
void TestDemoServer::fundSubscriptionAndRedemption_areBookedAtTheirNav()
{
    const QJsonArray hits = data("GET", "/stock/base/fund/search?accountId=3&stockStr=1100").toArray();
    QVERIFY(!hits.isEmpty());
    const QString code = hits.first().toObject().value("stockCode").toString();
    // The fund may be held already, so the quantities below are counted from here and not from
    // zero.
    const qint64 heldBefore = positionOf(3, code) ? positionOf(3, code)->value("holdQuantity").toInteger() : 0;
    const qint64 when = QDateTime::currentMSecsSinceEpoch();
    // tradePrice 125 and navPrice 12500 both stand for a NAV of 1.25, 7988018 for 7,988.018
    // shares, and the amount, in thousandths of a yuan, for 10,000 yuan.
    QJsonObject trade{{"accountId", 3},           {"stockCode", code},         {"stockName", "演示基金"},
                      {"tradeType", 1},           {"tradePrice", 125},         {"tradeQuantity", 7988018},
                      {"tradeAmount", 10000000},  {"stopLossPrice", 0},        {"stopProfitPrice", 0},
                      {"totalFee", 15000},        {"tradeDate", when},         {"marketIndicators", QJsonArray{}},
                      {"stockIndicators", QJsonArray{}}, {"tradeRemark", "基金同步买入(申购)"},
                      {"impulseBuy", 0},          {"navPrice", 12500},         {"confirmDate", when}};

    QCOMPARE(data("POST", "/stock/trade/buyOrSell", trade), QJsonValue(true));
    QCOMPARE(positionOf(3, code)->value("holdQuantity").toInteger(), heldBefore + 7988018);

    trade.insert("tradeType", 2);
    // The redemption is at a NAV of 1.20: 1,000 shares make 1,200 yuan. It is sent without a fee,
    // and 7988018 - 1000000 = 6988018 thousandths are left of the subscription.
    trade.insert("tradePrice", 120);
    trade.insert("navPrice", 12000);
    trade.insert("tradeQuantity", 1000000);
    trade.insert("tradeAmount", 1200000);
    trade.remove("totalFee");
    trade.insert("tradeRemark", "基金同步卖出(赎回)");
    trade.insert("feeManualSelected", false);
    QCOMPARE(data("POST", "/stock/trade/buyOrSell", trade), QJsonValue(true));
    QCOMPARE(positionOf(3, code)->value("holdQuantity").toInteger(), heldBefore + 6988018);

    // Redeemed whole, to its last thousandth: the fund leaves the holdings for the closed ones.
    trade.insert("tradeQuantity", heldBefore + 6988018);
    // Multiplied before it is divided, so that whole numbers keep the fraction of the NAV. With
    // nothing held before, 6988018 * 12 / 10 gives 8385621 and the remainder is dropped.
    trade.insert("tradeAmount", (heldBefore + 6988018) * 12 / 10);
    QCOMPARE(data("POST", "/stock/trade/buyOrSell", trade), QJsonValue(true));
    QVERIFY(!positionOf(3, code));
    // The whole list is searched, as the test does not count on where the fund stands in it.
    bool closed = false;
    for (const QJsonValue &item : data("POST", "/dashboard/closedPositions?accountId=3").toArray())
        closed = closed || item.toObject().value("stockCode").toString() == code;
    QVERIFY(closed);
}

void TestDemoServer::uploadedPicture_isServedAtItsAddressOnly()
{
    // Built by hand, since sendTo() sends JSON and this route takes a multipart form.
    QNetworkRequest request(QUrl(m_origin + "/api-trade/enlightenment/diary/upload-image"));
    request.setRawHeader("Authorization", "Bearer " + signIn(demoPassword).toLatin1());
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=XyZ");
    // The eight bytes that begin a PNG file and twelve of text, 20 in all. No image follows the
    // signature, so the upload must not depend on decoding one.
    const QByteArray picture("\x89PNG\r\n\x1a\nfake picture", 20);
    const QByteArray body = "--XyZ\r\n"
                            "Content-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n"
                            + picture + "\r\n--XyZ--\r\n";
    std::unique_ptr<QNetworkReply> reply(m_manager.post(request, body));
    QSignalSpy(reply.get(), &QNetworkReply::finished).wait(TestWait::limitMs);
    const QString address = QJsonDocument::fromJson(reply->readAll()).object().value("data").toString();
    // The answer is a path and not a full address; the origin and the base path are put before it
    // below.
    QVERIFY2(address.startsWith("/uploads/diary/"), qPrintable(address));

    // The address is below the base address; no login is needed to show the picture.
    const QUrl url(m_origin + "/api-trade" + address);
    std::unique_ptr<QNetworkReply> served(m_manager.get(QNetworkRequest(url)));
    QSignalSpy(served.get(), &QNetworkReply::finished).wait(TestWait::limitMs);
    QCOMPARE(served->readAll(), picture);
    // A name of the right form that was not handed out by an upload must not be found.
    QCOMPARE(send("GET", "/api-trade/uploads/diary/0123456789abcdef0123456789abcdef.png").status, 404);
}

void TestDemoServer::notePicture_ofEveryKindTheProgramSendsIsTaken_data()
{
    using LargePictures::Quarters;
    const Quarters quarters{QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200),
                            QColor(220, 220, 60)};
    // At 24 bits a pixel 64 by 48 make 9,216 bytes, far below 1 MiB. The picture of the last row,
    // 800 by 600, has 1,440,000 bytes of pixels and is above it.
    const QSize small(64, 48);
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("servedAs");
    // Up to 1 MiB a picture goes as it is, of whatever kind the file picker offers or the clipboard holds.
    const QByteArray bmp = LargePictures::bmpInQuarters(small, quarters, 24);
    QTest::newRow("a BMP picked") << "picked"
                                  << "图.bmp" << bmp << QByteArray("image/bmp");
    // The file name stays empty because a pasted picture has none. The type is expected to follow
    // from the bytes, whatever name the program gives it.
    QTest::newRow("a BMP pasted, named .png") << "pasted"
                                              << "" << bmp << QByteArray("image/bmp");
    QTest::newRow("a PNG picked") << "picked"
                                  << "a.png"
                                  << LargePictures::pngInQuarters(small, quarters,
                                                                  LargePictures::PngLayout::Rgb8)
                                  << QByteArray("image/png");
    QTest::newRow("a JPEG picked") << "picked"
                                   << "a.JPEG" << LargePictures::jpegInQuarters(small, quarters, false)
                                   << QByteArray("image/jpeg");
    QTest::newRow("a GIF picked") << "picked"
                                  << "a.gif" << LargePictures::gifInQuarters(small, quarters, false)
                                  << QByteArray("image/gif");
    QTest::newRow("a WebP picked") << "picked"
                                   << "a.webp" << LargePictures::lossyWebpInQuarters(small, quarters)
                                   << QByteArray("image/webp");
    // Over 1 MiB it goes as a JPEG.
    QTest::newRow("a BMP over 1 MiB picked")
        << "picked"
        << "大图.bmp" << LargePictures::bmpInQuarters(QSize(800, 600), quarters, 24)
        << QByteArray("image/jpeg");
}

// Mend: a BMP of 1 MiB or less, picked with the file picker, was refused by the demo ("只能上传 PNG、JPG、GIF
// 或 WebP 图片") and the user saw "图片上传失败". Given the program signed in to the demo, when a picture of
// any kind it sends is picked or pasted into a note, then it goes into the note and the demo serves it at
// its address, as the type its bytes are.
void TestDemoServer::notePicture_ofEveryKindTheProgramSendsIsTaken()
{
    QFETCH(QString, way);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, servedAs);
    StorageTestEnv storage;
    storage.start();
    await(StorageUtils::saveToken(signIn(demoPassword)));
    AppConfig config = AppConfig::defaults();
    // The origin has to be in place before the client is reset, since its default options are
    // asked for right after.
    config.serverOrigin = m_origin;
    AppConfig::setCurrent(config);
    SharedHttpClient::resetClient(SharedHttpClient::defaultOptions());
    QWidget page;
    page.resize(800, 600);
    page.show();
    QObject owner;
    auto *controller = new RichTextController(&owner);
    QTemporaryDir folder;
    // The clipboard outlives the test, so it is emptied on every way out, also when a check
    // returns early.
    const auto clipboardCleared = qScopeGuard([] { QGuiApplication::clipboard()->clear(); });

    if (way == "picked") {
        const QString path = folder.filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        await(DiaryImagePicker::insertPickedFile(ApiService().diaryImageServer(), &page, controller, path));
    } else {
        auto *offered = new QMimeData;
        offered->setData("image/bmp", bytes);
        // The clipboard takes over the QMimeData and deletes it, so it must not be deleted here.
        QGuiApplication::clipboard()->setMimeData(offered);
        QVERIFY(await(
            DiaryImagePicker::pasteImageFromClipboard(ApiService().diaryImageServer(), &page, controller)));
    }

    const QStringList notices = FloatingNotes::shown(&page);
    // The list must hold this one note, so an error shown beside it would fail the check as well.
    QVERIFY2(notices == QStringList{QStringLiteral("图片已插入")}, qPrintable(notices.join(u'\n')));
    const QStringList addresses = DiaryImageUrls::extractImageUrlsFromDelta(controller->content());
    QCOMPARE(addresses.size(), 1);
    // The address is used as it stands in the note, so it has to be a full one, and it is fetched
    // without a token.
    std::unique_ptr<QNetworkReply> served(m_manager.get(QNetworkRequest(QUrl(addresses.first()))));
    QSignalSpy(served.get(), &QNetworkReply::finished).wait(TestWait::limitMs);
    QCOMPARE(served->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(served->header(QNetworkRequest::ContentTypeHeader).toByteArray(), servedAs);
    const QByteArray body = served->readAll();
    // The limit of 1,048,576 bytes still counts as small, and such a picture must come back byte
    // for byte. A larger one was encoded anew, so only the start of a JPEG and a smaller size can
    // be asked for.
    if (bytes.size() <= 1024 * 1024)
        QCOMPARE(body, bytes);
    else
        QVERIFY(body.startsWith("\xff\xd8\xff") && body.size() < bytes.size());
}

void TestDemoServer::quoteChart_drawsTheStockOfTheCodeWithoutALogin_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("shown");
    // Looks for the name, the price with two decimals and an <svg tag, which shows that a chart is
    // drawn and not just figures.
    QTest::newRow("a held stock") << "600519" << QStringList{"贵州茅台", "1482.50", "昨收", "<svg"};
    QTest::newRow("an exchange-traded fund, three decimals")
        << "510300" << QStringList{"沪深300ETF", "4.052"};
    QTest::newRow("unknown") << "999999" << QStringList{"暂无代码 999999 的行情"};
    // The expected text has two spaces in a row, because the empty code stands between them.
    QTest::newRow("no digits") << "" << QStringList{"暂无代码  的行情"};
}

void TestDemoServer::quoteChart_drawsTheStockOfTheCodeWithoutALogin()
{
    QFETCH(QString, code);
    QFETCH(QStringList, shown);
    const QUrl url(m_origin + "/basic/h5chart-iframe.html?code=" + code + "&market=&type=r");
    std::unique_ptr<QNetworkReply> page(m_manager.get(QNetworkRequest(url)));
    if (!page->isFinished())
        QSignalSpy(page.get(), &QNetworkReply::finished).wait(TestWait::limitMs);

    // An unknown code is answered with status 200 and a page as well; the text in it tells the
    // difference.
    QCOMPARE(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QVERIFY(page->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("text/html"));
    const QString html = QString::fromUtf8(page->readAll());
    for (const QString &text : shown)
        QVERIFY2(html.contains(text), qPrintable(text));
    // The same chart on every request.
    std::unique_ptr<QNetworkReply> again(m_manager.get(QNetworkRequest(url)));
    if (!again->isFinished())
        QSignalSpy(again.get(), &QNetworkReply::finished).wait(TestWait::limitMs);
    QCOMPARE(QString::fromUtf8(again->readAll()), html);
}

void TestDemoServer::pushChannel_announcesWritesToSignedInConnectionsOnly()
{
    QWebSocket stranger;
    // The spies are made before the connection is opened, so that a quick answer is not missed.
    QSignalSpy strangerClosed(&stranger, &QWebSocket::disconnected);
    stranger.open(QUrl(m_pushOrigin + "/wss?token=not-issued"));
    QTRY_COMPARE(strangerClosed.size(), 1);

    // Reading the position signs in, which gives the token the channel asks for.
    const qint64 id = positionOf(1, "601318")->value("id").toInteger();
    QWebSocket socket;
    QSignalSpy opened(&socket, &QWebSocket::connected);
    QSignalSpy messages(&socket, &QWebSocket::textMessageReceived);
    // The token is part of a query here, so it is percent-encoded.
    socket.open(QUrl(m_pushOrigin + "/wss?token=" + QUrl::toPercentEncoding(m_token)));
    QTRY_COMPARE(opened.size(), 1);

    QVERIFY(!data("POST", QStringLiteral("/dashboard/position/stopLoss?positionId=%1&stopLossRatio=8").arg(id))
                 .isUndefined());
    QTRY_COMPARE(messages.size(), 1);
    const QJsonObject message = QJsonDocument::fromJson(messages.first().first().toString().toUtf8()).object();
    // The whole object is compared: the message names the account and carries nothing else, so a
    // client has to fetch the new figures itself.
    QCOMPARE(message, (QJsonObject{{"type", "ACCOUNT_DATA_UPDATED"}, {"accountId", 1}}));
    // Clearing the stop is a write too and must be announced. It also takes away the stop set a
    // few lines above.
    QVERIFY(!data("POST", QStringLiteral("/dashboard/position/stopLoss?positionId=%1").arg(id)).isUndefined());
    QTRY_COMPARE(messages.size(), 2);
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
}

void TestDemoServer::positions_holdOneStockUnderItsStopPrice()
{
    // Relies on the price and stop the demo starts with, so a test that trades 000858 in account 1
    // or changes its stop has to come later.
    const auto held = positionOf(1, "000858");
    QVERIFY(held);
    QVERIFY(held->value("currentPrice").toDouble() < held->value("stopLossPrice").toDouble());
}

// The snapshot dialog's result view reads these figures; the import menu then finds the snapshot.
void TestDemoServer::snapshotSave_answersTheFiguresOfTheResult()
{
    // Null says that the request was accepted and there is no snapshot; a refusal would be
    // undefined and fail here.
    QCOMPARE(data("GET", "/account/snapshot?accountId=4"), QJsonValue(QJsonValue::Null));
    // This route takes yuan and not thousandths: 1000 shares at 40.0 cost 40,000. The market value
    // is sent as null, so the server has to find it itself.
    const QJsonObject body{{"totalAsset", 300000.0},
                           {"totalDebt", 50000.0},
                           {"totalMarketValue", QJsonValue()},
                           {"positions", QJsonArray{QJsonObject{{"stockCode", "600036"},
                                                                {"stockName", "招商银行"},
                                                                {"holdQuantity", 1000},
                                                                {"averageCost", 40.0}}}}};

    const QJsonObject result = data("POST", "/account/snapshot?accountId=4", body).toObject();

    QCOMPARE(result.value("totalCost").toDouble(), 40000.0);
    QVERIFY(result.value("totalMarketValue").toDouble() > 0);
    // What is left of the total after the holdings and the debt. The net asset needs no market
    // value: 300,000 - 50,000 = 250,000.
    QCOMPARE(result.value("availableFund").toDouble(),
             300000.0 - result.value("totalMarketValue").toDouble() - 50000.0);
    QCOMPARE(result.value("totalDebt").toDouble(), 50000.0);
    QCOMPARE(result.value("netAsset").toDouble(), 250000.0);
    QCOMPARE(data("GET", "/account/snapshot?accountId=4").toObject().value("totalAsset").toDouble(), 300000.0);
    QCOMPARE(data("DELETE", "/delivery-order/clear?accountId=4").toObject().value("total").toInt(), 0);
}

void TestDemoServer::tradeRecord_isEnteredEditedExportedAndDeleted()
{
    // The form sends yuan, the type as text and a time without seconds: 1000 shares at 5.5 make
    // the amount of 5,500 checked below.
    const QJsonObject entry{{"accountId", 1},       {"stockCode", "601398"}, {"stockName", "工商银行"},
                            {"tradeType", "买入"},  {"price", 5.5},          {"quantity", 1000},
                            {"tradeDate", "2025-01-06 10:30"}, {"remark", "手动录入"}};
    const QJsonObject created = data("POST", "/stock/trade/create", entry).toObject();
    QCOMPARE(created.value("stockCode").toString(), QStringLiteral("601398"));
    QCOMPARE(created.value("tradeType").toString(), QStringLiteral("买入"));
    QCOMPARE(created.value("amount").toDouble(), 5500.0);
    const qint64 id = created.value("id").toInteger();
    QVERIFY(positionOf(1, "601398"));

    const QString edit = QStringLiteral("/stock/trade/edit?id=%1").arg(id);
    const QJsonObject changed{{"price", 5.6}, {"quantity", 800}, {"tradeDate", "2025-01-07 09:45"}, {"remark", ""}};
    const QJsonObject edited = data("PUT", edit, changed).toObject();
    QCOMPARE(edited.value("quantity").toInteger(), 800);
    // The time was sent without seconds and comes back with them.
    QCOMPARE(edited.value("tradeDate").toString(), QStringLiteral("2025-01-07 09:45:00"));

    const QString list = QStringLiteral("/stock/trade/list?accountId=1&stockCode=601398&page=1&pageSize=20");
    // One row after the edit shows that the trade was changed in place and not entered a second
    // time. It also needs the demo to have no other trade of this code in account 1.
    QCOMPARE(data("GET", list).toArray().size(), 1);
    const QJsonObject exportBody{{"accountId", 1}, {"startDate", "2025-01-01"}, {"endDate", "2025-01-31"}};
    QVERIFY(data("POST", "/stock/trade/export", exportBody).toString().endsWith(QStringLiteral(".xlsx")));

    QCOMPARE(data("DELETE", QStringLiteral("/stock/trade/delete?id=%1").arg(id)), QJsonValue(true));
    QCOMPARE(data("GET", list).toArray().size(), 0);
    // A second deletion must be refused and not answered as if there had been something to delete.
    QVERIFY(data("DELETE", QStringLiteral("/stock/trade/delete?id=%1").arg(id)).isUndefined());
}

void TestDemoServer::accountStatus_isSwitchedForSeveralAccounts()
{
    const QJsonObject disable{{"ids", QJsonArray{1, 2}}, {"status", 0}};
    // data() puts /api-trade before the path, so the full one is
    // /api-trade/api-account/batch/update-status.
    QCOMPARE(data("POST", "/api-account/batch/update-status", disable).toArray().size(), 2);
    // Compared with the full list and not with a fixed number, so that another demo account does
    // not break the test. It does need the accounts to be active at the start.
    QCOMPARE(data("GET", "/account/list?status=1").toArray().size(), data("GET", "/account/list").toArray().size() - 2);
    // Both accounts are switched on again, because later tests use the same server.
    const QJsonObject enable{{"ids", QJsonArray{1, 2}}, {"status", 1}};
    QCOMPARE(data("POST", "/api-account/batch/update-status", enable).toArray().size(), 2);
    QCOMPARE(data("GET", "/account/list?status=1").toArray().size(), data("GET", "/account/list").toArray().size());
}

// The import pages map the type texts; the stock screenshot is of a stock the margin account holds.
void TestDemoServer::tradeRecognition_readsAStockAndAFundScreenshot()
{
    // The picture is the same in both requests of this test; the account type decides between the
    // stock and the fund answer.
    const QJsonObject stock = data("POST", "/stock/trade/ai/recognize-trade",
                                   {{"image", "aGk="}, {"imageType", "png"}, {"accountType", 1}})
                                  .toObject();
    QCOMPARE(stock.value("stockCode").toString(), QStringLiteral("600036"));
    QVERIFY(positionOf(4, QStringLiteral("600036")));
    QStringList types;
    for (const QJsonValue &record : stock.value("records").toArray())
        types.append(record.toObject().value("tradeType").toString());
    QCOMPARE(types, (QStringList{QStringLiteral("买入"), QStringLiteral("卖出")}));

    const QJsonObject fund = data("POST", "/stock/trade/ai/recognize-trade",
                                  {{"image", "aGk="}, {"imageType", "png"}, {"accountType", 6}})
                                 .toObject();
    QCOMPARE(fund.value("fundCode").toString(), QStringLiteral("110011"));
    QCOMPARE(fund.value("records").toArray().first().toObject().value("tradeType").toString(), QStringLiteral("申购"));
    // The net value route takes the day without dashes: 2025-03-03 becomes 20250303.
    const QString day = fund.value("records").toArray().first().toObject().value("tradeDate").toString().remove(u'-');
    // The code carries the .OF suffix here though the recognition gave it without, so the server
    // has to take both for the same fund.
    const QJsonObject nav = data("GET", "/stock/base/fund/nav?code=110011.OF&date=" + day).toObject();
    QVERIFY(nav.value("hasData").toBool());
    QVERIFY(nav.value("nav").toDouble() > 0);
}

// An imported trade list only marks buy, sell and dividend points, as the import pages tell the user: the
// holding, its cost and the cash stay as they were, and every row joins the position's trades.
void TestDemoServer::tradeImport_marksTheChartAndLeavesTheHolding_data()
{
    QTest::addColumn<int>("accountId");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonArray>("items");
    // The price goes under both names, so one helper serves the stock route and the fund route.
    const auto item = [](int type, const char *day, double price, double quantity, double amount) {
        return QJsonObject{{"tradeType", type}, {"tradeDate", day}, {"tradePrice", price}, {"navPrice", price},
                           {"tradeQuantity", quantity}, {"tradeAmount", amount}};
    };
    QTest::newRow("stock: a buy, a sell and a dividend")
        << 4 << QStringLiteral("600036") << QStringLiteral("/stock/trade/stock/import")
        << QJsonArray{item(1, "2025-03-03", 41.92, 500, 20960), item(2, "2025-03-10", 42.75, 200, 8550),
                      item(5, "2025-03-12", 0, 0, 120)};
    QTest::newRow("fund: a subscription, a redemption, a dividend and a reinvestment")
        << 3 << QStringLiteral("161725") << QStringLiteral("/stock/trade/fund/import")
        << QJsonArray{item(1, "2025-03-03", 1.2, 4166.67, 5000), item(2, "2025-03-10", 1.25, 1600, 2000),
                      item(5, "2025-03-12", 0, 0, 35.2), item(6, "2025-03-13", 1.26, 100.32, 126.4)};
}

void TestDemoServer::tradeImport_marksTheChartAndLeavesTheHolding()
{
    QFETCH(int, accountId);
    QFETCH(QString, code);
    QFETCH(QString, path);
    QFETCH(QJsonArray, items);
    // Asks the server at each call, so the same lambda counts the trades before and after the
    // import.
    const auto tradesOf = [&] {
        return data("POST", QStringLiteral("/dashboard/positions/tradeRecord?accountId=%1&stockCode=%2")
                                .arg(accountId)
                                .arg(code))
            .toArray()
            .size();
    };
    const std::optional<QJsonObject> before = positionOf(accountId, code);
    // The code has to be held beforehand, or there would be no quantity and cost to compare with.
    QVERIFY(before);
    const double cashBefore = statistics(accountId).value("cashBalance").toDouble();
    const qsizetype tradesBefore = tradesOf();

    // The single-fund page names its fund with the off-exchange suffix.
    const QString named = path.contains(QStringLiteral("fund")) ? code + QStringLiteral(".OF") : code;
    const QJsonObject import{{"accountId", accountId}, {"stockCode", named}, {"stockName", "导入"}, {"items", items}};
    QCOMPARE(data("POST", path, import), QJsonValue(true));

    const std::optional<QJsonObject> after = positionOf(accountId, code);
    QVERIFY(after);
    QCOMPARE(after->value("holdQuantity"), before->value("holdQuantity"));
    QCOMPARE(after->value("averageCost"), before->value("averageCost"));
    QCOMPARE(statistics(accountId).value("cashBalance").toDouble(), cashBefore);
    // Each imported row counts, the dividends too: three more trades for the stock and four for
    // the fund.
    QCOMPARE(tradesOf(), tradesBefore + items.size());
}

// A computer set to another zone than the journal's: the demo server still dates an imported trade at the
// close of its day in Beijing, reads a time typed in the form as Beijing's, writes a trade's time so, and
// counts its days up to Beijing's today (one of the far zones is on another day than Beijing at any hour).
void TestDemoServer::days_areBeijingDaysWhateverTheComputersZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const auto &[name, zone] : ZoneScope::farZones())
        QTest::newRow(name) << zone;
}

void TestDemoServer::days_areBeijingDaysWhateverTheComputersZone()
{
    QFETCH(QByteArray, zone);
    // The zone is taken over when a process starts, so each row needs a server of its own.
    QProcess process;
    QString origin;
    {
        // The server started here takes the zone with it.
        const ZoneScope scope(zone);
        origin = startServer(process);
    }
    QVERIFY(!origin.isEmpty());
    // Made after the process, so it runs before the process is destroyed, also when a check
    // returns early.
    const auto finish = qScopeGuard([&process] {
        process.terminate();
        process.waitForFinished(10000);
    });
    // Signs in at this server, since m_token was issued by the shared one.
    const QString token = sendTo(origin, "POST", "/api-trade/user/login",
                                 {{"account", demoPhone}, {"password", demoPassword}})
                              .envelope.value("data")
                              .toString();
    QVERIFY(!token.isEmpty());
    // Unlike data() it does not look at the status or the code, so the callers check the value
    // itself.
    const auto dataOf = [&](const QByteArray &method, const QString &path, const QJsonObject &body = {}) {
        return sendTo(origin, method, "/api-trade" + path, body, token).envelope.value("data");
    };

    // The date comes without a time, so the server has to add the close of trading at 15:00.
    const QJsonObject imported{{"tradeType", 1}, {"tradeDate", "2025-01-06"}, {"tradePrice", 20.5},
                               {"tradeQuantity", 100}, {"tradeAmount", 2050}};
    const QJsonObject import{{"accountId", 1}, {"stockCode", "601012"}, {"stockName", "隆基绿能"},
                             {"items", QJsonArray{imported}}};
    QCOMPARE(dataOf("POST", "/stock/trade/stock/import", import), QJsonValue(true));
    const QJsonObject entry{{"accountId", 1},      {"stockCode", "600900"}, {"stockName", "长江电力"},
                            {"tradeType", "买入"}, {"price", 28.1},         {"quantity", 100},
                            {"tradeDate", "2025-01-07 09:45"}, {"remark", "手动录入"}};
    QVERIFY(dataOf("POST", "/stock/trade/create", entry).isObject());

    // The two trades made here, by their remarks: the account held these codes before.
    QHash<QString, qint64> stored;
    for (const QJsonValue &trade : dataOf("POST", "/dashboard/adjustments?accountId=1").toArray())
        stored.insert(trade.toObject().value("tradeRemark").toString(),
                      trade.toObject().value("tradeDate").toInteger());
    // The moments are compared in milliseconds since the epoch, which do not depend on a zone:
    // 15:00 in Beijing is 07:00 UTC. A remark that was not found reads as 0 and fails.
    QCOMPARE(stored.value("导入"), ZoneScope::beijing(QDate(2025, 1, 6), QTime(15, 0)).toMSecsSinceEpoch());
    QCOMPARE(stored.value("手动录入"), ZoneScope::beijing(QDate(2025, 1, 7), QTime(9, 45)).toMSecsSinceEpoch());
    QStringList written;
    // The large page is there to get the whole list with one request.
    for (const QJsonValue &row : dataOf("GET", "/stock/trade/list?accountId=1&page=1&pageSize=1000").toArray()) {
        if (row.toObject().value("remark").toString() == QStringLiteral("导入"))
            written.append(row.toObject().value("tradeDate").toString());
    }
    QCOMPARE(written, QStringList{QStringLiteral("2025-01-06 15:00:00")});

    // The newest day of the account's history is Beijing's newest weekday; read before and after, so that a
    // Beijing midnight between the two is no failure.
    const auto newestWeekday = [] {
        // A fixed offset of eight hours from UTC gives Beijing's date whatever zone this computer
        // is set to. Qt counts Monday as 1, so 6 and 7 are stepped back: Sunday 2025-01-05 gives
        // Friday 2025-01-03.
        QDate day = QDateTime::currentDateTimeUtc().toOffsetFromUtc(8 * 3600).date();
        while (day.dayOfWeek() > 5)
            day = day.addDays(-1);
        return day;
    };
    const QDate before = newestWeekday();
    qint64 newest = 0;
    // The month after is asked for as well, so that a day dated too far ahead would be seen. The
    // month before keeps a day that lags behind in view at the start of a month.
    for (const QDate &month : {before.addMonths(-1), before, before.addMonths(1)}) {
        const QString path = QStringLiteral("/dashboard/profitCalendar?accountId=1&year=%1&month=%2&type=day")
                                 .arg(month.year())
                                 .arg(month.month());
        for (const QJsonValue &row : dataOf("GET", path).toArray())
            newest = std::max(newest, row.toObject().value("dateKey").toInteger());
    }
    const QDate after = newestWeekday();
    // The server's dateKey has the same form: 2025-01-06 gives 20250000 + 100 + 6 = 20250106. The
    // largest key is therefore the newest day.
    const auto keyOf = [](const QDate &day) { return day.year() * 10000 + day.month() * 100 + day.day(); };
    QVERIFY2(newest == keyOf(before) || newest == keyOf(after), qPrintable(QString::number(newest)));
}

VORNIC_TEST_MAIN(TestDemoServer)
#include "tst_demo_server.moc"
