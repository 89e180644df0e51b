/*
 * Drives a DashboardBloc through its real repository against a local HTTP fixture and checks which
 * states come out, in which order, and what stays in the state cache. A test sets the server's
 * replies, adds an event, and then waits on the recorder, the cache or the server's request log.
 * Replies can be held back and released later, which fixes the order of overlapping answers
 * without sleeping. Checks that nothing happened first wait for a sign that the answer was
 * handled, since an absence cannot be waited for. The clock, the network timeouts and the service
 * configuration are shared by the whole process, so tests change them before they add the event
 * that depends on them.
 */
#include "core/utils/clock.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/bloc/kline_warm_up.h"
#include "features/dashboard/presentation/actions/positions_wait.h"
#include "shared/widgets/opener_group.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/fake_ai_service.h"
#include "support/journal_server_fixture.h"
#include "support/posted_work.h"
#include "support/state_recorder.h"
#include "support/test_main.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The same path string selects the scripted reply and looks up the recorded requests, so one
// constant serves both and a test cannot wait on a path it did not script.
const QString positionsPath = JournalServerFixture::api("/dashboard/positions");
const QString analysisPath = JournalServerFixture::api("/dashboard/accountAnalysis");
const QString adjustmentsPath = JournalServerFixture::api("/dashboard/adjustments");
const QString fundRecordsPath = JournalServerFixture::api("/dashboard/fundRecords");
const QString closedPath = JournalServerFixture::api("/dashboard/closedPositions");
const QString diariesPath = JournalServerFixture::api("/dashboard/reviewDiaries");
const QString tradeRecordsPath = JournalServerFixture::api("/dashboard/positions/tradeRecord");
const QString kLinePath = JournalServerFixture::api("/stock/base/kline");
// A body that is not JSON, for the replies that must fail in parsing and not through a message
// field.
const QByteArray kGatewayErrorPage = "<html><body><h1>502 Bad Gateway</h1></body></html>";

// A position as the server sends it. The price travels in thousandths: 1688500 is read as 1688.5.
// The first buy time is fixed because the holding days are counted from it.
QJsonObject positionJson(qint64 id, qint64 accountId)
{
    return QJsonObject{{"id", id},
                       {"stockCode", "600519"},
                       {"stockName", "贵州茅台"},
                       {"accountId", accountId},
                       {"firstBuyTime", qint64(1700000000000)},
                       {"holdQuantity", 100},
                       {"currentPrice", 1688500}};
}

// A closed position in which only the id and the current price vary. Two calls with the same
// arguments therefore give equal data, which the reload test needs. The price is in thousandths
// here too: 12345 is read as 12.345.
QJsonObject closedJson(qint64 id, double currentPrice)
{
    return QJsonObject{{"id", id},
                       {"partitionKey", 1},
                       {"userId", 3},
                       {"accountId", 12},
                       {"stockCode", "000001"},
                       {"stockName", "平安银行"},
                       {"buyTotalQuantity", 100},
                       {"sellTotalQuantity", 100},
                       {"totalCost", 1000000},
                       {"totalRevenue", 1100000},
                       {"netProfitLoss", 100000},
                       {"profitLossRate", 10.0},
                       {"openPositionTime", qint64(1700000000000)},
                       {"closePositionTime", qint64(1705000000000)},
                       {"holdCycleDays", 58},
                       {"createTime", qint64(1700000000000)},
                       {"updateTime", qint64(1705000000000)},
                       {"isDeleted", 0},
                       {"currentPrice", currentPrice}};
}

// One trade row. Unlike the position prices, its price and fee are not scaled when read: 10500
// stays 10500.0 and a fee of 5000 gives a total fee of 5000.0.
QJsonObject tradeRowJson(double price)
{
    return QJsonObject{{"tradeType", 1},
                       {"tradePrice", price},
                       {"tradeQuantity", 100},
                       {"tradeDate", qint64(1709251200000)},
                       {"fee", 5000}};
}

// A position of account 12 with its own stock code. The insert replaces the code that positionJson
// has set, as a JSON object holds one value for a key.
QJsonObject heldJson(qint64 id, const QString &code)
{
    QJsonObject position = positionJson(id, 12);
    position.insert("stockCode", code);
    return position;
}

// Puts the requested code into the row, so that a test reading the local k-line cache can tell
// which request filled an entry.
FakeReply rowsOfTheCodeAsked(const RecordedRequest &request)
{
    const QString code = request.queryValue("stockCode");
    const QJsonObject row{{"tradeDate", 20240305}, {"close", 10.0}, {"code", code}};
    return FakeReply::envelope(QJsonArray{row});
}

// A handler that answers each account with its own positions: one per account, its id the account's.
FakeReply positionsOfAccount(const RecordedRequest &request)
{
    // The id is the account number times 100, so account 12 gets position 1200 and account 7 gets
    // 700. A list that ends up under the wrong account shows at once by its id.
    const qint64 accountId = request.queryValue("accountId").toLongLong();
    return FakeReply::envelope(QJsonArray{positionJson(accountId * 100, accountId)});
}

} // namespace

