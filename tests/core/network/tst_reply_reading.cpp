// A large reply is read (its JSON parsed, its values made into models) on a worker while the window's thread
// goes on turning; results come back in the order their readings began, and a reply whose receiver went while
// it was read is dropped.
#include "app_simple/services/api_call.h"
#include "core/network/network_managers.h"
#include "core/network/reply_reading.h"
#include "data/models/envelope_request.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "support/journal_server_fixture.h"
#include "support/state_recorder.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// A flag the window's thread raises from a timer while a reader waits for it on another thread: raised
// only if the window's thread turns while the reply is read.
class WindowTurns
{
public:
    WindowTurns()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const std::lock_guard lock(m_mutex);
            m_turned = true;
            m_wake.notify_all();
        });
        m_timer.start(0);
    }

    // What a reader saw: whether it ran on the window's thread, and whether the window turned while it
    // waited for it (never waited for on the window's thread, where the timer could not fire).
    struct Seen
    {
        bool onWindowThread = true;
        bool windowTurned = false;
    };

    Seen waitOnReadersThread()
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return {};
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_turned; });
        return {false, true};
    }

private:
    QTimer m_timer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_turned = false;
};

// A list of `count` objects of a few members each: well over the size read at once.
QJsonArray largeList(int count)
{
    QJsonArray list;
    for (int index = 0; index < count; ++index)
        list.append(QJsonObject{{"id", index + 1}, {"conditionName", QStringLiteral("条件%1").arg(index)},
                                {"marketIndicators", QJsonArray{"大盘站上20日线"}},
                                {"stockIndicators", QJsonArray{"放量突破"}}});
    return list;
}

constexpr int largeCount = 8000;

// A reading on a worker that ends only once released: every reading begun after it hands its result back
// after it.
class HeldReading
{
public:
    HeldReading()
        : m_task(ReplyReading::read(ReplyReading::workerFromBytes, [state = m_state] {
              std::unique_lock lock(state->mutex);
              state->wake.wait(lock, [&state] { return state->released; });
              return 0;
          }))
    {
    }

    void release()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->wake.notify_all();
    }

    QCoro::Task<int> &task() { return m_task; }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool released = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    QCoro::Task<int> m_task;
};

// Notes `name` in `order` once `reading` is back.
QCoro::Task<> noteWhenBack(QCoro::Task<int> reading, QStringList &order, QString name)
{
    co_await reading;
    order.append(name);
}

} // namespace

class TestReplyReading : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString())); }
    void cleanup() { m_fixture.stop(); }

    // The shared client's envelope (accounts, trades, positions) and ApiService's call, each with a reader that
    // waits for the window's thread to turn: on the window's thread it could not, and says so.
    void aLargeReplyIsReadWhileTheWindowTurns_data()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("envelope of the shared client") << QStringLiteral("envelope");
        QTest::newRow("ApiService's call") << QStringLiteral("api call");
    }

    void aLargeReplyIsReadWhileTheWindowTurns()
    {
        QFETCH(QString, client);
        const QString path = QStringLiteral("/large/list");
        m_fixture.server->setReply("GET", JournalServerFixture::api(path), FakeReply::envelope(largeList(largeCount)));
        WindowTurns turns;
        WindowTurns::Seen seen;
        if (client == QStringLiteral("envelope")) {
            const EnvelopeReply<WindowTurns::Seen> reply = await(EnvelopeRequest::send<WindowTurns::Seen>(
                SharedHttpClient::instance(), HttpRequest::get(path),
                [&turns](const QJsonValue &) -> std::expected<WindowTurns::Seen, ReadError> {
                    return turns.waitOnReadersThread();
                }));
            QVERIFY(reply.has_value());
            QVERIFY(reply->data().has_value());
            seen = *reply->data();
        } else {
            const ApiServer server{AppConfig::current().baseUrl(), std::chrono::seconds(60), {}};
            const ApiResult<WindowTurns::Seen> reply = await(ApiCall::call<WindowTurns::Seen>(
                server, ApiRequest::get(path), ReplyRule::strict(QStringLiteral("读取失败: ")),
                [&turns](const QJsonValue &) -> ApiResult<WindowTurns::Seen> { return turns.waitOnReadersThread(); }));
            QVERIFY(reply.has_value());
            seen = *reply;
        }
        QVERIFY(!seen.onWindowThread);
        QVERIFY(seen.windowTurned);
    }

    // A small reply that finishes after a large one still comes after it, as when both were read where they
    // finished.
    void resultsComeInTheOrderTheirReadingsBegan()
    {
        QStringList order;
        HeldReading large;
        noteWhenBack(std::move(large.task()), order, QStringLiteral("large"));
        noteWhenBack(ReplyReading::read(10, [] { return 1; }), order, QStringLiteral("small"));
        QCoreApplication::processEvents();
        QVERIFY(order.isEmpty());

        large.release();
        QTRY_COMPARE(order, (QStringList{QStringLiteral("large"), QStringLiteral("small")}));
    }

    // The condition list read, its bloc gone meanwhile: the result is dropped (the address sanitizer tells a
    // use after free) and nothing else is delivered.
    void aReplyWhoseReceiverWentWhileItWasReadIsDropped()
    {
        m_fixture.server->setReply("GET", JournalServerFixture::api("/trade/condition/list"),
                                   FakeReply::envelope(largeList(largeCount)));
        std::shared_ptr<QNetworkAccessManager> manager = NetworkManagers::make();
        bool finished = false;
        connect(manager.get(), &QNetworkAccessManager::finished, this, [&finished] { finished = true; });
        auto remote = std::make_shared<ConditionRemoteDataSourceImpl>(manager, AppConfig::current().baseUrl());
        auto bloc = std::make_unique<ConditionBloc>(std::make_shared<ConditionRepositoryImpl>(remote));
        auto recorder = std::make_unique<StateRecorder<ConditionBloc>>(*bloc);

        HeldReading held;
        bloc->add(FetchConditionsEvent{});
        // The reply is in and being read; held up behind the reading above, its list has not come.
        QTRY_VERIFY(finished);
        QCOMPARE(recorder->count(), 1);
        QVERIFY(recorder->holds<ConditionLoading>(0));

        recorder.reset();
        bloc.reset();
        held.release();
        QCOMPARE(await(std::move(held.task())), 0);
        // A reading begun now comes after the list's: once it is back, the list has been handed back too.
        QCOMPARE(await(ReplyReading::read(ReplyReading::workerFromBytes, [] { return 2; })), 2);
        QCOMPARE(await(ReplyReading::read(ReplyReading::workerFromBytes, [] { return 3; })), 3);
    }

private:
    JournalServerFixture m_fixture;
};

VORNIC_TEST_GUILESS_MAIN(TestReplyReading)
#include "tst_reply_reading.moc"
