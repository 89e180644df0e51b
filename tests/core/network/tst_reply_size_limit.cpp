// Every client of the journal server and of the AI service refuses a reply over the size limit before
// it is parsed, with its fixed text for a reply that cannot be read, and a request sent meanwhile is
// answered as usual. A reply that never ends stops being read at the limit, however fast it comes.
#include "app_simple/services/api_service.h"
#include "core/errors/error_handler.h"
#include "core/network/http_client.h"
#include "core/network/http_error.h"
#include "core/network/network_managers.h"
#include "core/network/reply_size_limit.h"
#include "core/network/shared_http_client.h"
#include "features/ai_prediction/data/ai_prediction_client.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "features/dashboard/presentation/user/user_avatar_loader.h"
#include "shared/rich_text/diary_image_loader.h"
#include "support/client_replies.h"
#include "support/endless_reply_server.h"
#include "support/journal_server_fixture.h"
#include "support/process_reads.h"
#include "support/test_main.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTest>

#include <functional>

namespace {

// What Qt's network thread may take in of a reply while the window's thread is busy: the answers it has
// handed over and the reply has not taken yet stop at the reply's read buffer, and beside them it holds
// what it read of the socket last, again at most a read buffer (under 2 MiB together were seen); the rest
// waits in the kernel, however much that is. The allowance is twice that, all of it Qt's own buffers: a
// client without a read buffer takes in all the server sends, hundreds of megabytes here.
constexpr qint64 kReadWhileBusyAtMost = 4 * ReplySizeLimit::readBufferBytes;
// How far past its limit the endless server goes: a client that read on would take that much.
constexpr qint64 kEndlessBeyondTheLimit = qint64(256) * 1024 * 1024;

// What a client tells the user after its request, "ok" when it succeeded.
using ToldTask = std::function<QCoro::Task<QString>()>;

QCoro::Task<QString> sharedClientTold()
{
    const HttpResult reply = co_await SharedHttpClient::instance().get(QStringLiteral("/stock/position/list"));
    co_return reply ? QStringLiteral("ok") : ErrorHandler::handleHttpError(reply.error()).msg();
}

QCoro::Task<QString> apiServiceTold()
{
    const ApiResult<QList<QJsonObject>> reply
        = co_await ApiService(AppConfig::current().baseUrl())
                      .getTradeRecords(1, std::nullopt, std::nullopt, std::nullopt, 20, 1);
    co_return reply ? QStringLiteral("ok") : reply.error().message();
}

QCoro::Task<QString> conditionsTold()
{
    ConditionRepositoryImpl repository(std::make_shared<ConditionRemoteDataSourceImpl>(
        NetworkManagers::make(), AppConfig::current().baseUrl()));
    const Result<QList<TradeCondition>> reply = co_await repository.getConditions();
    co_return reply ? QStringLiteral("ok") : reply.error().msg();
}

QCoro::Task<QString> aiServiceTold()
{
    const AiResult<AiPredictionClient::Forecast> reply
        = co_await AiPredictionClient().fetchAndPredict(QStringLiteral("600519"), QStringLiteral("a"));
    co_return reply ? QStringLiteral("ok") : reply.error().dialogText();
}

QCoro::Task<QString> avatarTold()
{
    UserAvatarLoader loader;
    const QString address = AppConfig::current().baseUrl() + QStringLiteral("/avatar.png");
    loader.picture(address);
    co_await qCoro(&loader, &UserAvatarLoader::changed);
    co_return loader.picture(address).status == UserAvatarLoader::Status::Loaded ? QStringLiteral("ok")
                                                                                 : QStringLiteral("failed");
}

QCoro::Task<QString> notePictureTold()
{
    DiaryImageLoader loader;
    const DiaryImageLoader::FullPicture picture
        = co_await loader.loadFull(AppConfig::current().baseUrl() + QStringLiteral("/picture.png"));
    co_return picture.image.isNull() ? QStringLiteral("failed") : QStringLiteral("ok");
}

struct ValueCount
{
    const char *name;
    QByteArray body;
    int items;
    int objects;
};

QList<ValueCount> valueCounts()
{
    return {
        {"numbers", "[1,2,3]", 3, 0},
        {"empty containers", "{\"a\":[],\"b\":{}}", 4, 2},
        {"nested", "[[1],[2,{\"x\":1}]]", 6, 1},
        // ["a,b[{", "c\",{[", "\\"]
        {"texts", "[\"a,b[{\", \"c\\\",{[\", \"\\\\\"]", 3, 0},
    };
}

// A success whose `data` is the JSON text `data`.
QByteArray envelopeAround(const QByteArray &data)
{
    return "{\"code\":200,\"msg\":\"ok\",\"data\":" + data + "}";
}

// A JSON array of `count` empty objects.
QByteArray objects(qint64 count)
{
    QByteArray array = "[";
    for (qint64 index = 0; index < count; ++index)
        array += index == 0 ? "{}" : ",{}";
    return array + ']';
}

// A JSON array of `count` numbers.
QByteArray numbers(qint64 count)
{
    QByteArray array = "[";
    for (qint64 index = 0; index < count; ++index)
        array += index == 0 ? "1" : ",1";
    return array + ']';
}

// A JSON array of `count` conditions, the first with `indicators` market indicators.
QByteArray conditionList(qint64 count, qint64 indicators)
{
    QByteArray listed;
    for (qint64 index = 0; index < indicators; ++index)
        listed += index == 0 ? "\"a\"" : ",\"a\"";
    QByteArray array = "[";
    for (qint64 index = 0; index < count; ++index) {
        array += index == 0 ? "" : ",";
        array += "{\"id\":" + QByteArray::number(index + 1) + ",\"userId\":1,\"conditionName\":\"c\","
                 "\"marketIndicators\":[" + (index == 0 ? listed : QByteArray()) + "],\"stockIndicators\":[]}";
    }
    return array + ']';
}

// A reply each client would read as a success, with an empty list, were it not just over the limit.
const QByteArray &successOverTheLimit()
{
    static const QByteArray body = R"({"code":200,"msg":"ok","data":[],"filler":")"
        + QByteArray(ReplySizeLimit::maxBytes, 'x') + R"("})";
    return body;
}

} // namespace

