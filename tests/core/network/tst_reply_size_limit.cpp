// Every client of the journal server and of the AI service refuses a reply over the size limit before
// it is parsed, with its fixed text for a reply that cannot be read, and a request sent meanwhile is
// answered as usual. A reply that never ends stops being read at the limit, however fast it comes.
#include "app_simple/services/api_service.h"
#include "core/errors/error_handler.h"
#include "core/network/http_client.h"
#include "core/network/http_error.h"
#include "core/network/reply_size_limit.h"
#include "core/network/shared_http_client.h"
#include "features/ai_prediction/data/ai_prediction_client.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "features/dashboard/presentation/user/user_avatar_loader.h"
#include "shared/rich_text/diary_image_loader.h"
#include "support/endless_reply_server.h"
#include "support/journal_server_fixture.h"
#include "support/test_main.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QTest>

#include <functional>

namespace {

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
        std::make_shared<QNetworkAccessManager>(), AppConfig::current().baseUrl()));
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
        m_fixture.pointAt(m_server->baseOrigin());
        AppConfig config = AppConfig::current();
        config.aiBaseUrl = m_server->baseOrigin();
        config.aiToken = QStringLiteral("ai-token");
        AppConfig::setCurrent(config);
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
                                    << QStringLiteral("网络请求失败: 推演服务的回复无法识别") << ReplySizeLimit::maxBytes;
        QTest::newRow("avatar") << ToldTask(avatarTold) << QStringLiteral("failed") << UserAvatarLoader::maxBytes;
        QTest::newRow("note picture") << ToldTask(notePictureTold) << QStringLiteral("failed")
                                      << DiaryImageLoader::maxBytes;
    }

    void aReplyWithoutEndStopsBeingReadAtTheLimit()
    {
        QFETCH(ToldTask, request);
        QFETCH(QString, told);
        QFETCH(qint64, limit);
        // Given a server on a thread of its own whose every answer is a reply without a length that
        // never ends, sent without a pause
        const qint64 slack = qint64(16) * 1024 * 1024;
        EndlessReplyServer endless(limit + 4 * slack);
        QVERIFY(endless.listen());
        m_fixture.pointAt(endless.origin());
        AppConfig config = AppConfig::current();
        config.aiBaseUrl = endless.origin();
        config.aiToken = QStringLiteral("ai-token");
        AppConfig::setCurrent(config);

        // When the client's request is answered, and the window's thread is then held by other work
        // until the server can send no more (or has sent far more than the limit)
        QCoro::Task<QString> refused = request();
        QTRY_VERIFY(endless.bodyBytesSent() > 0);
        QVERIFY(endless.holdUntilBlockedOrCapped(std::chrono::seconds(2), std::chrono::minutes(2)));

        // Then the client tells its text for a reply it cannot read, and what the server could send
        // stayed near the limit: the limit itself, and a few megabytes in the platform's and the
        // kernel's buffers
        QCOMPARE(await(std::move(refused)), told);
        QVERIFY2(endless.bodyBytesSent() <= limit + slack,
                 qPrintable(QStringLiteral("%1 bytes sent").arg(endless.bodyBytesSent())));
    }

private:
    JournalServerFixture m_fixture;
    std::unique_ptr<FakeJournalServer> m_server;
};

VORNIC_TEST_MAIN(TestReplySizeLimit)
#include "tst_reply_size_limit.moc"
