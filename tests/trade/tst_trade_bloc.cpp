/*
 * Runs a TradeBloc with its real repository against a fake journal server and checks both ends:
 * the request the server received and the states the bloc gave out. A test sets the server's
 * reply, adds an event, waits until the recorder holds the expected number of states and then
 * reads them by index, the loading state first and the result after it. The table-driven tests
 * know an operation by a short word ("list", "create", "edit", "delete", "export"), which three
 * helpers turn into its event, its route and its loading text. Fixture, bloc and recorder are set
 * up afresh around each test and data row, so state counts start from nothing.
 */
#include "data/repositories/trade_repository_impl.h"
#include "support/journal_notes.h"
#include "support/journal_server_fixture.h"
#include "support/state_recorder.h"
#include "trade/bloc/trade_bloc.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Built during static initialisation, before any fixture is started. Replies are registered under
// these same paths, so a path that differs from the one the repository asks leaves its reply
// unused.
const QString listPath = JournalServerFixture::api("/stock/trade/list");
const QString createPath = JournalServerFixture::api("/stock/trade/create");
const QString editPath = JournalServerFixture::api("/stock/trade/edit");
const QString deletePath = JournalServerFixture::api("/stock/trade/delete");
const QString exportPath = JournalServerFixture::api("/stock/trade/export");
const QByteArray htmlPage = "<html><body><h1>502 Bad Gateway</h1></body></html>";

// One trade of account 12 whose sums agree: 100 shares at 1688.5 make 168850, and with the fee of
// 42.21 and no stamp duty the total cost is 168892.21. Only the id varies; tests that need an
// unreadable trade overwrite the price with null.
QJsonObject tradeJson(qint64 id)
{
    return QJsonObject{{"id", id}, {"accountId", 12}, {"stockCode", "600519"}, {"stockName", "贵州茅台"},
                       {"tradeType", "买入"}, {"price", 1688.5}, {"quantity", 100}, {"amount", 168850},
                       {"fee", 42.21}, {"stampDuty", 0}, {"totalCost", 168892.21},
                       {"tradeDate", "2024-03-01 10:15:00"}};
}

// Trades with ids 1 to `count`; a count of 0 gives an empty array.
QJsonArray tradesJson(int count)
{
    QJsonArray trades;
    for (int i = 0; i < count; ++i)
        trades.append(tradeJson(i + 1));
    return trades;
}

// The dates are emptied explicitly, so the expected query does not hang on the defaults of
// TradeQuery. The stock code, trade type and page size stay at theirs.
TradeQuery queryOfPage(int page)
{
    TradeQuery query;
    query.accountId = 12;
    query.startDate = QString();
    query.endDate = QString();
    query.page = page;
    return query;
}

TradeDraft draft()
{
    // The date is the text of a count of milliseconds: 1709259300000 is 02:15 UTC on 2024-03-01,
    // which is 10:15 in Beijing, the time tradeJson() gives. The last value is the remark, absent
    // here.
    return TradeDraft{12, "600519", "贵州茅台", "买入", 1688.5, 100, "1709259300000", std::nullopt};
}

// Any name not tested for falls through to the export, here as in routeOf() and loadingTextOf(). A
// new operation therefore needs its branch in all three, spelled the same as in the data tables.
TradeEvent eventNamed(const QString &name)
{
    if (name == "list")
        return TradeGetRecordsEvent{queryOfPage(1)};
    if (name == "create")
        return TradeCreateEvent{draft()};
    if (name == "edit")
        return TradeEditEvent{41, 1700.0, 200, "1709259300000", "加仓", 12};
    // The 12 is the account the deletion is noted for; the reply to a deletion carries no trade to
    // take it from.
    if (name == "delete")
        return TradeDeleteEvent{41, 12};
    return TradeExportEvent{12, "2024-01-01", "2024-03-31"};
}

// The method is part of the key: a reply is set for a method and a path together.
std::pair<QString, QString> routeOf(const QString &eventName)
{
    if (eventName == "list")
        return {"GET", listPath};
    if (eventName == "create")
        return {"POST", createPath};
    if (eventName == "edit")
        return {"PUT", editPath};
    if (eventName == "delete")
        return {"DELETE", deletePath};
    return {"POST", exportPath};
}