Q_DECLARE_METATYPE(ToldTask)

class TestReplySizeLimit : public QObject
{
    Q_OBJECT

private slots:
    // Plain HTTP on loopback: over TLS the server's thread would spend seconds of a loaded machine
    // encrypting 32 MiB, and the other request's handshake could run out of time meanwhile.
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        m_server = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Http);
        QVERIFY(m_server->listen());
        m_fixture.pointEveryPeerAt(m_server->baseOrigin());
    }

    void cleanup()
    {
        m_server.reset();
        m_fixture.stop();
    }

    void aReplyOverTheLimitIsRefusedWhileAnotherIsAnswered_data()
    {
        QTest::addColumn<ToldTask>("request");
        QTest::addColumn<QString>("told");
        const QString unreadable = ErrorHandler::unreadableReplyMessage();
        QTest::newRow("shared client") << ToldTask(sharedClientTold) << unreadable;
        QTest::newRow("ApiService") << ToldTask(apiServiceTold) << unreadable;
        QTest::newRow("conditions") << ToldTask(conditionsTold) << unreadable;
        QTest::newRow("AI service") << ToldTask(aiServiceTold)
                                    << QStringLiteral("网络请求失败: 推演服务的回复无法识别");
    }

    void aReplyOverTheLimitIsRefusedWhileAnotherIsAnswered()
    {
        QFETCH(ToldTask, request);
        QFETCH(QString, told);
        // Given a server whose every answer is a success of 32 MiB and more, but for the account list
        m_server->setFallbackHandler(
            [](const RecordedRequest &) { return FakeReply::raw(200, successOverTheLimit(), "application/json"); });
        m_server->setReply("GET", JournalServerFixture::api(QStringLiteral("/account/list")),
                                   FakeReply::envelope(QJsonArray{QJsonObject{{"id", 7}}}));

        // When the client's request goes out, and the account list is asked for meanwhile
        QCoro::Task<QString> refused = request();
        const ApiResult<QList<QJsonObject>> other
            = await(ApiService(AppConfig::current().baseUrl()).getAccountListRaw());

        // Then the list arrives, and the client tells its fixed text for a reply it cannot read
        QVERIFY(other.has_value());
        QCOMPARE(other->size(), 1);
        QCOMPARE(await(std::move(refused)), told);
    }

    // Items are the elements of arrays and the members of objects, objects the opening braces; neither
    // is counted inside a text, whatever it holds.
    void theValuesOfAReplyAreCountedOutsideItsTexts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("objects");
        for (const ValueCount &count : valueCounts())
            QTest::newRow(count.name) << count.body << count.items << count.objects;
    }

    void theValuesOfAReplyAreCountedOutsideItsTexts()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(int, objects);
        QVERIFY(!ReplySizeLimit::holdsMoreThan(body, items, objects));
        QVERIFY(ReplySizeLimit::holdsMoreThan(body, items - 1, objects));
        if (objects > 0)
            QVERIFY(ReplySizeLimit::holdsMoreThan(body, items, objects - 1));
    }

    // A reply with more values than a client's bounds is refused before it is parsed, though the client
    // would read it otherwise: `data` holds one object more than the bound (the envelope counts one), or
    // one item more (the envelope's three included). One at the bound is read.
    void aReplyOfTooManyValuesIsRefused_data()
    {
        QTest::addColumn<ToldTask>("request");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QByteArray>("data");
        const QString unreadable = ErrorHandler::unreadableReplyMessage();
        const QString aiUnreadable = QStringLiteral("网络请求失败: 推演服务的回复无法识别");
        QTest::newRow("shared client: objects over")
            << ToldTask(sharedClientTold) << unreadable << objects(ReplySizeLimit::maxObjects);
        QTest::newRow("shared client: items over")
            << ToldTask(sharedClientTold) << unreadable << numbers(ReplySizeLimit::maxItems - 2);
        QTest::newRow("shared client: objects at the bound")
            << ToldTask(sharedClientTold) << QStringLiteral("ok") << objects(ReplySizeLimit::maxObjects - 1);
        QTest::newRow("ApiService: objects over")
            << ToldTask(apiServiceTold) << unreadable << objects(ReplySizeLimit::maxObjects);
        QTest::newRow("ApiService: objects at the bound")
            << ToldTask(apiServiceTold) << QStringLiteral("ok") << objects(ReplySizeLimit::maxObjects - 1);
        // Conditions of seven items each; one with indicators enough to pass the items.
        QTest::newRow("conditions: objects over")
            << ToldTask(conditionsTold) << unreadable << conditionList(ConditionRemoteDataSourceImpl::maxReplyObjects, 0);
        QTest::newRow("conditions: items over")
            << ToldTask(conditionsTold) << unreadable << conditionList(1, ConditionRemoteDataSourceImpl::maxReplyItems);
        QTest::newRow("conditions: objects at the bound") << ToldTask(conditionsTold) << QStringLiteral("ok")
                                                         << conditionList(ConditionRemoteDataSourceImpl::maxReplyObjects - 1, 0);
        QTest::newRow("AI service: objects over")
            << ToldTask(aiServiceTold) << aiUnreadable << objects(AiPredictionClient::maxReplyObjects);
        QTest::newRow("AI service: items over")
            << ToldTask(aiServiceTold) << aiUnreadable << numbers(AiPredictionClient::maxReplyItems - 2);
        QTest::newRow("AI service: objects at the bound")
            << ToldTask(aiServiceTold) << QStringLiteral("ok") << objects(AiPredictionClient::maxReplyObjects - 1);
    }

    void aReplyOfTooManyValuesIsRefused()
    {
        QFETCH(ToldTask, request);
        QFETCH(QString, told);
        QFETCH(QByteArray, data);
        const QByteArray body = envelopeAround(data);
        m_server->setFallbackHandler(
            [body](const RecordedRequest &) { return FakeReply::raw(200, body, "application/json"); });

        QCOMPARE(await(request()), told);
    }

    void aReplyWithoutEndStopsBeingReadAtTheLimit_data()
    {
        QTest::addColumn<ToldTask>("request");
        QTest::addColumn<QString>("told");
        QTest::addColumn<qint64>("limit");
        const QString unreadable = ErrorHandler::unreadableReplyMessage();
        QTest::newRow("shared client") << ToldTask(sharedClientTold) << unreadable << ReplySizeLimit::maxBytes;
        QTest::newRow("ApiService") << ToldTask(apiServiceTold) << unreadable << ReplySizeLimit::maxBytes;
        QTest::newRow("conditions") << ToldTask(conditionsTold) << unreadable << ReplySizeLimit::maxBytes;
        QTest::newRow("AI service") << ToldTask(aiServiceTold)
                                    << QStringLiteral("网络请求失败: 推演服务的回复无法识别")
                                    << AiPredictionClient::maxReplyBytes;
        QTest::newRow("avatar") << ToldTask(avatarTold) << QStringLiteral("failed") << UserAvatarLoader::maxBytes;
        QTest::newRow("note picture") << ToldTask(notePictureTold) << QStringLiteral("failed")
                                      << DiaryImageLoader::maxBytes;
    }

    void aReplyWithoutEndStopsBeingReadAtTheLimit()
    {
        QFETCH(ToldTask, request);
        QFETCH(QString, told);
        QFETCH(qint64, limit);
        const ProcessReads probe;
        if (!probe.isAvailable())
            VORNIC_SKIP_LACKING("a kernel that counts what a process reads (/proc/self/io)");
        // Given a server on a thread of its own whose every answer is a reply without a length that
        // never ends, sent without a pause, far past the limit
        EndlessReplyServer endless(limit + kEndlessBeyondTheLimit);
        QVERIFY(endless.listen());
        m_fixture.pointAt(endless.origin());
        AppConfig config = AppConfig::current();
        config.aiBaseUrl = endless.origin();
        config.aiToken = QStringLiteral("ai-token");
        AppConfig::setCurrent(config);

        // When the client's request is answered, and the window's thread is then held by other work
        // until the server can send no more (or has sent all it would)
        const ClientReplies replies;
        QCoro::Task<QString> refused = request();
        QTRY_VERIFY(endless.bodyBytesSent() > 0);
        const ProcessReads readWhileHeld;
        QVERIFY(endless.holdUntilBlockedOrCapped(std::chrono::seconds(2), std::chrono::minutes(2)));
        const qint64 held = readWhileHeld.sinceStart();

        // Then the process took in little while the window was held: what the server wrote meanwhile,
        // however much a busy machine's buffers let it, waits in the kernel. The client tells its text for
        // a reply it cannot read, and its reply handed over at most the limit and a read buffer.
        QVERIFY2(held <= kReadWhileBusyAtMost, qPrintable(QStringLiteral("%1 bytes read while held").arg(held)));
        QCOMPARE(await(std::move(refused)), told);
        QVERIFY2(replies.mostDelivered() <= limit + ReplySizeLimit::readBufferBytes,
                 qPrintable(QStringLiteral("%1 bytes read").arg(replies.mostDelivered())));
    }

private:
    JournalServerFixture m_fixture;
    std::unique_ptr<FakeJournalServer> m_server;
};

VORNIC_TEST_MAIN(TestReplySizeLimit)
#include "tst_reply_size_limit.moc"
