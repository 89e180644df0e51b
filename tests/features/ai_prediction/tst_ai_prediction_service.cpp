/*
 * Checks the prediction client and the background task table against a fake HTTP service. The
 * client tests make a call, wait for its result and compare the recorded request, the parsed reply
 * or the text shown to the user. The table tests register an accepted task through
 * putBackgroundTask(), poll by hand or by timer, and then look at the entry, the stored prediction
 * and the notices. Configuration, table, notices and storage are shared by the whole process, so
 * init() sets them up afresh before each test, and a test that points the client elsewhere calls
 * configure() before making its client.
 */
#include "core/config/app_config.h"
#include "core/services/notification_center.h"
#include "core/utils/storage_utils.h"
#include "features/ai_prediction/bloc/ai_task_table.h"
#include "features/ai_prediction/data/ai_prediction_client.h"
#include "support/refusing_port.h"
#include "support/fake_ai_service.h"
#include "support/recording_proxy.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QTest>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

using ClientCall = std::function<void(const AiPredictionClient &)>;
// Lets a callable be a column of test data and be read back by QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ClientCall)

namespace {

// The wait of a call whose limit the case does not look at: as long as a check waits.
const std::chrono::milliseconds kAiUnlookedWait(TestWait::limitMs);

// A Qt message handler is a plain function and can capture nothing, so the collected lines need a
// global.
QStringList g_logged;

// While installed it takes the place of the usual output: messages are collected here and not
// printed.
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logged.append(message);
}

// An http address on this machine whose port refuses connections, for failures that come before
// any HTTP reply.
QString refusingOrigin()
{
    return QStringLiteral("http://127.0.0.1:%1").arg(RefusingPort::held());
}

FakeReply rawJson(const QByteArray &body, const QByteArray &contentType = "application/json")
{
    return FakeReply::raw(200, body, contentType);
}

// Filters by title, so a notice from another source does not disturb the counts.
QList<NotificationRecord> aiNotices()
{
    QList<NotificationRecord> notices;
    for (const NotificationRecord &record : NotificationCenter::instance().records()) {
        if (record.title == QStringLiteral("AI 形态分析完成"))
            notices.append(record);
    }
    return notices;
}

} // namespace

class AiPredictionServiceTest : public QObject
{
    Q_OBJECT

private slots:
    // The service listens once for the whole run and keeps its address; init() merely clears what
    // it has recorded and queued.
    void initTestCase()
    {
        QVERIFY2(m_ai.listen(), qPrintable(m_ai.errorString()));
    }

    // Polls write predictions and notices, so both stores start fresh; otherwise a count of one
    // notice or an absent prediction could be decided by an earlier test.
    void init()
    {
        m_storage = std::make_unique<StorageTestEnv>();
        m_storage->start();
        configure(m_ai.baseUrl(), m_ai.token());
        m_ai.reset();
        AiTaskTable::instance().reset();
        await(NotificationCenter::instance().clearOnLogout());
    }

    // The table is reset while the storage still exists, because polling a finished task writes
    // its prediction there.
    void cleanup()
    {
        AiTaskTable::instance().reset();
        m_storage.reset();
    }

