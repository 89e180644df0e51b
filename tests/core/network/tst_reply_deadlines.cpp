// Every request that a limit on silence alone would let run for ever has a deadline too: a server that
// sends a byte now and then keeps no client waiting, nor a connection open, past it.
#include "core/network/network_managers.h"
#include "core/services/wp_config_service.h"
#include "features/ai_prediction/data/ai_prediction_client.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "features/dashboard/presentation/user/user_avatar_loader.h"
#include "shared/rich_text/diary_image_loader.h"
#include "support/journal_server_fixture.h"
#include "support/test_main.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

namespace {

// The client's request, ended however it ends.
using Request = std::function<QCoro::Task<>()>;

constexpr std::chrono::milliseconds kShortDeadline = 500ms;

QCoro::Task<> conditions()
{
    ConditionRepositoryImpl repository(std::make_shared<ConditionRemoteDataSourceImpl>(
        NetworkManagers::make(), AppConfig::current().baseUrl(), kShortDeadline));
    co_await repository.getConditions();
}

QCoro::Task<> avatar()
{
    UserAvatarLoader loader(nullptr, kShortDeadline);
    loader.picture(AppConfig::current().baseUrl() + QStringLiteral("/avatar.png"));
    co_await qCoro(&loader, &UserAvatarLoader::changed);
}

QCoro::Task<> notePicture()
{
    DiaryImageLoader loader(nullptr, kShortDeadline);
    co_await loader.loadFull(AppConfig::current().baseUrl() + QStringLiteral("/picture.png"));
}

QCoro::Task<> aiService()
{
    co_await AiPredictionClient().preload(QStringLiteral("a"), QStringLiteral("600519"), kShortDeadline / 2);
}

QCoro::Task<> remoteConfiguration()
{
    WpConfigService::Options options;
    options.replyDeadline = kShortDeadline;
    WpConfigService service(options);
    co_await service.init();
    co_await service.fetchRemoteConfig();
}

} // namespace

Q_DECLARE_METATYPE(Request)

class TestReplyDeadlines : public QObject
{
    Q_OBJECT

private slots:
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

    void aReplyThatTricklesEndsAtTheDeadline_data()
    {
        QTest::addColumn<Request>("request");
        QTest::newRow("conditions") << Request(conditions);
        QTest::newRow("avatar") << Request(avatar);
        QTest::newRow("note picture") << Request(notePicture);
        QTest::newRow("AI service") << Request(aiService);
        QTest::newRow("remote configuration") << Request(remoteConfiguration);
    }

    void aReplyThatTricklesEndsAtTheDeadline()
    {
        QFETCH(Request, request);
        // Given a server whose every answer comes a byte every 100 ms, seven minutes in all: far longer than
        // the checks below wait, so only the deadline can end it while they do
        const QByteArray body = "{\"code\":200,\"msg\":\"ok\",\"data\":\"" + QByteArray(4200, 'x') + "\"}";
        m_server->setFallbackHandler(
            [body](const RecordedRequest &) { return FakeReply::raw(200, body, "application/json").trickled(100); });
        QSignalSpy closed(m_server.get(), &FakeJournalServer::connectionClosed);

        // When the client asks
        bool ended = false;
        request().then([&ended] { ended = true; });
        QTRY_COMPARE(m_server->requests().size(), 1);

        // Then the client's request ends, and its connection closes, long before the last byte
        const quint64 connection = m_server->requests().constFirst().connectionId;
        QTRY_VERIFY(ended);
        QTRY_VERIFY(std::ranges::any_of(closed, [connection](const QList<QVariant> &args) {
            return args.constFirst().toULongLong() == connection;
        }));
    }

private:
    JournalServerFixture m_fixture;
    std::unique_ptr<FakeJournalServer> m_server;
};

VORNIC_TEST_MAIN(TestReplyDeadlines)
#include "tst_reply_deadlines.moc"
