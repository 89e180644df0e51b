#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString demoPhone = QStringLiteral("13800000000");
const QString demoPassword = QStringLiteral("demo1234");

struct Answer
{
    int status = 0;
    QJsonObject envelope;
};

QJsonObject tokenClaims(const QString &token)
{
    const auto parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return {};
    const auto payload = QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(payload).object();
}

} // namespace

class TestDemoServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void remoteConfig_isServedInAnEnvelope();
    void signIn_data();
    void signIn();
    void token_carriesTheUserClaims();
    void journalRoutes_refuseRequestsWithoutAValidToken_data();
    void journalRoutes_refuseRequestsWithoutAValidToken();
    void accounts_coverAShareHongKongAndFundTypes();
    void statistics_addUpToTheTotalAsset();
    void kline_givesDailyRowsOldestFirstForEveryHeldCode();

private:
    Answer send(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body = {},
                const QString &token = {});
    QString signIn(const QString &password);

    QProcess m_process;
    QString m_origin;
    QNetworkAccessManager m_manager;
    QString m_issuedToken;
};

void TestDemoServer::initTestCase()
{
    m_process.start(QStringLiteral(VORNIC_DEMO_SERVER_PATH), {"--port", "0"});
    QVERIFY2(m_process.waitForStarted(10000), qPrintable(m_process.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_process.canReadLine(), 10000);
    const auto line = QString::fromUtf8(m_process.readLine()).trimmed();
    QVERIFY2(line.startsWith("DEMO_ORIGIN=http://127.0.0.1:"), qPrintable(line));
    m_origin = line.mid(QStringLiteral("DEMO_ORIGIN=").size());
}

void TestDemoServer::cleanupTestCase()
{
    m_process.terminate();
    QVERIFY(m_process.waitForFinished(10000));
    const auto log = QString::fromUtf8(m_process.readAllStandardError());
    QVERIFY2(log.contains("POST /api-trade/user/login"), qPrintable(log));
    QVERIFY(!log.contains(demoPassword));
    QVERIFY(!m_issuedToken.isEmpty());
    QVERIFY(!log.contains(m_issuedToken.section('.', 1, 1)));
}

Answer TestDemoServer::send(const QByteArray &method, const QString &pathAndQuery, const QJsonObject &body,
                            const QString &token)
{
    QNetworkRequest request(QUrl(m_origin + pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json;charset=UTF-8");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    const auto bytes = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    std::unique_ptr<QNetworkReply> reply(m_manager.sendCustomRequest(request, method, bytes));
    if (!reply->isFinished())
        QSignalSpy(reply.get(), &QNetworkReply::finished).wait(10000);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            QJsonDocument::fromJson(reply->readAll()).object()};
}

QString TestDemoServer::signIn(const QString &password)
{
    const auto answer
        = send("POST", "/api-trade/user/login", {{"account", demoPhone}, {"password", password}});
    return answer.envelope.value("data").toString();
}

void TestDemoServer::remoteConfig_isServedInAnEnvelope()
{
    const auto answer = send("GET", "/wp-json/dedeziver/v1/config?_t=1765700000000");

    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.envelope.value("code").toInt(), 200);
    const auto config = answer.envelope.value("data").toObject();
    QVERIFY(!config.value("app_version").toString().isEmpty());
    QVERIFY(!config.value("app_cache_version").toString().isEmpty());
    QVERIFY(config.value("ai_image_auto_compress").isBool());
}

void TestDemoServer::signIn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("accepted");

    const QString password = "/api-trade/user/login";
    const QString smsCode = "/api-trade/user/fastLogin";
    QTest::newRow("right password") << password
                                    << QJsonObject{{"account", demoPhone}, {"password", demoPassword}}
                                    << true;
    QTest::newRow("wrong password") << password
                                    << QJsonObject{{"account", demoPhone}, {"password", "demo12345"}}
                                    << false;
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

    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.envelope.value("code").toInt() == 200, accepted);
    QVERIFY(answer.envelope.value("msg").isString());
    QCOMPARE(answer.envelope.value("data").isString(), accepted);
}