    // Each POST carries its members in the stated order, compact, as exactly "application/json"; GETs
    // carry neither body nor content type; every call carries the bearer token.
    void theWireOfEachCall_data()
    {
        QTest::addColumn<ClientCall>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // An empty body in a row also means that no content type may be sent.
        QTest::addColumn<QByteArray>("body");
        using Call = ClientCall;
        // Each callable waits for its own call, so the request has been recorded by the time it
        // returns.
        QTest::newRow("preload")
            << Call([](const AiPredictionClient &c) { await(c.preload("a", "600519", kAiUnlookedWait)); })
                                 << "GET" << "/preload/a/600519" << QByteArray();
        QTest::newRow("batch")
            << Call([](const AiPredictionClient &c) { await(c.batchPredict({"600519", "00700"}, kAiUnlookedWait)); })
                               << "POST" << "/batch_predict"
                               << QByteArray(R"({"symbols":["600519","00700"],"priority":"low"})");
        // The third argument sets two members together: false gives force_refresh and skip_cache
        // false, true gives both true. A single task goes out with priority "high", the batch
        // above with "low".
        QTest::newRow("new task") << Call([](const AiPredictionClient &c) { await(c.predictAsync("600519", "a", false)); })
                                  << "POST" << "/predict_async"
                                  << QByteArray(R"({"symbol":"600519","market":"a","force_refresh":false,"priority":"high","skip_cache":false})");
        QTest::newRow("forced task") << Call([](const AiPredictionClient &c) { await(c.predictAsync("00700", "hk", true)); })
                                     << "POST" << "/predict_async"
                                     << QByteArray(R"({"symbol":"00700","market":"hk","force_refresh":true,"priority":"high","skip_cache":true})");
        QTest::newRow("task") << Call([](const AiPredictionClient &c) { await(c.taskStatus("task-9")); })
                              << "GET" << "/task/task-9" << QByteArray();
        QTest::newRow("fetch") << Call([](const AiPredictionClient &c) { await(c.fetchAndPredict("600519", "a")); })
                               << "POST" << "/fetch_and_predict" << QByteArray(R"({"symbol":"600519","market":"a"})");
        QTest::newRow("report") << Call([](const AiPredictionClient &c) {
            await(c.reportPositions({{"600519", "a"}, {"AAPL", "us"}}));
        }) << "POST" << "/positions/report"
           << QByteArray(R"({"positions":[{"symbol":"600519","market":"a"},{"symbol":"AAPL","market":"us"}]})");
        // symbolOf() leaves nothing of a ticker without digits, so the path ends in a slash after
        // the market. Reported positions carry "AAPL" as given, as the row above shows.
        QTest::newRow("US ticker without digits") << Call([](const AiPredictionClient &c) {
            await(c.preload("us", AiPredictionClient::symbolOf("AAPL"), kAiUnlookedWait));
        }) << "GET" << "/preload/us/" << QByteArray();
    }

    void theWireOfEachCall()
    {
        QFETCH(ClientCall, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);

        call(AiPredictionClient());

        // Exactly one request also rules out a silent repeat or an extra call made beforehand.
        QCOMPARE(m_ai.requests().size(), 1);
        const RecordedRequest request = m_ai.requests().first();
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Authorization"), "Bearer " + m_ai.token().toLatin1());
        QCOMPARE(request.header("Content-Type"), body.isEmpty() ? QByteArray() : QByteArray("application/json"));
    }

    // Being configured takes both a token and an address of an accepted kind. http to localhost
    // passes without a port, the same address without a token does not, and neither does an ftp
    // address that has one.
    void anAddressWithoutPortUsesTheServicePort()
    {
        AppConfig config = AppConfig::defaults();
        config.aiBaseUrl = QStringLiteral("http://localhost");
        config.aiToken = QStringLiteral("t");
        QVERIFY(AiPredictionClient(config).isConfigured());
        config.aiToken.clear();
        QVERIFY(!AiPredictionClient(config).isConfigured());
        config.aiToken = QStringLiteral("t");
        config.aiBaseUrl = QStringLiteral("ftp://ai.example");
        QVERIFY(!AiPredictionClient(config).isConfigured());
    }