// Each slot runs with a new bloc, recorder and server start, so the recorder's indexes count from
// the first state that the slot itself causes.
class DashboardBlocTest : public QObject
{
    Q_OBJECT

private slots:
    // The server has to be up before a request can be made. The recorder comes last, as it needs
    // the bloc to listen to; the state the bloc starts with is not counted, so index 0 is the
    // first state after an event.
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        m_bloc = std::make_unique<DashboardBloc>(std::make_shared<DashboardRepositoryImpl>());
        m_recorder = std::make_unique<StateRecorder<DashboardBloc>>(*m_bloc);
    }

    // Takes things down in the reverse order of init: the recorder refers to the bloc, and the
    // bloc may still have requests at the server. The stored k-line rows and forecasts outlive the
    // bloc, and a fixed clock outlives the test, so both are cleared or the next slot would start
    // with them.
    void cleanup()
    {
        m_recorder.reset();
        m_bloc.reset();
        m_fixture.stop();
        await(StorageUtils::clearAllCaches());
        Clock::reset();
    }

    void firstPositionsLoadShowsLoadingThenTheList()
    {
        m_fixture.server->setReply("POST", positionsPath,
                                   FakeReply::envelope(QJsonArray{positionJson(1, 12)}));

        m_bloc->add(FetchPositions{12});

        // The QTRY macros run the event loop until the value fits or the time is up. The replies
        // arrive through that loop, so a plain QCOMPARE here would still see no states.
        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<PositionsLoading>(0).accountId, 12);
        const auto &loaded = m_recorder->at<PositionsLoaded>(1);
        QCOMPARE(loaded.accountId, 12);
        QCOMPARE(loaded.positions.size(), 1);
        QCOMPARE(loaded.positions.first().currentPrice, 1688.5);
        // The cache key is the kind of list followed by the account, and the value is the whole
        // loaded state.
        QVERIFY(m_bloc->stateCache().contains("positions_12"));
        const QList<RecordedRequest> asked = m_fixture.server->requestsTo("POST", positionsPath);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().rawQuery, QStringLiteral("accountId=12"));
    }

    // A reload shows the cached list at once (already current, so not delivered again), then the new one.
    void aReloadShowsTheCachedListThenTheNewOne()
    {
        m_fixture.server->setReply("POST", positionsPath,
                                   FakeReply::envelope(QJsonArray{positionJson(1, 12)}));
        m_bloc->add(FetchPositions{12});
        QTRY_COMPARE(m_recorder->count(), 2);
        const PositionsLoaded first = m_recorder->at<PositionsLoaded>(1);

        m_bloc->add(FetchPositions{12});

        QTRY_COMPARE(m_recorder->count(), 3);
        const auto &second = m_recorder->at<PositionsLoaded>(2);
        // The server sends the same rows twice, yet the two states must compare unequal. If
        // positions compared by value, the reload would count as unchanged and the third state
        // would not be delivered.
        QVERIFY(!(second == first));
        QCOMPARE(std::get<PositionsLoaded>(m_bloc->stateCache().value("positions_12")), second);
    }

    // The states in order are loading and loaded for account 12, loading and loaded for account 7,
    // then the cached list of 12 at index 4 and its fresh list at index 5. No loading state is
    // shown for an account with a cached list.
    void anAccountSeenBeforeShowsItsListAtOnce()
    {
        m_fixture.server->setHandler("POST", positionsPath, &positionsOfAccount);
        m_bloc->add(FetchPositions{12});
        QTRY_COMPARE(m_recorder->count(), 2);
        m_bloc->add(FetchPositions{7});
        QTRY_COMPARE(m_recorder->count(), 4);
        const PositionsLoaded cachedOf12 = m_recorder->at<PositionsLoaded>(1);
        // The fresh list comes once the cached one was seen.
        m_fixture.server->setReply("POST", positionsPath, FakeReply::envelope(QJsonArray{}).heldBack());

        // Account 7's list is current at this point, so the cached list of 12 is a change and is
        // delivered, unlike in a reload of the account already shown.
        m_bloc->add(FetchPositions{12});

        QTRY_COMPARE(m_recorder->count(), 5);
        QCOMPARE(m_recorder->at<PositionsLoaded>(4), cachedOf12);
        // The request must have reached the server before the count is checked again. Only then
        // does the unchanged count show that the cached list was delivered without waiting for the
        // answer.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        QCOMPARE(m_recorder->count(), 5);
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(m_recorder->count(), 6);
        const auto &fresh = m_recorder->at<PositionsLoaded>(5);
        QCOMPARE(fresh.accountId, 12);
        // An empty array is a successful answer: it replaces the cached list and is not treated as
        // a failure.
        QVERIFY(fresh.positions.isEmpty());
        QCOMPARE(m_recorder->at<PositionsLoading>(2).accountId, 7);
        QCOMPARE(m_recorder->at<PositionsLoaded>(3).positions.first().id, 700);
    }

    // A prefetched answer stands in for the request of the next positions load, if that load is for its
    // account and comes within ten seconds; any positions load ends it.
    void aPrefetchServesTheNextLoadOfItsAccount_data()
    {
        QTest::addColumn<QList<qint64>>("loads");
        QTest::addColumn<qint64>("laterMsecs");
        QTest::addColumn<int>("requestsFor12");
        // The last column counts the requests made for account 12, with the prefetch itself among
        // them. So 1 means that the load used the prefetched answer and 2 means that it asked
        // again.
        QTest::newRow("its account next") << QList<qint64>{12} << qint64(0) << 1;
        // The limit is inclusive: an age of exactly 10000 ms is still served, and 10001 ms in the
        // next row is not.
        QTest::newRow("ten seconds on") << QList<qint64>{12} << qint64(10'000) << 1;
        QTest::newRow("older than ten seconds") << QList<qint64>{12} << qint64(10'001) << 2;
        // The load of account 7 uses up the prefetch although it cannot be served by it, so the
        // load of 12 that follows has to ask again.
        QTest::newRow("another account first") << QList<qint64>{7, 12} << qint64(0) << 2;
    }

    void aPrefetchServesTheNextLoadOfItsAccount()
    {
        QFETCH(QList<qint64>, loads);
        QFETCH(qint64, laterMsecs);
        QFETCH(int, requestsFor12);
        m_fixture.server->setHandler("POST", positionsPath, &positionsOfAccount);
        // With a fixed clock the age of the prefetch is exactly laterMsecs. On a running clock,
        // the time the test itself takes would push the ten second row over its limit.
        Clock::setFixed(QDateTime(QDate(2030, 1, 7), QTime(10, 0)));

        m_bloc->prefetchPositions(12);
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", positionsPath).size(), 1);
        // A prefetch delivers no state, neither a loading one nor a list; what it fetched shows
        // only through a later load.
        QCOMPARE(m_recorder->count(), 0);
        Clock::advance(laterMsecs);
        for (const qint64 account : loads) {
            // The accounts in the list have nothing cached, so each load adds two states, loading
            // and then loaded, also when the prefetched answer serves it. The loaded one is
            // therefore at before + 1.
            const qsizetype before = m_recorder->count();
            m_bloc->add(FetchPositions{account});
            QTRY_COMPARE(m_recorder->count(), before + 2);
            QCOMPARE(m_recorder->at<PositionsLoaded>(before + 1).positions.first().id, account * 100);
        }

        // The request for account 7 goes to the same path, so the account in the query has to be
        // looked at, not just the length of the log.
        int asked = 0;
        for (const RecordedRequest &request : m_fixture.server->requestsTo("POST", positionsPath))
            asked += request.queryValue("accountId").toLongLong() == 12 ? 1 : 0;
        QCOMPARE(asked, requestsFor12);
    }

    // Overlapping loads of two accounts each end in their own account's cache entry.
    void aSecondAccountsLoadNeverReplacesTheFirstAccountsList()
    {
        // Account 12's answer comes once account 7's list is in.
        m_fixture.server->setHandler("POST", positionsPath, [](const RecordedRequest &request) {
            // Only account 12's answer is held back. The copy is needed because the reply is const
            // and heldBack is called on a fresh value.
            const qint64 accountId = request.queryValue("accountId").toLongLong();
            const FakeReply reply = positionsOfAccount(request);
            return accountId == 12 ? FakeReply(reply).heldBack() : reply;
        });

        m_bloc->add(FetchPositions{12});
        m_bloc->add(FetchPositions{7});

        // First account 7's list has to be in, then account 12's request has to be waiting at the
        // server. The two may reach it in either order, and a release before the request is there
        // would find nothing to release.
        QTRY_VERIFY(m_bloc->stateCache().contains("positions_7"));
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(m_bloc->stateCache().size(), 2);
        const auto of12 = std::get<PositionsLoaded>(m_bloc->stateCache().value("positions_12"));
        const auto of7 = std::get<PositionsLoaded>(m_bloc->stateCache().value("positions_7"));
        QCOMPARE(of12.accountId, 12);
        QCOMPARE(of12.positions.first().accountId, 12);
        QCOMPARE(of7.positions.first().accountId, 7);
        // Account 12 answered last: its list is current, and no look-up takes it for account 7's.
        QTRY_VERIFY(std::holds_alternative<PositionsLoaded>(m_bloc->state()));
        // The current state belongs to account 12, with position 1200. The look-up for account 7
        // below must go past that state by its account and still find position 700.
        QCOMPARE(m_bloc->latestState<PositionsLoaded>(12)->positions.first().id, 1200);
        const std::optional<PositionsLoaded> newestOf7 = m_bloc->latestState<PositionsLoaded>(7);
        QVERIFY(newestOf7);
        QCOMPARE(newestOf7->positions.first().id, 700);
    }

    // A failure shows "未知错误" only when nothing was loaded before; otherwise the list stays.
    void failuresOfAFirstLoad_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("HTTP 400 with msg") << FakeReply::json(QJsonObject{{"msg", "账户不存在"}}, 400);
        QTest::newRow("HTML error page") << FakeReply::raw(502, kGatewayErrorPage, "text/html");
        QTest::newRow("code not 200") << FakeReply::envelope(QJsonArray{}, 500, "服务繁忙");
        // A success code alone is not enough: without data there is no list, and the load fails.
        QTest::newRow("code 200 without data") << FakeReply::envelope(QJsonValue::Null);
        // The one item has an id and nothing else, so it cannot be read. A list in which no item
        // is readable fails, while an array that is empty from the start is a loaded list.
        QTest::newRow("no item readable") << FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1}}});
    }

    void failuresOfAFirstLoad()
    {
        QFETCH(FakeReply, reply);
        m_fixture.server->setReply("POST", positionsPath, reply);

        m_bloc->add(FetchPositions{12});

        QTRY_COMPARE(m_recorder->count(), 2);
        // The same general text is expected for the different causes, including those where the
        // reply brings a message of its own. The error carries the account, so a view can tell
        // whose load failed.
        QCOMPARE(m_recorder->at<PositionsError>(1), (PositionsError{12, QStringLiteral("未知错误")}));
        // A failure is not cached, so a later load of the account starts again as a first load.
        QVERIFY(m_bloc->stateCache().isEmpty());
    }

    void aTimedOutFirstLoadFails()
    {
        // The short timeout is set before the request is made. The reply is held back and not
        // released, so the timeout is what ends the load.
        JournalServerFixture::useTimeouts(50ms);
        m_fixture.server->setReply("POST", closedPath, FakeReply::envelope(QJsonArray{}).heldBack());

        m_bloc->add(FetchClosedPositions{12});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<ClosedPositionsError>(1),
                 (ClosedPositionsError{12, QStringLiteral("未知错误")}));
    }

    void aRefusedFirstLoadFails()
    {
        // Points the client at an origin that refuses connections, so the failure comes without an
        // HTTP reply at all.
        m_fixture.pointAt(JournalServerFixture::refusingOrigin());

        m_bloc->add(FetchFundRecords{12});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<FundRecordsError>(1), (FundRecordsError{12, QStringLiteral("未知错误")}));
    }

    void aFailingReloadKeepsTheCachedList()
    {
        // A queued reply is used up first, and the standing reply set below answers from then on.
        // The first load thus succeeds and the reload gets the error.
        m_fixture.server->enqueueReply("POST", positionsPath,
                                       FakeReply::envelope(QJsonArray{positionJson(1, 12)}));
        m_fixture.server->setReply("POST", positionsPath, FakeReply::json(QJsonObject{{"msg", "x"}}, 500));
        // Has to exist before the first load, as the wait below counts both answers on this path,
        // the good one and the failed one.
        const DeferredReplyReleases releases;
        m_bloc->add(FetchPositions{12});
        QTRY_COMPARE(m_recorder->count(), 2);

        m_bloc->add(FetchPositions{12});

        // The bloc has the failed answer.
        QTRY_COMPARE(releases.paths().count(positionsPath), 2);
        // After the second answer there are still two states: a failed reload shows neither
        // loading nor an error while a cached list exists.
        QCOMPARE(m_recorder->count(), 2);
        QVERIFY(std::holds_alternative<PositionsLoaded>(m_bloc->state()));
    }

    // Loads one kind after the other and waits for its state before adding the next, because the
    // current state holds one kind at a time. Waiting for two kinds together could miss the first
    // one.
    void everyListKindHasItsRequestKeyAndStates()
    {
        m_fixture.server->setReply(
            "POST", analysisPath,
            FakeReply::envelope(QJsonArray{QJsonObject{{"snapshotTime", 20240301}, {"dailyProfit", 1500}}}));
        m_fixture.server->setReply("POST", adjustmentsPath, FakeReply::envelope(QJsonArray{}));
        // Fund records answered with an empty object, not an array, still load, as an empty list.
        m_fixture.server->setReply("POST", fundRecordsPath, FakeReply::envelope(QJsonObject{}));
        m_fixture.server->setReply("POST", closedPath, FakeReply::envelope(QJsonArray{closedJson(1, 12345)}));
        m_fixture.server->setReply("POST", diariesPath, FakeReply::envelope(QJsonArray{}));

        m_bloc->add(FetchAnalysis{12});
        QTRY_VERIFY(std::holds_alternative<AnalysisLoaded>(m_bloc->state()));
        m_bloc->add(FetchAdjustments{12});
        QTRY_VERIFY(std::holds_alternative<AdjustmentsLoaded>(m_bloc->state()));
        m_bloc->add(FetchFundRecords{12});
        QTRY_VERIFY(std::holds_alternative<FundRecordsLoaded>(m_bloc->state()));
        m_bloc->add(FetchClosedPositions{12});
        QTRY_VERIFY(std::holds_alternative<ClosedPositionsLoaded>(m_bloc->state()));
        m_bloc->add(FetchReviewDiaries{12});
        QTRY_VERIFY(std::holds_alternative<ReviewDiariesLoaded>(m_bloc->state()));

        // The analysis key ends in the date range after the account. The event names no range
        // here, so the 7day in the key and in the request below is the default.
        const auto analysis = std::get<AnalysisLoaded>(m_bloc->stateCache().value("analysis_12_7day"));
        QCOMPARE(analysis.dateRange, QStringLiteral("7day"));
        // The daily profit is not scaled: 1500 is read as 1500, unlike the closed position's
        // price, which is divided by a thousand.
        QCOMPARE(analysis.analysis, (QList<AccountAnalysis>{{20240301, 1500}}));
        QVERIFY(
            std::get<FundRecordsLoaded>(m_bloc->stateCache().value("fundRecords_12")).fundRecords.isEmpty());
        QCOMPARE(std::get<ClosedPositionsLoaded>(m_bloc->stateCache().value("closedPositions_12"))
                     .closedPositions.first().currentPrice,
                 12.345);
        QVERIFY(m_bloc->stateCache().contains("adjustments_12"));
        QVERIFY(m_bloc->stateCache().contains("reviewDiaries_12"));
        const RecordedRequest analysisRequest = m_fixture.server->requestsTo("POST", analysisPath).first();
        QCOMPARE(analysisRequest.rawQuery, QStringLiteral("accountId=12&dateRange=7day"));
    }

    // Closed positions compare by value: the same data again is not delivered, a changed price is.
    void aClosedPositionsReloadIsDeliveredOnlyWhenSomethingChanged()
    {
        // Two equal answers followed by one with another price. Queued replies are used in order,
        // so each load below gets the next one.
        m_fixture.server->enqueueReply("POST", closedPath,
                                       FakeReply::envelope(QJsonArray{closedJson(1, 12345)}));
        m_fixture.server->enqueueReply("POST", closedPath,
                                       FakeReply::envelope(QJsonArray{closedJson(1, 12345)}));
        m_fixture.server->enqueueReply("POST", closedPath,
                                       FakeReply::envelope(QJsonArray{closedJson(1, 13000)}));

        const DeferredReplyReleases releases;
        m_bloc->add(FetchClosedPositions{12});
        QTRY_COMPARE(m_recorder->count(), 2);
        m_bloc->add(FetchClosedPositions{12});
        // The bloc has the same data again.
        QTRY_COMPARE(releases.paths().count(closedPath), 2);
        // The second load has ended, as its answer was counted, and added no state: the equal list
        // was recognised as unchanged.
        QCOMPARE(m_recorder->count(), 2);

        m_bloc->add(FetchClosedPositions{12});

        QTRY_COMPARE(m_recorder->count(), 3);
        QCOMPARE(m_recorder->at<ClosedPositionsLoaded>(2).closedPositions.first().currentPrice, 13.0);
    }

    void clearAccountCacheForgetsOnlyThatAccount()
    {
        m_fixture.server->setHandler("POST", positionsPath, &positionsOfAccount);
        m_fixture.server->setReply("POST", diariesPath, FakeReply::envelope(QJsonArray{}));
        m_fixture.server->setReply("POST", analysisPath, FakeReply::envelope(QJsonArray{}));
        // Account 112 is chosen because its number ends in 12. A match on the last characters of a
        // key such as positions_112 would clear it together with account 12. The analysis keys
        // have the range behind the account, so they need the account found in the middle.
        for (const qint64 account : {12, 112}) {
            m_bloc->add(FetchPositions{account});
            m_bloc->add(FetchReviewDiaries{account});
            m_bloc->add(FetchAnalysis{account});
        }
        // Three kinds for two accounts make six entries. Waiting for the full cache makes sure
        // that no answer is still to come and fill an entry again after the clearing.
        QTRY_COMPARE(m_bloc->stateCache().size(), 6);
        const DashboardState current = m_bloc->state();

        m_bloc->clearAccountCache(12);

        QCOMPARE(m_bloc->stateCache().keys().size(), 3);
        QVERIFY(m_bloc->stateCache().contains("positions_112"));
        QVERIFY(m_bloc->stateCache().contains("reviewDiaries_112"));
        QVERIFY(m_bloc->stateCache().contains("analysis_112_7day"));
        // Clearing touches the cache and the look-up of the newest list but not the state shown,
        // so the screen does not change by it.
        QCOMPARE(m_bloc->state(), current);
        QVERIFY(!m_bloc->latestState<PositionsLoaded>(12));
        QVERIFY(!m_bloc->latestState<ReviewDiariesLoaded>(12));
        QVERIFY(m_bloc->latestState<PositionsLoaded>(112));

        m_bloc->add(FetchPositions{12});
        QTRY_VERIFY(std::holds_alternative<PositionsLoaded>(m_bloc->state()));
        QVERIFY(std::ranges::any_of(m_recorder->states(), [](const DashboardState &state) {
            return std::holds_alternative<PositionsLoading>(state)
                && std::get<PositionsLoading>(state).accountId == 12;
        }));
    }

    // Each account's newest list is read whatever was loaded after it; an account never loaded has none.
    void theNewestListOfEachAccountIsRead()
    {
        m_fixture.server->setHandler("POST", positionsPath, &positionsOfAccount);

        // Waits for each account before loading the next, so account 1's list has eleven others
        // loaded after it when it is looked up below. This would catch a look-up that remembers
        // just a few recent states.
        for (qint64 account = 1; account <= 12; ++account) {
            m_bloc->add(FetchPositions{account});
            QTRY_VERIFY(m_bloc->latestState<PositionsLoaded>(account));
        }

        for (qint64 account = 1; account <= 12; ++account) {
            const std::optional<PositionsLoaded> newest = m_bloc->latestState<PositionsLoaded>(account);
            QVERIFY(newest);
            QCOMPARE(newest->accountId, account);
            QCOMPARE(newest->positions.first().id, account * 100);
        }
        QVERIFY(!m_bloc->latestState<PositionsLoaded>(13));
        // Account 12 has positions but no closed positions: the look-up goes by kind as well as by
        // account.
        QVERIFY(!m_bloc->latestState<ClosedPositionsLoaded>(12));
    }

    // Given positions asked for before a change of the account's data was reported, when they come, then no
    // opening takes them: it waits for the reload the report asked for, and a prefetch asked for before the
    // report is not served. Positions loaded after the last report are taken at once, without a request.
    void onlyPositionsAskedAfterTheLastChangeAreActedOn()
    {
        m_fixture.server->setHandler("POST", positionsPath, &positionsOfAccount);
        m_bloc->add(FetchPositions{12});
        QTRY_VERIFY2(m_bloc->latestState<PositionsLoaded>(12), "the first positions come");
        OpenerGroup openers;
        // The wait completes without suspending here, so the answer is already there when newestOf
        // returns.
        std::optional<PositionsWait::Answer> answer = newestOf(12, openers);
        QVERIFY2(answer && answer->positions, "positions loaded after the last report are taken at once");
        QCOMPARE(answer->positions->first().id, 1200);
        QCOMPARE(m_fixture.server->requestsTo("POST", positionsPath).size(), 1);

        // The reload asked before the report answers with none held; the one the report asks for with them.
        const ClientReplies replies;
        // Counts the requests from this handler on. The first reload answers with an empty list
        // and the second with position 1200, so taking the wrong one would show in the result.
        // Both are held back to be released one at a time.
        int asked = 0;
        m_fixture.server->setHandler("POST", positionsPath, [&asked](const RecordedRequest &request) {
            ++asked;
            const FakeReply reply
                = asked == 1 ? FakeReply::envelope(QJsonArray{}) : positionsOfAccount(request);
            return FakeReply(reply).heldBack();
        });
        m_bloc->add(FetchPositions{12});
        QTRY_VERIFY2(m_fixture.server->heldCount() == 1, "the reload is asked for");
        // The report makes the bloc reload by itself, without a further event, so a second held
        // request must appear.
        m_bloc->changeSaved(12);
        QTRY_VERIFY2(m_fixture.server->heldCount() == 2, "the report asks for the positions again");
        // The opening is kept in a variable for the rest of the test, as the wait below belongs to
        // it.
        const std::optional<OpenerGroup::Opening> opening = openers.start(nullptr);
        answer = newestOf(12, openers);
        QVERIFY2(!answer, "an opening waits for the reload after the report");
        QVERIFY2(openers.isWaiting(), "the opening shows that it waits");
        // Releases just the older request, so the outdated answer arrives while the one asked for
        // after the report is still held.
        m_fixture.server->releaseFirstHeld();
        QTRY_VERIFY2(replies.underWayTo("POST", positionsPath) == 1, "the reload asked before the report comes");
        // Work queued by the outdated answer has to run before the next check. Otherwise an empty
        // m_answer could simply mean that the answer was not handled yet.
        QVERIFY(PostedWork::run());
        QVERIFY2(!m_answer, "the reload asked before the report is not taken");
        // The outdated empty list did not become the newest known either; the list loaded before
        // it still stands.
        QCOMPARE(m_bloc->latestState<PositionsLoaded>(12)->positions.first().id, 1200);
        m_fixture.server->releaseHeld();
        QTRY_VERIFY2(m_answer && m_answer->positions, "the reload asked after the report is taken");
        QCOMPARE(m_answer->positions->first().id, 1200);
        // The three requests are the first load, the reload before the report and the reload after
        // it. The waiting opening joined the last one and added none of its own.
        QCOMPARE(m_fixture.server->requestsTo("POST", positionsPath).size(), 3);

        m_fixture.server->setHandler("POST", positionsPath, &positionsOfAccount);
        m_bloc->prefetchPositions(12);
        // Waits for the prefetch to be answered, not merely asked for, so that a finished answer
        // exists which the report then has to outdate.
        QTRY_VERIFY2(m_fixture.server->answeredTo("POST", positionsPath).size() == 4, "the prefetch is answered");
        m_bloc->changeSaved(12);
        answer = newestOf(12, openers);
        QTRY_VERIFY2(m_answer && m_answer->positions, "the reload after the report is taken");
        // Not the prefetched answer: it was asked for before the report.
        QCOMPARE(m_fixture.server->requestsTo("POST", positionsPath).size(), 5);
    }

    // Given an opening waiting for the positions of an account, when the user leaves its account, then the
    // wait ends, as left, without the positions, and the opening no longer shows a wait.
    void aWaitForPositionsEndsWhenItsOpeningIsLeft()
    {
        // This reply is not released during the test, so the wait cannot end through the positions
        // arriving.
        m_fixture.server->setReply("POST", positionsPath, FakeReply::envelope(QJsonArray{}).heldBack());
        OpenerGroup openers;
        const std::optional<OpenerGroup::Opening> opening = openers.start(nullptr);
        // Nothing is loaded for the account yet, so the wait suspends and the positions are asked
        // for on its behalf.
        QVERIFY(!newestOf(12, openers));
        QTRY_VERIFY2(m_fixture.server->heldCount() == 1, "the positions are asked for");

        openers.leave();

        QTRY_VERIFY2(m_answer, "the wait ends");
        // Leaving gives an answer too: it is marked as left and has no positions, so a caller has
        // to check before using them.
        QVERIFY2(m_answer->left && !m_answer->positions, "the wait ends as left");
        QVERIFY2(!openers.isWaiting(), "the opening no longer shows a wait");
        QVERIFY(openers.hasLeft());
    }

    // Given the positions reloaded after a trade together with the closed positions, when the new positions
    // come while the closed positions still load and the closed positions come after them, then the new
    // positions are the newest known though they were never the current state when an event began.
    void aListDeliveredWhileAnotherKindLoadsIsTheNewest()
    {
        int asked = 0;
        m_fixture.server->setHandler("POST", positionsPath, [&asked](const RecordedRequest &) {
            ++asked;
            // The id is the number of the request, so the first list has position 1 and the
            // reloaded one has position 2.
            return FakeReply::envelope(QJsonArray{positionJson(asked, 12)});
        });
        m_fixture.server->setReply("POST", closedPath,
                                   FakeReply::envelope(QJsonArray{closedJson(1, 12345)}).heldBack());
        m_bloc->add(FetchPositions{12});
        QTRY_VERIFY(std::holds_alternative<PositionsLoaded>(m_bloc->state()));

        // The two loads run side by side. The closed positions are held back, which leaves room
        // for the new positions to become the current state first.
        m_bloc->add(FetchPositions{12});
        m_bloc->add(FetchClosedPositions{12});
        // The kind of state alone would not do: the first list is also a PositionsLoaded and is
        // current already. The id 2 tells the reloaded list from it.
        const auto reloaded = [this] {
            const auto *loaded = std::get_if<PositionsLoaded>(&m_bloc->state());
            return loaded && loaded->positions.first().id == 2;
        };
        QTRY_VERIFY2(reloaded(), "the reloaded positions are delivered");
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_fixture.server->releaseHeld();
        QTRY_VERIFY2(std::holds_alternative<ClosedPositionsLoaded>(m_bloc->state()),
                     "the closed positions follow");

        // The current state is now the closed positions, so the newest positions have to come from
        // what the bloc kept when it delivered them.
        const std::optional<PositionsLoaded> newest = m_bloc->latestState<PositionsLoaded>(12);
        QVERIFY(newest);
        QCOMPARE(newest->positions.first().id, 2);
        QVERIFY(m_bloc->latestState<ClosedPositionsLoaded>(12));
    }

    // The echo value given with the event returns in the loaded state, so a row can pick out its
    // own answer. Here the request with echo 9 is answered before the one with echo 5, against the
    // order in which they were added.
    void tradeRecordsCarryTheRowThatAsked()
    {
        m_fixture.server->setHandler("POST", tradeRecordsPath, [](const RecordedRequest &request) {
            const bool first = request.queryValue("stockCode") == QLatin1String("600519");
            const FakeReply reply = FakeReply::envelope(QJsonArray{tradeRowJson(first ? 1688500 : 10500)});
            return first ? FakeReply(reply).heldBack() : reply;
        });

        m_bloc->add(FetchTradeRecords{12, "600519", 5});
        m_bloc->add(FetchTradeRecords{12, "000001", 9});

        // The later request is answered first: the first one's answer is held back until then.
        QTRY_COMPARE(m_recorder->count(), 2);
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(m_recorder->count(), 3);
        QVERIFY(m_recorder->holds<TradeRecordsLoading>(0));
        QCOMPARE(m_recorder->at<TradeRecordsLoaded>(1).echo, 9);
        // Collected by echo, so the checks below do not depend on the order of the states. Two
        // entries mean that neither answer was delivered twice in place of the other.
        QHash<qint64, TradeRecordsLoaded> byEcho;
        for (const int index : {1, 2}) {
            const auto &loaded = m_recorder->at<TradeRecordsLoaded>(index);
            byEcho.insert(loaded.echo, loaded);
        }
        QCOMPARE(byEcho.size(), 2);
        QVERIFY(byEcho.contains(5) && byEcho.contains(9));
        QCOMPARE(byEcho.value(9).records.first().tradePrice, 10500.0);
        QCOMPARE(byEcho.value(5).records.first().totalFee, 5000.0);
        // The two connections reach the server in either order on a busy machine.
        QStringList queries;
        for (const RecordedRequest &request : m_fixture.server->requestsTo("POST", tradeRecordsPath))
            queries.append(request.rawQuery);
        queries.sort();
        QCOMPARE(queries, (QStringList{QStringLiteral("accountId=12&stockCode=000001"),
                                       QStringLiteral("accountId=12&stockCode=600519")}));
        // Trade rows are not kept in the state cache, so the account's key must be absent after
        // two successful loads.
        QVERIFY(!m_bloc->stateCache().contains("tradeRecords_12"));
    }

    void tradeRecordFailuresCarryTheirOwnMessage_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        // For a 403 the reply's own message, forbidden, is replaced by a fixed text. The 400 in
        // the next row passes its message on.
        QTest::newRow("HTTP 403") << FakeReply::json(QJsonObject{{"msg", "forbidden"}}, 403)
                                  << "权限不足，无法获取交易记录，请检查您的登录状态";
        QTest::newRow("HTTP 400 with msg") << FakeReply::json(QJsonObject{{"msg", "股票代码错误"}}, 400)
                                           << "股票代码错误";
        QTest::newRow("HTML error page") << FakeReply::raw(502, kGatewayErrorPage, "text/html") << "服务器返回异常";
        // The HTTP request succeeds here and the code inside the envelope tells of the failure;
        // the envelope's message is what is shown.
        QTest::newRow("code not 200") << FakeReply::envelope(QJsonArray{}, 500, "服务繁忙") << "服务繁忙";
    }

    void tradeRecordFailuresCarryTheirOwnMessage()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        m_fixture.server->setReply("POST", tradeRecordsPath, reply);

        m_bloc->add(FetchTradeRecords{12, "600519", 5});

        QTRY_COMPARE(m_recorder->count(), 2);
        // The error carries the echo value 5 as well, so the row that asked can show the failure.
        QCOMPARE(m_recorder->at<TradeRecordsError>(1), (TradeRecordsError{message, 5}));
    }

    void tradeRecordFailuresOfTheConnection()
    {
        m_fixture.pointAt(JournalServerFixture::refusingOrigin());
        m_bloc->add(FetchTradeRecords{12, "600519", 5});
        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<TradeRecordsError>(1),
                 (TradeRecordsError{QStringLiteral("网络连接失败，请检查WiFi/网线"), 5}));

        // Points back at the running server, so that the second failure is a timeout and not
        // another refusal.
        m_fixture.pointAt(m_fixture.server->baseOrigin());
        JournalServerFixture::useTimeouts(50ms);
        m_fixture.server->setReply("POST", tradeRecordsPath,
                                   FakeReply::envelope(QJsonArray{}).heldBack());
        m_bloc->add(FetchTradeRecords{12, "600519", 6});
        // Two loads that fail make four states, loading and error for each, so the second error is
        // at index 3.
        QTRY_COMPARE(m_recorder->count(), 4);
        QCOMPARE(m_recorder->at<TradeRecordsError>(3),
                 (TradeRecordsError{QStringLiteral("请求超时，请重试"), 6}));
    }

    // The repository's own failure for the trade rows: the reply's status as the code, none without a reply.
    void tradeRecordFailureCodes()
    {
        // Calls the repository without the bloc, because the status code is part of the failure
        // but not of the error state.
        DashboardRepositoryImpl repository;
        m_fixture.server->setReply("POST", tradeRecordsPath, FakeReply::json(QJsonObject{{"msg", "x"}}, 403));
        const auto forbidden = await(repository.getTradeRecordsByStock(12, "600519"));
        QCOMPARE(forbidden.error(),
                 Failure::business(QStringLiteral("权限不足，无法获取交易记录，请检查您的登录状态"), 403));

        m_fixture.server->setReply("POST", tradeRecordsPath, FakeReply::raw(502, kGatewayErrorPage, "text/html"));
        const auto badGateway = await(repository.getTradeRecordsByStock(12, "600519"));
        // The body cannot be read as JSON, yet the failure still has the status 502, which comes
        // from the reply and not from the body.
        QCOMPARE(badGateway.error(), Failure::business(QStringLiteral("服务器返回异常"), 502));

        JournalServerFixture::useTimeouts(50ms);
        m_fixture.server->setReply("POST", tradeRecordsPath,
                                   FakeReply::envelope(QJsonArray{}).heldBack());
        const auto timedOut = await(repository.getTradeRecordsByStock(12, "600519"));
        // No reply came, so there is no status and the failure is built without a code.
        QCOMPARE(timedOut.error(), Failure::business(QStringLiteral("请求超时，请重试")));
    }

    // A bloc that is gone before its answers come drops them; the requests still end.
    void aBlocGoneBeforeItsAnswersDropsThem()
    {
        // The answers come once the bloc is gone.
        m_fixture.server->setReply("POST", positionsPath,
                                   FakeReply::envelope(QJsonArray{positionJson(1, 12)}).heldBack());
        m_fixture.server->setReply("POST", tradeRecordsPath, FakeReply::envelope(QJsonArray{}).heldBack());
        const DeferredReplyReleases releases;
        m_bloc->add(FetchPositions{12});
        m_bloc->add(FetchTradeRecords{12, "600519", 5});
        // Both requests must have reached the server before the bloc goes, or the test would not
        // cover answers that are still to come.
        QTRY_COMPARE(m_fixture.server->heldCount(), 2);

        // The recorder goes first, as it refers to the bloc. When cleanup resets both pointers
        // again they are empty, and resetting an empty unique_ptr does nothing.
        m_recorder.reset();
        m_bloc.reset();
        m_fixture.server->releaseHeld();

        // Two releases show that both replies arrived and were let go without the bloc.
        QTRY_COMPARE(releases.paths().size(), 2);
    }

    // The positions of a reply are read with the local clock: holding days count from the first buy.
    void positionsCountHoldingDaysOnTheLocalClock()
    {
        // Sets the clock to 36 hours after the first buy time in positionJson. That is a day and a
        // half, and the expected count of holding days is 1. The clock has to be set before the
        // load, as the count is made when the reply is read.
        Clock::setFixed(QDateTime::fromMSecsSinceEpoch(1700000000000 + 36LL * 3600 * 1000));
        m_fixture.server->setReply("POST", positionsPath,
                                   FakeReply::envelope(QJsonArray{positionJson(1, 12)}));

        m_bloc->add(FetchPositions{12});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<PositionsLoaded>(1).positions.first().holdingDays, 1);
        Clock::reset();
    }

    // After positions load, the k-line rows of the held codes and the forecasts of those whose market is
    // closed are kept locally.
    void aPositionsLoadWarmsTheKLineAndForecastCaches()
    {
        FakeAiService ai;
        QVERIFY(ai.listen());
        // The service has to be listening before this call, which copies its address and token
        // into the configuration.
        useAiService(ai);
        // At 16:30 on a Wednesday the markets of both held codes count as closed, so forecasts for
        // both are expected.
        Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(16, 30)));
        m_fixture.server->setHandler("GET", kLinePath, &rowsOfTheCodeAsked);
        const QJsonArray held{heldJson(1, "600519"), heldJson(2, "00700.HK")};
        m_fixture.server->setReply("POST", positionsPath, FakeReply::envelope(held));

        m_bloc->add(FetchPositions{12});

        // The codes are fetched in the order of the list. Once the rows of the last one are
        // stored, those of 600519 can be read without a wait of their own.
        QTRY_VERIFY(StorageUtils::getKLineData("00700.HK").has_value());
        QCOMPARE(StorageUtils::getKLineData("600519")->first().value("code").toString(), "600519");
        QTRY_VERIFY(StorageUtils::getPrediction("00700.HK").has_value());
        // The two codes go out in separate batches, and 00700.HK is sent without its suffix. The
        // local caches keep the full code as the key, as the look-ups above and below show.
        QCOMPARE(ai.batches(), (QList<QStringList>{{"600519"}, {"00700"}}));
        QCOMPARE(StorageUtils::getPrediction("600519")->value("source").toString(), "batch_preload");
    }

    void inTradingHoursOnlyTheKLineRowsAreWarmed()
    {
        FakeAiService ai;
        QVERIFY(ai.listen());
        useAiService(ai);
        // The same Wednesday at 10:00, within trading hours. Apart from the time the setup is that
        // of the test above, so the time is what keeps the forecasts from being asked for.
        Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
        m_fixture.server->setHandler("GET", kLinePath, &rowsOfTheCodeAsked);
        const QJsonArray held{heldJson(1, "600519"), heldJson(2, "00700.HK")};
        m_fixture.server->setReply("POST", positionsPath, FakeReply::envelope(held));

        m_bloc->add(FetchPositions{12});

        // The forecasts' turn came at once with the positions, long before the last rows were stored.
        QTRY_VERIFY(StorageUtils::getKLineData("00700.HK").has_value());
        QVERIFY(ai.requests().isEmpty());
    }

    void noPositionsWarmNothing()
    {
        m_fixture.server->setHandler("GET", kLinePath, &rowsOfTheCodeAsked);
        m_fixture.server->setReply("POST", positionsPath, FakeReply::envelope(QJsonArray{}));

        m_bloc->add(FetchPositions{12});

        QTRY_COMPARE(m_recorder->count(), 2);
        // The warm-up is a child object of the bloc and is found by its type. With an empty list
        // it must not be running once the loaded state is delivered.
        QVERIFY(!m_bloc->findChild<KLineWarmUp *>()->isRunning());
        QVERIFY(m_fixture.server->requestsTo("GET", kLinePath).isEmpty());
    }

    // The positions tab reloads while the k-line rows are still being fetched: no second run starts, and
    // no code is asked twice on the same day.
    void aSecondPositionsLoadDuringARunStartsNoSecondRun()
    {
        const QJsonArray held{heldJson(1, "600519"), heldJson(2, "000858")};
        m_fixture.server->setReply("POST", positionsPath, FakeReply::envelope(held));
        const QJsonArray slowRows{QJsonObject{{"close", 1}}};
        // The first code's rows come once the second load is through.
        m_fixture.server->enqueueReply("GET", kLinePath, FakeReply::envelope(slowRows).heldBack());
        m_fixture.server->setHandler("GET", kLinePath, &rowsOfTheCodeAsked);
        m_bloc->add(FetchPositions{12});
        // The held request proves that the run has started; a second load added sooner might find
        // no run under way.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);

        m_bloc->add(FetchPositions{12});
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", positionsPath).size(), 2);
        // The third state is the reloaded list, so the bloc has dealt with the second load before
        // the first code's rows are released.
        QTRY_COMPARE(m_recorder->count(), 3);
        m_fixture.server->releaseHeld();

        QTRY_VERIFY(StorageUtils::getKLineData("000858").has_value());
        // The run has gone through the second load's list too.
        QTRY_VERIFY(!m_bloc->findChild<KLineWarmUp *>()->isRunning());
        QStringList asked;
        for (const RecordedRequest &request : m_fixture.server->requestsTo("GET", kLinePath))
            asked.append(request.queryValue("stockCode"));
        // One request for each code, in list order. A second run, or a second pass that asked
        // again, would repeat a code here.
        QCOMPARE(asked, (QStringList{"600519", "000858"}));
    }