void TestDemoServer::token_carriesTheUserClaims()
{
    m_issuedToken = signIn(demoPassword);

    const auto claims = tokenClaims(m_issuedToken);

    QVERIFY(claims.value("id").isDouble());
    QVERIFY(!claims.value("userName").toString().isEmpty());
    QCOMPARE(claims.value("phone").toString(), demoPhone);
    QVERIFY(claims.value("email").isString());
    QVERIFY(claims.value("points").isDouble());
    QVERIFY(claims.value("sub").isString());
    const auto now = QDateTime::currentSecsSinceEpoch();
    QVERIFY(claims.value("iat").toInteger() <= now);
    QVERIFY(claims.value("exp").toInteger() > now + 365LL * 24 * 3600);
}

void TestDemoServer::journalRoutes_refuseRequestsWithoutAValidToken_data()
{
    QTest::addColumn<QString>("token");

    QTest::newRow("no token") << QString();
    QTest::newRow("made-up token") << QStringLiteral("aaa.bbb.ccc");
}

void TestDemoServer::journalRoutes_refuseRequestsWithoutAValidToken()
{
    QFETCH(QString, token);

    const auto answer = send("GET", "/api-trade/account/list?status=1", {}, token);

    QCOMPARE(answer.status, 401);
    QCOMPARE(answer.envelope.value("code").toInt(), 401);
}

void TestDemoServer::accounts_coverAShareHongKongAndFundTypes()
{
    const auto token = signIn(demoPassword);

    const auto answer = send("GET", "/api-trade/account/list?status=1", {}, token);

    QCOMPARE(answer.envelope.value("code").toInt(), 200);
    QSet<int> types;
    for (const auto &value : answer.envelope.value("data").toArray()) {
        const auto account = value.toObject();
        types.insert(account.value("accountType").toInt());
        const auto id = QString::number(account.value("id").toInteger());
        const auto positions = send("POST", "/api-trade/dashboard/positions?accountId=" + id, {}, token);
        QVERIFY(!positions.envelope.value("data").toArray().isEmpty());
        const auto trades = send("POST", "/api-trade/dashboard/adjustments?accountId=" + id, {}, token);
        QVERIFY(!trades.envelope.value("data").toArray().isEmpty());
    }
    QCOMPARE(types, (QSet<int>{1, 4, 6}));
}

void TestDemoServer::statistics_addUpToTheTotalAsset()
{
    const auto token = signIn(demoPassword);

    const auto answer = send("POST", "/api-trade/dashboard/accountStatistics?accountId=1", {}, token);

    const auto figures = answer.envelope.value("data").toObject();
    QVERIFY(figures.value("totalAsset").toDouble() > 0);
    QCOMPARE(figures.value("totalAsset").toDouble(),
             figures.value("cashBalance").toDouble() + figures.value("totalMarketValue").toDouble());
    const auto unknown = send("POST", "/api-trade/dashboard/accountStatistics?accountId=999", {}, token);
    QVERIFY(unknown.envelope.value("code").toInt() != 200);
}

void TestDemoServer::kline_givesDailyRowsOldestFirstForEveryHeldCode()
{
    const auto token = signIn(demoPassword);
    QStringList codes;
    for (const auto *id : {"1", "2", "3"}) {
        const auto positions
            = send("POST", QStringLiteral("/api-trade/dashboard/positions?accountId=") + id, {}, token);
        for (const auto &position : positions.envelope.value("data").toArray())
            codes.append(position.toObject().value("stockCode").toString());
    }
    QVERIFY(!codes.isEmpty());

    for (const auto &code : std::as_const(codes)) {
        const auto all
            = send("GET", "/api-trade/stock/base/kline?stockCode=" + code + "&limit=10000", {}, token);
        const auto rows = all.envelope.value("data").toArray();
        QVERIFY2(rows.size() >= 100, qPrintable(code));
        qint64 previous = 0;
        for (const auto &value : rows) {
            const auto row = value.toObject();
            const auto day = row.value("tradeDate").toInteger();
            QVERIFY2(day > previous && day > 19900101 && day < 21000101, qPrintable(code));
            QVERIFY(row.value("low").toDouble() <= row.value("close").toDouble());
            QVERIFY(row.value("close").toDouble() <= row.value("high").toDouble());
            previous = day;
        }
        const auto latest
            = send("GET", "/api-trade/stock/base/kline?stockCode=" + code + "&limit=10", {}, token);
        const auto tail = latest.envelope.value("data").toArray();
        QCOMPARE(tail.size(), 10);
        QCOMPARE(tail.last(), rows.last());
    }
}

QTEST_MAIN(TestDemoServer)
#include "tst_demo_server.moc"