QString loadingTextOf(const QString &eventName)
{
    if (eventName == "list")
        return QStringLiteral("加载交易记录...");
    if (eventName == "create")
        return QStringLiteral("保存交易记录...");
    if (eventName == "edit")
        return QStringLiteral("更新交易记录...");
    if (eventName == "delete")
        return QStringLiteral("删除交易记录...");
    return QStringLiteral("导出交易记录...");
}

} // namespace

// A slot whose name ends in _data fills the table for the slot named without it, which Qt Test
// then runs once per row, with init() and cleanup() around each row.
class TradeBlocTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        // The repository is built while the fixture's settings hold. The tests that change the
        // timeouts or the origin do so after this point and expect the next request to follow the
        // change.
        m_bloc = std::make_unique<TradeBloc>(std::make_shared<TradeRepositoryImpl>());
        // The recorder is attached before any event is added, so the first loading state lands at
        // index 0.
        m_recorder = std::make_unique<StateRecorder<TradeBloc>>(*m_bloc);
    }

    void cleanup()
    {
        // The recorder refers to the bloc, so it goes first, and the server goes after the bloc
        // that sends to it. Without these resets, the next init() would replace the bloc while the
        // old recorder still referred to it.
        m_recorder.reset();
        m_bloc.reset();
        m_fixture.stop();
    }

    void aPageAsksOnlyForTheFiltersGiven()
    {
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(tradesJson(7)));

        m_bloc->add(TradeGetRecordsEvent{queryOfPage(1)});

        // The answer arrives through the event loop, which QTRY_COMPARE keeps running while it
        // waits. It also leaves the test if the count is never reached, so the indexes read below
        // exist.
        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<TradeLoading>(0).message, QStringLiteral("加载交易记录..."));
        const auto &page = m_recorder->at<TradeRecordsSuccess>(1);
        QCOMPARE(page.records.size(), 7);
        QCOMPARE(page.records.first().stockName, QStringLiteral("贵州茅台"));
        QCOMPARE(page.total, 7);
        QCOMPARE(page.page, 1);
        // The text is compared whole, so order counts too. Empty dates are still sent as empty
        // parameters, while a stock code and trade type that were not given are left out.
        QCOMPARE(m_fixture.server->lastRequest().rawQuery,
                 QStringLiteral("accountId=12&startDate=&endDate=&page=1&pageSize=20"));
    }

    void everyFilterGoesInOrder()
    {
        // Only the request matters here, so an empty list is answer enough.
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(QJsonArray{}));
        TradeQuery query = queryOfPage(3);
        query.stockCode = QStringLiteral("600519");
        query.startDate = QStringLiteral("2024-01-01");
        query.endDate = QStringLiteral("2024-03-31");
        query.tradeType = QStringLiteral("1");

        m_bloc->add(TradeGetRecordsEvent{query});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_fixture.server->lastRequest().rawQuery,
                 QStringLiteral("accountId=12&stockCode=600519&startDate=2024-01-01&endDate=2024-03-31"
                                "&tradeType=1&page=3&pageSize=20"));
    }

    // The server sends no count of all trades: a full page offers the next one, a short page is the last.
    void aFullPageLetsTheUserReachTheNext_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QJsonArray>("trades");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pageCount");
        // The page count is the page asked, plus one if that page came full: 20 trades on page 2
        // give 3, while none on page 3 leave it at 3. The total is the number of trades read from
        // this page alone.
        QTest::newRow("full first page") << 1 << tradesJson(20) << 20 << 2;
        QTest::newRow("short first page") << 1 << tradesJson(7) << 7 << 1;
        QTest::newRow("full second page") << 2 << tradesJson(20) << 20 << 3;
        QTest::newRow("empty third page") << 3 << QJsonArray{} << 0 << 3;
        // One of the 20 trades has no price and is dropped, which leaves 19. The next page must
        // still be offered, so fullness goes by the 20 rows received; judged by the 19 kept, the
        // page count would be 1.
        QJsonArray oneOdd = tradesJson(20);
        QJsonObject odd = tradeJson(99);
        odd.insert("price", QJsonValue::Null);
        oneOdd.replace(4, odd);
        QTest::newRow("full page with one odd trade") << 1 << oneOdd << 19 << 2;
    }

    void aFullPageLetsTheUserReachTheNext()
    {
        QFETCH(int, page);
        QFETCH(QJsonArray, trades);
        QFETCH(int, total);
        QFETCH(int, pageCount);
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(trades));

        m_bloc->add(TradeGetRecordsEvent{queryOfPage(page)});

        QTRY_COMPARE(m_recorder->count(), 2);
        const auto &success = m_recorder->at<TradeRecordsSuccess>(1);
        QCOMPARE(success.total, total);
        QCOMPARE(success.records.size(), total);
        QCOMPARE(success.page, page);
        QCOMPARE(success.pageCount(), pageCount);
    }

    void createSendsTheTradeAndGivesItBack()
    {
        m_fixture.server->setReply("POST", createPath, FakeReply::envelope(tradeJson(41)));

        m_bloc->add(TradeCreateEvent{draft()});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<TradeLoading>(0).message, QStringLiteral("保存交易记录..."));
        const auto &success = m_recorder->at<TradeOperationSuccess>(1);
        QCOMPARE(success.message, QStringLiteral("交易记录创建成功"));
        // The id can only come from the reply, since the draft has none.
        QCOMPARE(success.trade->id, 41);
        // Compared byte for byte, which fixes the order of the keys and shows that a draft without
        // a remark sends no such key, unlike an edit, which sends null.
        QCOMPARE(
            m_fixture.server->lastRequest().body,
            QByteArray(R"({"accountId":12,"stockCode":"600519","stockName":"贵州茅台","tradeType":"买入",)"
                       R"("price":1688.5,"quantity":100,"tradeDate":"1709259300000"})"));
    }

    void aRemarkGoesWithANewTradeWhenGiven()
    {
        m_fixture.server->setReply("POST", createPath, FakeReply::envelope(tradeJson(41)));
        TradeDraft withRemark = draft();
        withRemark.remark = QStringLiteral("建仓");

        m_bloc->add(TradeCreateEvent{withRemark});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_fixture.server->lastRequest().jsonBody().toObject().value("remark").toString(),
                 QStringLiteral("建仓"));
    }

    void editSendsTheChangedValues()
    {
        m_fixture.server->setReply("PUT", editPath, FakeReply::envelope(tradeJson(41)));

        m_bloc->add(TradeEditEvent{41, 1700.0, 200, "1709259300000", "加仓"});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<TradeOperationSuccess>(1).message, QStringLiteral("交易记录更新成功"));
        const RecordedRequest request = m_fixture.server->lastRequest();
        QCOMPARE(request.queryValue("id"), QStringLiteral("41"));
        // Bytes rather than parsed JSON, because parsing would not tell 1700.0 from 1700. The id
        // travels in the query and not in the body.
        QCOMPARE(
            request.body,
            QByteArray(R"({"price":1700.0,"quantity":200,"tradeDate":"1709259300000","remark":"加仓"})"));
    }

    void anEditWithoutRemarkSendsNull()
    {
        m_fixture.server->setReply("PUT", editPath, FakeReply::envelope(tradeJson(41)));
        TradeRepositoryImpl repository;

        // Asks the repository directly, so there are no states to count and the result itself is
        // checked.
        const Result<Trade> result
            = await(repository.editTradeRecord(41, 1700.0, 200, "1709259300000", std::nullopt));

        QVERIFY(result);
        // A missing key would read as undefined, which does not equal null, so this fails if the
        // remark is left out instead of sent as null.
        QCOMPARE(m_fixture.server->lastRequest().jsonBody().toObject().value("remark"),
                 QJsonValue(QJsonValue::Null));
    }

    void deleteSucceedsOnCodeAlone()
    {
        // Null data is enough for a deletion, whereas failures_data() expects a list or an export
        // with code 200 and null data to fail.
        m_fixture.server->setReply("DELETE", deletePath, FakeReply::envelope(QJsonValue::Null));

        m_bloc->add(TradeDeleteEvent{41});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<TradeLoading>(0).message, QStringLiteral("删除交易记录..."));
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(m_recorder->at<TradeOperationSuccess>(1),
                 (TradeOperationSuccess{QStringLiteral("交易记录删除成功"), std::nullopt}));
        QCOMPARE(m_fixture.server->lastRequest().queryValue("id"), QStringLiteral("41"));
    }

    void exportGivesWhereTheServerPutTheFile()
    {
        m_fixture.server->setReply("POST", exportPath, FakeReply::envelope("/exports/trades-2024Q1.xlsx"));

        m_bloc->add(TradeExportEvent{12, "2024-01-01", "2024-03-31"});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<TradeLoading>(0).message, QStringLiteral("导出交易记录..."));
        QCOMPARE(m_recorder->at<TradeExportSuccess>(1).location,
                 QStringLiteral("/exports/trades-2024Q1.xlsx"));
        QCOMPARE(m_fixture.server->lastRequest().body,
                 QByteArray(R"({"accountId":12,"startDate":"2024-01-01","endDate":"2024-03-31"})"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<Failure>("failure");

        // This body has a message but no code of its own, so the failure takes the HTTP status,
        // 401.
        QTest::newRow("list, HTTP 401 with msg")
            << "list" << FakeReply::json(QJsonObject{{"msg", "请先登录"}}, 401)
            << Failure::business(QStringLiteral("请先登录"), 401);
        QTest::newRow("edit, HTML error page") << "edit" << FakeReply::raw(502, htmlPage, "text/html")
                                               << Failure::server(QStringLiteral("服务器返回异常"), 502);
        QTest::newRow("create, code not 200")
            << "create" << FakeReply::envelope(QJsonValue::Null, 500, "股票代码不存在")
            << Failure::business(QStringLiteral("股票代码不存在"), 500);
        // Success by code, yet a list needs data: the failure carries the server's message as it
        // is, even "ok", with code 200.
        QTest::newRow("list, code 200 without data")
            << "list" << FakeReply::envelope(QJsonValue::Null, 200, "ok")
            << Failure::business(QStringLiteral("ok"), 200);
        QTest::newRow("delete, code not 200")
            << "delete" << FakeReply::envelope(QJsonValue::Null, 404, "记录不存在")
            << Failure::business(QStringLiteral("记录不存在"), 404);
        QTest::newRow("export, code 200 without data")
            << "export" << FakeReply::envelope(QJsonValue::Null, 200, "无数据")
            << Failure::business(QStringLiteral("无数据"), 200);
    }

    void failures()
    {
        QFETCH(QString, event);
        QFETCH(FakeReply, reply);
        QFETCH(Failure, failure);
        const auto [method, path] = routeOf(event);
        m_fixture.server->setReply(method, path, reply);

        m_bloc->add(eventNamed(event));

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<TradeLoading>(0).message, loadingTextOf(event));
        QCOMPARE(m_recorder->at<TradeFailure>(1).failure, failure);
    }

    void aChangeIsNotedForItsAccountOnceTheServerTookIt_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QList<qint64>>("noted");
        const FakeReply refused = FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"));
        QTest::newRow("a trade created") << "create" << FakeReply::envelope(tradeJson(41)) << QList<qint64>{12};
        QTest::newRow("a trade edited") << "edit" << FakeReply::envelope(tradeJson(41)) << QList<qint64>{12};
        QTest::newRow("a trade deleted") << "delete" << FakeReply::envelope(QJsonValue::Null) << QList<qint64>{12};
        QTest::newRow("an edit refused") << "edit" << refused << QList<qint64>{};
        QTest::newRow("a delete refused") << "delete" << refused << QList<qint64>{};
        QTest::newRow("a list read") << "list" << FakeReply::envelope(tradesJson(1)) << QList<qint64>{};
        QTest::newRow("an export") << "export" << FakeReply::envelope("/exports/a.xlsx") << QList<qint64>{};
    }

    // What the trade records change is noted for the trade's account, which the main screen reports when
    // the user comes back to it; nothing is noted for a change the server refused.
    void aChangeIsNotedForItsAccountOnceTheServerTookIt()
    {
        QFETCH(QString, event);
        QFETCH(FakeReply, reply);
        QFETCH(QList<qint64>, noted);
        const auto [method, path] = routeOf(event);
        m_fixture.server->setReply(method, path, reply);
        // Created before the event is added, so a note made on the way to the result falls within
        // its life.
        const JournalNotes changed;

        m_bloc->add(eventNamed(event));

        // The wait gives the empty expectations their meaning: before the reply is in, an empty
        // list would match for any operation. It also means that a note has to be made by the time
        // the result state is out.
        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(changed.accounts(), noted);
    }

    // Replies that cannot be read name the operation before the reading error's text.
    void unreadableReplies_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("prefix");
        // A list fails when its only trade is unreadable, while a single odd one among 20 is
        // merely dropped (aFullPageLetsTheUserReachTheNext).
        QJsonObject priceless = tradeJson(1);
        priceless.insert("price", QJsonValue::Null);
        QTest::newRow("list, no trade readable") << "list" << FakeReply::envelope(QJsonArray{priceless})
                                                 << "获取交易记录失败：";
        QTest::newRow("create, trade without date") << "create" << FakeReply::envelope(QJsonObject{{"id", 1}})
                                                    << "创建交易记录失败：";
        QTest::newRow("edit, no msg")
            << "edit" << FakeReply::json(QJsonObject{{"code", 200}}) << "编辑交易记录失败：";
        QTest::newRow("delete, empty body") << "delete" << FakeReply::raw(200, {}, "application/json")
                                            << "删除交易记录失败：";
        QTest::newRow("export, data a number")
            << "export" << FakeReply::envelope(123) << "导出交易记录失败：";
    }

    void unreadableReplies()
    {
        QFETCH(QString, event);
        QFETCH(FakeReply, reply);
        QFETCH(QString, prefix);
        const auto [method, path] = routeOf(event);
        m_fixture.server->setReply(method, path, reply);

        m_bloc->add(eventNamed(event));

        QTRY_COMPARE(m_recorder->count(), 2);
        const Failure failure = m_recorder->at<TradeFailure>(1).failure;
        QCOMPARE(failure.kind(), Failure::Kind::Business);
        // Some text has to follow the prefix, but its wording is left open.
        QVERIFY2(failure.msg().startsWith(prefix) && failure.msg().size() > prefix.size(),
                 qPrintable(failure.msg()));
        // No code is what sets these apart from the business failures in failures(), which carry
        // the server's.
        QCOMPARE(failure.code(), std::nullopt);
    }

    void aTimedOutRequestFails()
    {
        JournalServerFixture::useTimeouts(50ms);
        // Nothing releases this reply, so only the 50 ms limit can end the request.
        m_fixture.server->setReply("POST", exportPath, FakeReply::envelope("x").heldBack());

        m_bloc->add(TradeExportEvent{12, "2024-01-01", "2024-03-31"});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<TradeFailure>(1).failure,
                 Failure::network(QStringLiteral("请求超时，请重试")));
    }

    void aRefusedConnectionFails()
    {
        m_fixture.pointAt(JournalServerFixture::refusingOrigin());

        m_bloc->add(TradeGetRecordsEvent{queryOfPage(1)});

        QTRY_COMPARE(m_recorder->count(), 2);
        QCOMPARE(m_recorder->at<TradeFailure>(1).failure,
                 Failure::network(QStringLiteral("网络连接失败，请检查WiFi/网线")));
    }

    // Two operations at once: the second loading text replaces the first, and each result arrives.
    void overlappingOperationsReportInReplyOrder()
    {
        // The list's answer comes once the deletion's was taken.
        m_fixture.server->setReply("GET", listPath, FakeReply::envelope(tradesJson(2)).heldBack());
        m_fixture.server->setReply("DELETE", deletePath, FakeReply::envelope(QJsonValue::Null));

        m_bloc->add(TradeGetRecordsEvent{queryOfPage(1)});
        m_bloc->add(TradeDeleteEvent{41});

        // Both loading states and the deletion's result; the list's answer is still held.
        QTRY_COMPARE(m_recorder->count(), 3);
        // Three states do not prove that the list request has reached the server, and releasing
        // before it is held would let nothing go.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(m_recorder->count(), 4);
        QCOMPARE(m_recorder->at<TradeLoading>(0).message, QStringLiteral("加载交易记录..."));
        QCOMPARE(m_recorder->at<TradeLoading>(1).message, QStringLiteral("删除交易记录..."));
        QVERIFY(m_recorder->holds<TradeOperationSuccess>(2));
        QVERIFY(m_recorder->holds<TradeRecordsSuccess>(3));
    }

private:
    // Declared so that destruction, which runs in reverse, follows the same order as cleanup():
    // recorder, bloc, fixture.
    JournalServerFixture m_fixture;
    std::unique_ptr<TradeBloc> m_bloc;
    std::unique_ptr<StateRecorder<TradeBloc>> m_recorder;
};

// The class has Q_OBJECT and is declared in a .cpp file, so the .moc include that follows has to
// stay for its meta-object code to be built in.
VORNIC_TEST_GUILESS_MAIN(TradeBlocTest)
#include "tst_trade_bloc.moc"