    void onlyAnAddressThatKeepsTheTokenPrivateIsUsed_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("safe");
        // A private address is still another machine, so http to it is refused just like http to a
        // public one.
        QTest::newRow("http to a private address") << "http://10.1.2.3" << false;
        QTest::newRow("http to a named host") << "http://ai.example.com:16888" << false;
        // The upper-case scheme, the explicit port and the path must not hide that this is plain
        // http.
        QTest::newRow("http to a public address") << "HTTP://8.8.8.8:80/ai" << false;
        QTest::newRow("https to a private address") << "https://10.1.2.3" << true;
        QTest::newRow("https to a named host") << "https://ai.example.com:16888" << true;
        QTest::newRow("http to a loopback address") << "http://127.0.0.2:16888" << true;
        QTest::newRow("http to localhost") << "http://localhost" << true;
        QTest::newRow("http to the IPv6 loopback") << "http://[::1]:16888" << true;
    }

    // Every call carries the bearer token: plain http to another machine would send it in the clear.
    // Given such an address, every call fails naming it, and nothing reaches the network (the proxy).
    void onlyAnAddressThatKeepsTheTokenPrivateIsUsed()
    {
        QFETCH(QString, address);
        QFETCH(bool, safe);
        AppConfig config = AppConfig::defaults();
        config.aiBaseUrl = address;
        config.aiToken = m_ai.token();
        const AiPredictionClient client(config);
        QCOMPARE(client.isConfigured(), safe);
        // A token is set in each row, so here an address is either usable or unsafe; the two flags
        // must be opposites.
        QCOMPARE(client.isUnsafe(), !safe);
        // For accepted addresses the flags are all that is tested. Going on would make real
        // connections to the hosts in the table.
        if (safe)
            return;
        // Has to exist before the first call, as it counts the connections made while it is alive.
        RecordingProxy network;
        QVERIFY(network.isListening());

        // Elements of a braced list are evaluated from left to right, so the calls run one after
        // another. reportPositions() is awaited separately because its result offers no error to
        // compare.
        const QList<AiServiceError> errors{
            await(client.preload("a", "600519", kAiUnlookedWait)).error(),
            await(client.batchPredict({"600519"}, kAiUnlookedWait)).error(),
            await(client.predictAsync("600519", "a", false)).error(),
            await(client.taskStatus("task-1")).error(),
            await(client.fetchAndPredict("600519", "a")).error(),
        };
        await(client.reportPositions({{"600519", "a"}}));

        for (const AiServiceError &error : errors) {
            QCOMPARE(error.kind, AiServiceError::Kind::UnsafeAddress);
            QCOMPARE(
                error.dialogText(),
                QStringLiteral("推演服务地址不安全：只能使用 https，或本机的 http 地址；未发送任何内容"));
        }
        QCOMPARE(network.connectionCount(), 0);
        QVERIFY(m_ai.requests().isEmpty());
    }

    // The raw target is compared because a decoded path would hide the difference. Left as it is,
    // the slash in "6/0?#" would add a segment, the question mark would start a query and the hash
    // a fragment; encoded they are %2F, %3F and %23.
    void segmentsArePercentEncoded()
    {
        await(AiPredictionClient().preload("a b", "6/0?#", kAiUnlookedWait));
        QCOMPARE(m_ai.requests().size(), 1);
        QCOMPARE(m_ai.requests().first().rawTarget, QByteArray("/preload/a%20b/6%2F0%3F%23"));
    }

    // Each of these ids could change which resource the path names: an empty one leaves "/task/",
    // dot segments can be folded away, and the other characters can split or end the path.
    void unusableTaskIdsAreNeverRequested_data()
    {
        QTest::addColumn<QString>("taskId");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("question mark") << "a?b";
        QTest::newRow("hash") << "a#b";
    }

    // A bad id can come from the caller or from the service. The call list proves both are
    // stopped: taskStatus() sent nothing, and predictAsync() sent its one POST and then rejected
    // the id in the reply.
    void unusableTaskIdsAreNeverRequested()
    {
        QFETCH(QString, taskId);
        QVERIFY(!await(AiPredictionClient().taskStatus(taskId)));

        m_ai.enqueueReply("POST", "/predict_async", FakeReply::json(QJsonObject{{"task_id", taskId}}));
        QVERIFY(!await(AiPredictionClient().predictAsync("600519", "a", false)));
        QCOMPARE(m_ai.calls(), QStringList{"POST /predict_async"});
    }

    void onlyStatus200Counts_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("201") << 201;
        QTest::newRow("204") << 204;
        QTest::newRow("500") << 500;
    }

    void onlyStatus200Counts()
    {
        QFETCH(int, status);
        // The body is a valid acceptance, so the status code alone makes the call fail, even for
        // 201 and 204, which HTTP counts as success.
        m_ai.enqueueReply("POST", "/predict_async", FakeReply::json(QJsonObject{{"task_id", "t1"}}, status));
        const auto accepted = await(AiPredictionClient().predictAsync("600519", "a", false));
        QVERIFY(!accepted);
        QCOMPARE(accepted.error().dialogText(), QStringLiteral("推演服务返回错误 (HTTP %1)").arg(status));
    }

    // Absent members take their defaults; a member of another type, an integer written with a fraction
    // included, fails the call.
    void replyMembersAreReadStrictly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("defaults") << QByteArray(R"({"task_id":"t1"})") << true;
        QTest::newRow("nulls take defaults") << QByteArray(R"({"task_id":"t1","status":null,"message":null})") << true;
        // 3.0 equals 3 in value, but the written form has a fraction and that is enough to reject
        // it.
        QTest::newRow("position with a fraction") << QByteArray(R"({"task_id":"t1","queue_position":3.0})") << false;
        QTest::newRow("status as a number") << QByteArray(R"({"task_id":"t1","status":1})") << false;
        QTest::newRow("task id as a number") << QByteArray(R"({"task_id":7})") << false;
        // A queued task without an id could not be asked about later, so the reply is useless. The
        // next row shows that a finished one may omit it, as there is nothing left to poll.
        QTest::newRow("no task id while queued") << QByteArray(R"({"status":"queued"})") << false;
        QTest::newRow("no task id when done") << QByteArray(R"({"status":"done"})") << true;
        QTest::newRow("an array") << QByteArray(R"([{"task_id":"t1"}])") << false;
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << false;
    }

    void replyMembersAreReadStrictly()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        m_ai.enqueueReply("POST", "/predict_async", rawJson(body));
        const auto accepted = await(AiPredictionClient().predictAsync("600519", "a", false));
        QCOMPARE(bool(accepted), succeeds);
        if (!accepted) {
            QCOMPARE(accepted.error().dialogText(), QStringLiteral("网络请求失败: 推演服务的回复无法识别"));
            return;
        }
        // Picks the two accepted replies that carry an id. Missing members and null members must
        // end in the same defaults: "queued", position 0 and the standard message.
        if (body.contains("t1")) {
            QCOMPARE(accepted->status, QStringLiteral("queued"));
            QCOMPARE(accepted->queuePosition, qint64(0));
            QCOMPARE(accepted->message, QStringLiteral("已加入推演队列"));
        }
    }

    void bodiesAreDecodedByTheirContentType_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("message");
        QTest::newRow("JSON is UTF-8") << QByteArray(R"({"task_id":"t1","message":"排队中"})")
                                       << QByteArray("application/json") << QStringLiteral("排队中");
        // The single byte E9 is é in ISO-8859-1 but is not valid UTF-8 here, so this row passes
        // only if the named charset is used.
        QTest::newRow("a named charset") << QByteArray("{\"task_id\":\"t1\",\"message\":\"caf\xe9\"}")
                                         << QByteArray("application/json; charset=ISO-8859-1") << QStringLiteral("café");
        // C3 A9 is é in UTF-8. Read as Latin-1, each byte becomes a character of its own, which
        // gives "Ã©".
        QTest::newRow("no content type is Latin-1") << QByteArray("{\"task_id\":\"t1\",\"message\":\"\xc3\xa9\"}")
                                                    << QByteArray() << QStringLiteral("Ã©");
    }

    void bodiesAreDecodedByTheirContentType()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, message);
        m_ai.enqueueReply("POST", "/predict_async", FakeReply::raw(200, body, contentType));
        const auto accepted = await(AiPredictionClient().predictAsync("600519", "a", false));
        QVERIFY(accepted);
        QCOMPARE(accepted->message, message);
    }

    // The byte FF cannot occur in UTF-8. The call fails as a whole instead of returning a message
    // with a replacement character in it.
    void invalidUtf8IsAFailedCall()
    {
        m_ai.enqueueReply("POST", "/predict_async", rawJson("{\"task_id\":\"t1\",\"message\":\"\xff\"}"));
        QVERIFY(!await(AiPredictionClient().predictAsync("600519", "a", false)));
    }

    void aTaskStateReadsItsMembers()
    {
        // The service may mix numbers and strings in processing_now. The number 600519 becomes the
        // string "600519", while "00700" keeps its leading zeros.
        m_ai.enqueueReply("GET", "/task/t1", FakeReply::json(QJsonObject{
            {"status", "processing"}, {"total_pending", 4}, {"processing_now", QJsonArray{600519, "00700"}}}));
        const auto processing = await(AiPredictionClient().taskStatus("t1"));
        QVERIFY(processing);
        QCOMPARE(processing->processingNow, (QStringList{"600519", "00700"}));
        QCOMPARE(processing->totalPending, qint64(4));

        // A failed task that gives no reason gets a standard text, so the user does not see an
        // empty error.
        m_ai.enqueueReply("GET", "/task/t1", FakeReply::json(QJsonObject{{"status", "failed"}}));
        QCOMPARE(await(AiPredictionClient().taskStatus("t1"))->error, QStringLiteral("未知错误"));

        // The result is passed on as the JSON it was, here an array; wrapping it in an object
        // happens later, when the table stores it.
        m_ai.enqueueReply("GET", "/task/t1", FakeReply::json(QJsonObject{{"status", "done"}, {"prediction_result", QJsonArray{1, 2}}}));
        QCOMPARE(await(AiPredictionClient().taskStatus("t1"))->predictionResult, QJsonValue(QJsonArray{1, 2}));
    }

    // The answer never comes (and would read as no forecast): only the time-out ends the call so.
    void eachCallEndsByItsTimeOut()
    {
        m_ai.enqueueReply("GET", "/preload/a/600519",
                          FakeReply::json(QJsonObject{{"data", QJsonValue::Null}}).heldBack());
        // The limit is given by the caller, so a short one keeps the test quick.
        const auto preload = await(AiPredictionClient().preload("a", "600519", 200ms));
        QVERIFY(!preload);
        QCOMPARE(preload.error().dialogText(), QStringLiteral("网络请求失败: 请求超时，请重试"));
    }

    // The platform's "Connection refused" never reaches the user.
    void aClosedPortIsToldInChinese()
    {
        configure(refusingOrigin(), m_ai.token());

        const auto accepted = await(AiPredictionClient().predictAsync("600519", "a", false));

        QVERIFY(!accepted);
        QCOMPARE(accepted.error().dialogText(), QStringLiteral("网络请求失败: 网络连接失败，请检查WiFi/网线"));
    }

    // Neither the log nor the error texts hold the token, whatever fails.
    void theTokenAppearsInNoLogAndNoError()
    {
        // Debug output is switched on for all categories, since that is where request details
        // would be most likely to appear.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        g_logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        QStringList errors;
        // Three kinds of failure follow: an HTTP error status, a refused connection, and a token
        // other than the service's own.
        m_ai.enqueueReply("POST", "/predict_async", FakeReply::json(QJsonObject{{"detail", "x"}}, 500));
        errors.append(await(AiPredictionClient().predictAsync("600519", "a", false)).error().dialogText());
        configure(refusingOrigin(), m_ai.token());
        errors.append(await(AiPredictionClient().predictAsync("600519", "a", false)).error().dialogText());
        configure(m_ai.baseUrl(), QStringLiteral("wrong"));
        errors.append(await(AiPredictionClient().predictAsync("600519", "a", false)).error().dialogText());
        // The previous handler and the filter rules come back before the checks, so that the
        // checks report in the usual way and later tests log as before.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        // Without this, a log that had captured nothing would pass the search below without
        // proving anything.
        QVERIFY(!g_logged.isEmpty());
        for (const QString &text : g_logged + errors)
            QVERIFY2(!text.contains(m_ai.token()), qPrintable(text));
    }

    // --- the task table and its background poll ---

    void aTaskFinishedInTheBackgroundIsStoredAndAnnouncedOnce()
    {
        const QString taskPath = putBackgroundTask("a", "600519", "贵州茅台");
        m_ai.setTaskProgress({QJsonObject{{"status", "done"}, {"prediction_result", QJsonObject{{"model", "m"}}}}});
        // This queued, held answer goes to the first poll. The second poll then gets the progress
        // answer set above, so both are told "done", but at different times.
        m_ai.enqueueReply(
            "GET", taskPath,
            FakeReply::json(QJsonObject{{"status", "done"}, {"prediction_result", QJsonObject{{"model", "m"}}}})
                .heldBack());

        // Two ticks overlap: the second starts and ends while the first waits for its answer.
        AiTaskTable &table = AiTaskTable::instance();
        // A QCoro task starts running when called, so the request goes out here without being
        // awaited. Waiting for the held answer then makes certain that the first poll is under way
        // before the second begins.
        QCoro::Task<> first = table.pollBackgroundTasks();
        QTRY_COMPARE(m_ai.heldCount(), 1);
        await(table.pollBackgroundTasks());
        // The first poll now learns of a finish that the second has already announced; the count
        // of one below shows that it does not announce it again.
        m_ai.releaseHeld();
        await(std::move(first));

        QCOMPARE(aiNotices().size(), 1);
        const NotificationRecord notice = aiNotices().first();
        QCOMPARE(notice.message, QStringLiteral("贵州茅台(600519) AI 形态分析已完成，点击查看"));
        QCOMPARE(notice.type, NotifType::system);
        QCOMPARE(*notice.payload, (QJsonObject{{"route", "ai_prediction"}, {"stockCode", "600519"},
                                              {"stockName", "贵州茅台"}, {"market", "a"}}));
        // Predictions are stored under the code alone, whereas table entries are found by market
        // and code, as in "a:600519".
        QCOMPARE(StorageUtils::getPrediction("600519"), std::optional(QJsonObject{{"model", "m"}}));
        QVERIFY(table.find("a:600519")->notified);
    }

    // Storage holds objects, so another kind of result is put under "data": [1.5] is stored as
    // {"data":[1.5]}. An object such as {"model":"m"} is stored unchanged.
    void aResultThatIsNoObjectIsWrapped()
    {
        const QString taskPath = putBackgroundTask("a", "600519", "贵州茅台");
        m_ai.enqueueReply("GET", taskPath, FakeReply::json(QJsonObject{{"status", "done"}, {"prediction_result", QJsonArray{1.5}}}));
        await(AiTaskTable::instance().pollBackgroundTasks());
        QCOMPARE(StorageUtils::getPrediction("600519"), std::optional(QJsonObject{{"data", QJsonArray{1.5}}}));
    }

    // The notice depends on the status and not on the result: the user is told, but there is no
    // stored prediction, not even an empty one.
    void aFinishWithoutResultStillAnnounces()
    {
        const QString taskPath = putBackgroundTask("a", "600519", "贵州茅台");
        m_ai.enqueueReply("GET", taskPath, FakeReply::json(QJsonObject{{"status", "done"}}));
        await(AiTaskTable::instance().pollBackgroundTasks());
        QCOMPARE(aiNotices().size(), 1);
        QCOMPARE(StorageUtils::getPrediction("600519"), std::nullopt);
    }

    // The reason is kept in the entry behind the prefix "推演失败: ", where it can be read later,
    // since no notice tells the user.
    void aFailureIsKeptWithoutNotice()
    {
        const QString taskPath = putBackgroundTask("a", "600519", "贵州茅台");
        m_ai.enqueueReply("GET", taskPath, FakeReply::json(QJsonObject{{"status", "failed"}, {"error", "数据不足"}}));
        await(AiTaskTable::instance().pollBackgroundTasks());
        QCOMPARE(aiNotices().size(), 0);
        QCOMPARE(AiTaskTable::instance().find("a:600519")->message, QStringLiteral("推演失败: 数据不足"));
    }

    // The body says "done", but under status 502 it does not count. The entry stays "queued", so a
    // later tick can ask again.
    void aFailedPollLeavesTheEntry()
    {
        const QString taskPath = putBackgroundTask("a", "600519", "贵州茅台");
        m_ai.enqueueReply("GET", taskPath, FakeReply::json(QJsonObject{{"status", "done"}}, 502));
        await(AiTaskTable::instance().pollBackgroundTasks());
        QCOMPARE(AiTaskTable::instance().find("a:600519")->status, QStringLiteral("queued"));
        QCOMPARE(aiNotices().size(), 0);
    }

    // One timer follows both; the same code in two markets is two tasks; the timer stops at the first
    // tick that finds nothing left.
    void theTimerFollowsEveryBackgroundTaskUntilNoneIsLeft()
    {
        putBackgroundTask("a", "600519", "贵州茅台");
        putBackgroundTask("fund", "600519", "同码基金");
        // Progress has two steps, so the first answer leaves a task waiting and the timer has to
        // tick again before it is finished.
        m_ai.setTaskProgress({QJsonObject{{"status", "queued"}}, QJsonObject{{"status", "done"}}});
        AiTaskTable &table = AiTaskTable::instance();
        table.setBackgroundInterval(50ms);
        table.startBackgroundPolling();

        QTRY_COMPARE(aiNotices().size(), 2);
        // Waited for separately, because the timer is still running when the last notice appears
        // and stops on a later tick.
        QTRY_VERIFY(!table.isBackgroundPolling());
        // Finished tasks remain in the table after they are announced; what ends the polling is
        // that none of them is still open.
        QCOMPARE(table.size(), 2);
        QSet<QString> markets;
        for (const NotificationRecord &notice : aiNotices())
            markets.insert(notice.payload->value("market").toString());
        QCOMPARE(markets, (QSet<QString>{"a", "fund"}));
    }

    void tasksWithoutTheBackgroundFlagAreLeftAlone()
    {
        putBackgroundTask("a", "600519", "贵州茅台");
        // find() gives access to the entry itself, so this changes the task in the table. An open
        // task without the flag must cause no request.
        AiTaskTable::instance().find("a:600519")->background = false;
        await(AiTaskTable::instance().pollBackgroundTasks());
        QVERIFY(m_ai.requests().isEmpty());
    }