private:
    // Asks for the account's positions as an opening of `openers` does; the answer is kept in m_answer when
    // it comes, and returned when it came at once.
    std::optional<PositionsWait::Answer> newestOf(qint64 accountId, OpenerGroup &openers)
    {
        // An answer left from an earlier call would otherwise be returned as if this one had come
        // at once.
        m_answer.reset();
        // The lambda captures nothing and takes what it needs as parameters. The closure is gone
        // at the end of this statement, while the coroutine may still be suspended, and captures
        // would then dangle; parameters live in the coroutine's frame. The bloc, the group and the
        // answer are passed by reference and have to outlive the wait. The task starts at once, so
        // a wait that need not suspend has filled the answer before the return below.
        [](DashboardBloc &bloc, qint64 account, OpenerGroup &group,
           std::optional<PositionsWait::Answer> &answer) -> QCoro::Task<> {
            PositionsWait::Answer got = co_await PositionsWait::newest(bloc, account, std::chrono::minutes(10), group);
            answer = std::move(got);
        }(*m_bloc, accountId, openers, m_answer);
        return m_answer;
    }

    void useAiService(const FakeAiService &ai)
    {
        // Works on a copy of the current configuration and changes two values, so the settings
        // made for the journal server stay as they are.
        AppConfig config = AppConfig::current();
        config.aiBaseUrl = ai.baseUrl();
        config.aiToken = ai.token();
        AppConfig::setCurrent(config);
    }

    // Members are destroyed in reverse order of declaration, so the recorder goes before the bloc
    // and the bloc before the server, as in cleanup.
    JournalServerFixture m_fixture;
    std::unique_ptr<DashboardBloc> m_bloc;
    std::unique_ptr<StateRecorder<DashboardBloc>> m_recorder;
    // A member and not a local of newestOf, because a suspended wait writes to it after that
    // method has returned.
    std::optional<PositionsWait::Answer> m_answer;
};

// The tests need an event loop but no windows. The moc include below belongs here because the
// Q_OBJECT class is defined in a source file and not in a header.
VORNIC_TEST_GUILESS_MAIN(DashboardBlocTest)
#include "tst_dashboard_bloc.moc"