private:
    // Replaces the whole current configuration with the defaults plus these two values, so nothing
    // that an earlier test had set carries over.
    void configure(const QString &baseUrl, const QString &token)
    {
        AppConfig config = AppConfig::defaults();
        config.aiBaseUrl = baseUrl;
        config.aiToken = token;
        AppConfig::setCurrent(config);
    }

    // A task as the service accepted it, left to the background by its closed dialog.
    QString putBackgroundTask(const QString &market, const QString &code, const QString &name)
    {
        const auto accepted = await(AiPredictionClient().predictAsync(AiPredictionClient::symbolOf(code), market, false));
        // A QVERIFY would not compile here, as it returns without a value from a function that
        // must return a string. qFatal() ends the run instead.
        if (!accepted)
            qFatal("the service did not accept the task");
        // The members are filled by position, so their order matters. The last two mark the task
        // as running in the background and as not yet announced.
        PendingTask task{accepted->taskId, code, name, market, accepted->status, accepted->queuePosition,
                         accepted->message, true, false};
        AiTaskTable::instance().put(AiTaskTable::keyOf(market, code), task);
        // Drops the POST made above, so a test that looks at the recorded requests sees just those
        // of its polls.
        m_ai.clearRequests();
        return QStringLiteral("/task/") + accepted->taskId;
    }

    FakeAiService m_ai;
    // Replaced in init() and released in cleanup(), which gives each test a storage environment of
    // its own.
    std::unique_ptr<StorageTestEnv> m_storage;
};

VORNIC_TEST_MAIN(AiPredictionServiceTest)
#include "tst_ai_prediction_service.moc"
