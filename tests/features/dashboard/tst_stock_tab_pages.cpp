/*
 * Drives the dashboard's adjustment, closed position and cash record pages as real widgets against
 * a fake journal server, and checks what they show and what they ask for. A page test first sets
 * the server's replies, then builds a page, hands it to show() and waits with the QTRY_ macros,
 * because replies come through the event loop. The rig in m_rig holds the server, the bloc and the
 * root widget; init() starts it and cleanup() stops it around each test. Widgets are found by
 * object name or by visible text, so renaming either in the pages breaks these tests.
 */
#include "features/dashboard/position_page_rig.h"

#include "shared/theme/app_theme.h"

#include "core/network/reply_size_limit.h"

#include "features/dashboard/presentation/pages/adjustment_page.h"
#include "features/dashboard/presentation/pages/closed_position_page.h"
#include "features/dashboard/presentation/pages/fund_record_page.h"
#include "features/dashboard/presentation/records/adjustment_fund_row_delegate.h"
#include "features/dashboard/presentation/records/adjustment_fund_view.h"
#include "features/dashboard/presentation/records/adjustment_stock_view.h"
#include "features/dashboard/presentation/common/search_box.h"
#include "domain/entities/trade_type.h"
#include "shared/widgets/load_state_view.h"
#include "support/closed_position_json.h"
#include "support/list_scrolling.h"
#include "support/open_dialogs.h"
#include "support/shown_widgets.h"
#include "support/deferred_reply_releases.h"
#include "support/trade_list_pages.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

// A reply is set, and the recorded requests are looked up, by method and path together. Using one
// constant for both keeps a test from counting requests on a path it never served.
const QString kAdjustmentsPath = JournalServerFixture::api("/dashboard/adjustments");
const QString kClosedPath = JournalServerFixture::api("/dashboard/closedPositions");
const QString kFundRecordsPath = JournalServerFixture::api("/dashboard/fundRecords");
const QString kTradeListPath = JournalServerFixture::api("/stock/trade/list");
const QString kFeePath = JournalServerFixture::api("/stock/trade/edit");
constexpr qint64 kAccount = PositionPageRig::accountId;

// Prices, fees, profits and amounts are whole thousandths: the tradePrice 16885000 is expected on
// screen as ¥16,885.000 and the totalFee 5120 as ¥5.120. The tests of cells and of the fee field
// rely on these fixed values.
QJsonObject adjustment(qint64 id, const QString &code, const QString &name, int type, qint64 profit = 0,
                       qint64 amount = 0)
{
    return {{"id", id},           {"accountId", kAccount}, {"stockCode", code},      {"stockName", name},
            {"tradeType", type},  {"tradeQuantity", 100},  {"tradePrice", 16885000}, {"totalFee", 5120},
            {"tradeDate", qint64(1700000000000)}, {"tradeProfit", profit}, {"tradeAmount", amount}};
}

// The stock name is built from the code, so a search for "名称600002" can match by name alone and
// finds just that row.
QJsonObject closed(qint64 id, const QString &code, qint64 profit, double rate = 1.0, qint64 accountId = kAccount)
{
    return ClosedPositionJson{.id = id,
                              .accountId = accountId,
                              .stockCode = code,
                              .stockName = QStringLiteral("名称") + code,
                              .profit = profit,
                              .profitRate = rate}
        .json();
}

QJsonObject cashRecord(qint64 id, int type, qint64 amount, const QJsonValue &remark)
{
    QJsonObject json{{"id", id},          {"partitionKey", 1},      {"userId", 1},
                     {"accountId", kAccount}, {"fundType", type},   {"fundAmount", amount},
                     {"balanceAfter", 0}, {"fundDate", qint64(1700000000000)}, {"createTime", qint64(1700000000000)},
                     {"updateTime", qint64(1700000000000)}, {"isDeleted", 0}};
    // An undefined remark leaves the key out of the record. A null one, which is also what a
    // default-built QJsonValue holds, is sent as JSON null.
    if (!remark.isUndefined())
        json.insert("fundRemark", remark);
    return json;
}

// A trade list row of a fund account as /stock/trade/list sends it.
QJsonObject fundTrade(qint64 id, const QString &type, const QString &date, double quantity, double amount)
{
    // Unlike an adjustment, the trade type is a text here and the date is free text, so a test can
    // send one that is no date. The quantity is in thousandths, 1500 being shown as 1.50份, while
    // the amount is in plain units, 12.5 being shown as 12.50元.
    return {{"id", id},          {"stockCode", "110011"}, {"stockName", "易方达中小盘混合"},
            {"tradeType", type}, {"tradeDate", date},     {"quantity", quantity},
            {"amount", amount}};
}

} // namespace

// The private slots are the tests. Qt Test pairs a slot with the one of the same name ending in
// _data and runs it once for each row that slot adds, with init() before and cleanup() after each
// row, so rows share no server replies or pages.
class StockTabPagesTest : public QObject
{
    Q_OBJECT

private slots:
    // A rig that fails to start fails the test here with the rig's own error text, and the test
    // body is then not run.
    void init() { QVERIFY2(m_rig.start(), qPrintable(m_rig.errorString())); }

    void cleanup()
    {
        // A failed check returns from the test at once and can leave its dialog open. Closing
        // dialogs here, while the root still exists to be spared, keeps them out of the next test,
        // where feeDialog() searches all top-level widgets.
        OpenDialogs::closeAllBut(m_rig.root.get());
        m_rig.stop();
    }

    // --- Adjustments of a stock account -----------------------------------------------------------

    void adjustmentCells()
    {
        // The three rows cover the cases of the last columns: a buy, a sale with no profit and a
        // zero amount, and a sale with a loss.
        serveAdjustments({adjustment(1, "600519", "贵州茅台", 1), adjustment(2, "000001", "平安银行", 2, 0, 0),
                          adjustment(3, "000002", "万科A", 2, -500, 10000)});
        auto *view = openAdjustments();

        // Only the first check has to wait for the reply; the columns after it are read from rows
        // that are already loaded.
        QTRY_COMPARE(column(view, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(view, 4), (QStringList{"¥16,885.000", "¥16,885.000", "¥16,885.000"}));
        QCOMPARE(column(view, 6), (QStringList{"¥5.120", "¥5.120", "¥5.120"}));
        // A buy has no profit and shows a dash, while a sale with zero profit shows ¥0.000. The
        // loss of -500 thousandths becomes -¥0.500.
        QCOMPARE(column(view, 7), (QStringList{"-", "¥0.000", "-¥0.500"}));
        // The rate is profit over amount: -500 / 10000 gives -5.00%. With an amount of 0 there is
        // nothing to divide by, so the second row shows a dash.
        QCOMPARE(column(view, 8), (QStringList{"-", "-", "-5.00%"}));
        // A profit of exactly zero takes the colour of a rise.
        QCOMPARE(cellColour(view, 1, 7), AppTheme::rise());
        QCOMPARE(cellColour(view, 2, 8), AppTheme::fall());
        QCOMPARE(AdjustmentStockView::directionText(view->shownRows().at(0)), QStringLiteral("买入"));
    }

    void adjustmentSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("count");
        // An empty count stands for a hidden count line. Spaces alone are no search, so both rows
        // stay and no count is shown.
        QTest::newRow("spaces only") << "   " << QStringList{"sh600519", "000001"} << "";
        QTest::newRow("by name") << "茅台" << QStringList{"sh600519"} << "共 1 条";
        // The code is stored in small letters and searched in capitals, so this row fails if the
        // match ever becomes case-sensitive.
        QTest::newRow("by code, any case") << "SH6" << QStringList{"sh600519"} << "共 1 条";
        QTest::newRow("nothing") << "zzz" << QStringList{} << "共 0 条";
    }

    void adjustmentSearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, codes);
        QFETCH(QString, count);
        serveAdjustments({adjustment(1, "sh600519", "贵州茅台", 1), adjustment(2, "000001", "平安银行", 2)});
        auto *view = openAdjustments();
        QTRY_COMPARE(view->shownRows().size(), 2);

        // The rows are read right after this without waiting: filtering works on the loaded rows
        // within setText() and asks the server nothing.
        view->findChild<QLineEdit *>("searchField")->setText(search);

        QStringList shown;
        for (const PositionAdjustment &row : view->shownRows())
            shown.append(row.stockCode);
        QCOMPARE(shown, codes);
        auto *countLine = view->findChild<QLabel *>("countLine");
        // The label may keep an old text while hidden, so its text counts only when it is visible.
        QCOMPARE(countLine->isVisible() ? countLine->text() : QString(), count);
        // The empty-list text has to appear exactly when no row is left, so this one line checks
        // both its presence and its absence.
        QCOMPARE(visibleLabel(view, "暂无调仓记录") != nullptr, codes.isEmpty());
    }

    void aFailedAdjustmentsLoadOffersARetry()
    {
        // The envelope carries the message "忙", yet the page is expected to show its general text
        // "未知错误" instead of the server's words.
        m_rig.fixture.server->setReply("POST", kAdjustmentsPath, FakeReply::envelope(QJsonValue::Null, 500, "忙"));
        auto *view = openAdjustments();
        QTRY_VERIFY(visibleLabel(view, "加载失败: 未知错误"));
        // The good reply replaces the failing one before the click, so the request sent by the
        // retry already meets it.
        serveAdjustments({adjustment(1, "600519", "贵州茅台", 1)});

        QTest::mouseClick(visibleButton(view, "重试"), Qt::LeftButton);

        QTRY_COMPARE(view->shownRows().size(), 1);
    }

    void aCorrectedFeeIsSentClearsTheCachesAndReloads()
    {
        serveAdjustments({adjustment(41, "600519", "贵州茅台", 1)});
        m_rig.fixture.server->setReply("PUT", kFeePath, FakeReply::envelope(true));
        // The holdings are loaded first so that there is a cached list to drop and a request count
        // to compare with after the fee is changed.
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
        m_rig.bloc().add(FetchPositions{kAccount});
        auto *page = new AdjustmentPage(kAccount, false);
        // The spy is connected before the page is shown, so it would also catch a report sent too
        // early; the later count of 1 covers the whole test.
        QSignalSpy changed(&m_rig.bloc(), &DashboardBloc::tradesChanged);
        show(page);
        AdjustmentStockView *view = page->stockView();
        QTRY_COMPARE(view->shownRows().size(), 1);
        // Waiting for the cache entry means the first holdings request is over. Counted earlier,
        // it could be taken for the reload.
        QTRY_VERIFY(m_rig.bloc().stateCache().contains("positions_12"));
        const qsizetype positionsBefore = m_rig.positionRequests();
        QDialog *dialog = openFeeDialog(view);
        QVERIFY(dialog);
        auto *field = dialog->findChild<QLineEdit *>("feeField");
        // The field opens with the present fee, 5120 thousandths, written with three decimals and
        // no currency sign.
        QCOMPARE(field->text(), QStringLiteral("5.120"));

        // This fee has one decimal more than can be kept: 1.2345 is 1234.5 thousandths and has to
        // be sent as 1235, so the half is rounded up.
        field->setText(QStringLiteral("1.2345"));
        clickButton(dialog, "确定");

        // The success note comes after the reply, so from here on the request is recorded and
        // first() has an element to return.
        QTRY_VERIFY(ShownWidgets::noteShown(QStringLiteral("手续费修改成功")));
        const RecordedRequest sent = m_rig.fixture.server->requestsTo("PUT", kFeePath).first();
        // The trade is named in the query and the body holds nothing but the new fee.
        QCOMPARE(sent.rawQuery, QStringLiteral("id=41"));
        QCOMPARE(sent.jsonBody().toObject(), (QJsonObject{{"totalFee", 1235}}));
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toLongLong(), kAccount);
        // The account's lists are dropped and read again: the holdings by the report, the trades here.
        QTRY_COMPARE(m_rig.positionRequests(), positionsBefore + 1);
        // One request is the first load and the second is the reload after the change.
        QTRY_COMPARE(m_rig.fixture.server->requestsTo("POST", kAdjustmentsPath).size(), 2);
    }

    void aRefusedFeeIsToldWithTheServersWords()
    {
        serveAdjustments({adjustment(41, "600519", "贵州茅台", 1)});
        m_rig.fixture.server->setReply("PUT", kFeePath, FakeReply::envelope(QJsonValue::Null, 500, "记录已锁定"));
        auto *page = new AdjustmentPage(kAccount, false);
        QSignalSpy changed(&m_rig.bloc(), &DashboardBloc::tradesChanged);
        show(page);
        QTRY_COMPARE(page->stockView()->shownRows().size(), 1);
        QDialog *dialog = openFeeDialog(page->stockView());
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>("feeField")->setText(QStringLiteral("3"));

        clickButton(dialog, "确定");

        // The server's message is shown here, behind the page's own prefix and the "Exception: "
        // of the error's text.
        QTRY_VERIFY(ShownWidgets::noteShown(QStringLiteral("修改失败：Exception: 记录已锁定")));
        // A refused change reports nothing and reloads nothing: the list request of the first load
        // stays the only one.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_rig.fixture.server->requestsTo("POST", kAdjustmentsPath).size(), 1);
    }

    // --- Trades of a fund account ----------------------------------------------------------------

    void theFundViewReadsEveryPageAndAgainOnARefresh()
    {
        // The handler captures this count by reference, so lowering it further down changes what
        // the server answers without setting a new handler.
        int served = 1070;
        m_rig.fixture.server->setHandler("GET", kTradeListPath, [&served](const RecordedRequest &request) {
            const int page = request.queryValue("page").toInt();
            const int size = request.queryValue("pageSize").toInt();
            QJsonArray rows;
            // With 1070 trades and a size of 500, page 3 sends the indexes 1000 to 1069. A page
            // past the end makes the loop run zero times and sends an empty array.
            for (int index = (page - 1) * size; index < std::min(served, page * size); ++index)
                rows.append(fundTrade(index, "买入", "2026-01-02 10:00:00", 1000, 1.0));
            return FakeReply::envelope(rows);
        });
        auto *page = new AdjustmentPage(kAccount, true);
        show(page);

        QTRY_COMPARE(page->fundView()->records().size(), 1070);
        // Two full pages and one of 70 rows: a page shorter than the size asked for ends the
        // reading, so there is no request for page 4.
        QCOMPARE(pagesAsked(), (QStringList{"1", "2", "3"}));
        QCOMPARE(m_rig.fixture.server->requestsTo("GET", kTradeListPath).first().queryValue("pageSize"), "500");

        served = 500;
        // Forgets the requests of the first reading, so that pagesAsked() below lists just those
        // of the refresh.
        m_rig.fixture.server->clearRequests();
        page->refresh();
        QTRY_COMPARE(page->fundView()->records().size(), 500);
        // Exactly 500 trades fill page 1, and a full page cannot tell that it is the last. Page 2
        // has to be asked for, and its empty answer ends the reading.
        QCOMPARE(pagesAsked(), (QStringList{"1", "2"}));
    }

    void everyFundTradeIsReachedByScrolling_data()
    {
        QTest::addColumn<bool>("pagesRepeat");
        QTest::addColumn<int>("trades");
        QTest::addColumn<QStringList>("pages");
        // 3510 trades are seven pages of 500 and an eighth of 10, which is short and ends the
        // reading.
        QTest::newRow("3510 trades, page by page") << false << 3510
                                                   << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
        // A server that answers the same trades whatever page is asked: the reading stops at the repeated page.
        QTest::newRow("2300 trades, on every page") << true << 2300 << QStringList{"1", "2"};
    }

    // Every trade of a fund account is read and its list scrolls, newest first, to the oldest trade, whose
    // name shows whole under the pointer.
    void everyFundTradeIsReachedByScrolling()
    {
        QFETCH(bool, pagesRepeat);
        QFETCH(int, trades);
        QFETCH(QStringList, pages);
        // Index 0 gets this date and each following index is one day newer. The server therefore
        // sends the oldest trade first, and the list has to turn the order round.
        const QDate first(2024, 1, 1);
        const auto tradeOf = [&first](int index) {
            QJsonObject trade = fundTrade(index, "买入", first.addDays(index).toString(Qt::ISODate), 1000, 1.0);
            // Replaces the fixed name from fundTrade() with one holding the index, so the row
            // found at the end can be told from the others.
            trade.insert("stockName", QStringLiteral("基金%1").arg(index));
            return trade;
        };
        m_rig.fixture.server->setHandler("GET", kTradeListPath, [=](const RecordedRequest &request) {
            // With repeating pages the asked page and size are ignored: the answer is the whole
            // list of 2300 from index 0, each time.
            const int page = pagesRepeat ? 1 : request.queryValue("page").toInt();
            const int size = pagesRepeat ? trades : request.queryValue("pageSize").toInt();
            QJsonArray rows;
            for (int index = (page - 1) * size; index < std::min(trades, page * size); ++index)
                rows.append(tradeOf(index));
            return FakeReply::envelope(rows);
        });
        auto *page = new AdjustmentPage(kAccount, true);
        show(page);
        QTRY_COMPARE(page->fundView()->records().size(), trades);
        QCOMPARE(pagesAsked(), pages);

        auto *list = page->fundView()->findChild<QListView *>("fundRows");
        const QModelIndex last = ListScrolling::toLastRow(list);
        QVERIFY2(last.isValid(), "the oldest trade is brought into view");
        // Index 0 is the oldest trade, so it has to be the last row. Its type "买入" is worded "加仓"
        // in the list and its quantity of 1000 reads 1.00份.
        QCOMPARE(last.data().toString(), "加仓 " + first.toString(Qt::ISODate) + " 基金0 1.00份");
        // The pointer resting on the name shows it whole.
        auto *delegate = qobject_cast<AdjustmentFundRowDelegate *>(list->itemDelegate());
        // The delegate paints the name, so there is no widget to look up. The test asks the
        // delegate for the same rectangle and aims at its centre.
        const QPoint onName = delegate->nameRect(delegate->frameRect(list->visualRect(last)), last).center();
        // The first move goes one pixel beside the target so that the second is a real change of
        // position; moving to where the pointer already rests may send no event.
        QTest::mouseMove(list->viewport(), onName + QPoint(1, 1));
        QTest::mouseMove(list->viewport(), onName);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("基金0"));
    }

    // A failed reading, the first or a later one, is never told as "暂无调仓记录": the list's place says
    // why, and "重试" reads the trades again.
    void aFailedFundReadingSaysSoAndRetries()
    {
        // The queued reply answers the first request, and the reply set below answers those after
        // it. The retry therefore succeeds with no change to the server in between.
        m_rig.fixture.server->enqueueReply("GET", kTradeListPath,
                                           FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        m_rig.fixture.server->setReply("GET", kTradeListPath,
                                       FakeReply::envelope(QJsonArray{fundTrade(1, "买入", "2026-01-02", 1000, 1)}));
        auto *page = new AdjustmentPage(kAccount, true);
        show(page);
        AdjustmentFundView *view = page->fundView();
        const auto *body = view->findChild<LoadStateView *>();
        QTRY_COMPARE(body->state(), LoadStateView::State::Error);
        // Only the start and the server's words are checked, which leaves the text between them
        // free to change.
        QVERIFY(body->errorMessage().startsWith(QStringLiteral("加载失败: ")));
        QVERIFY(body->errorMessage().contains(QStringLiteral("服务繁忙")));
        QVERIFY(!visibleLabel(view, "暂无调仓记录"));
        QTest::mouseClick(visibleButton(view, "重试"), Qt::LeftButton);
        QTRY_COMPARE(view->records().size(), 1);
        QCOMPARE(body->state(), LoadStateView::State::Content);

        // This failure is a bare JSON body with the code 500, not an envelope with a message, and
        // it meets a view that already holds a trade.
        m_rig.fixture.server->setReply("GET", kTradeListPath, FakeReply::json(QJsonObject{}, 500));
        page->refresh();
        QTRY_COMPARE(body->state(), LoadStateView::State::Error);
        QVERIFY(!view->isLoading());
        // The failed refresh shows the error but does not throw away the trade read before.
        QCOMPARE(view->records().size(), 1);
    }

    // A later page that fails keeps the trades read before it, with the failure and "重试" under them;
    // "重试" goes on from the failed page.
    void aFailedLaterPageKeepsTheTradesReadAndGoesOn()
    {
        // Makes just the first request for page 3 fail. The flag and the honest pages are captured
        // by reference, so the same handler answers the retry properly.
        bool failed = false;
        const FakeJournalServer::Handler pages = TradeListPages::handler(TradeListPages::honest(1700));
        m_rig.fixture.server->setHandler("GET", kTradeListPath, [&](const RecordedRequest &request) {
            if (request.queryValue("page") == QLatin1String("3") && !failed) {
                failed = true;
                return FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"));
            }
            return pages(request);
        });
        auto *page = new AdjustmentPage(kAccount, true);
        show(page);
        AdjustmentFundView *view = page->fundView();
        auto *list = view->findChild<QListView *>("fundRows");

        QTRY_VERIFY(!view->isLoading());
        // Pages 1 and 2 of 500 trades each arrived before page 3 failed, and their 1000 rows stay
        // in a visible list.
        QCOMPARE(list->model()->rowCount(), 1000);
        QVERIFY(list->isVisible());
        const QString failure = QStringLiteral("加载失败: Exception: 获取交易记录失败: 服务繁忙");
        QTRY_VERIFY(visibleLabel(view, failure.toUtf8().constData()));
        QVERIFY(!visibleLabel(page, "暂无调仓记录"));
        QCOMPARE(pagesAsked(), (QStringList{"1", "2", "3"}));

        QTest::mouseClick(visibleButton(view, "重试"), Qt::LeftButton);

        QTRY_COMPARE(list->model()->rowCount(), 1700);
        // The last rows can be in the model before the loading flag falls, so the end of the
        // reading is waited for separately.
        QTRY_VERIFY(!view->isLoading());
        // Page 3 appears twice, once failed and once retried, while pages 1 and 2 are not read
        // again. Page 4 holds the last 200 of the 1700 trades and ends the reading.
        QCOMPARE(pagesAsked(), (QStringList{"1", "2", "3", "3", "4"}));
        // Once the rest has been read, both the failure text and its button have to be gone from
        // under the rows.
        QVERIFY(!visibleLabel(view, failure.toUtf8().constData()));
        QVERIFY(!visibleButton(view, "重试"));
    }

    void eachFundTradeIsShownOnceAndACutShortReadSaysSo_data()
    {
        // The rule is a plain value passed through the data table. QFETCH has to name the same
        // type as the column, or the test aborts.
        QTest::addColumn<TradeListPages::Rule>("rule");
        QTest::addColumn<int>("trades");
        QTest::addColumn<bool>("allRead");
        // The trades column counts different trades, not rows sent. Here the pages overlap, yet
        // the total is still 2570 and the reading counts as complete.
        QTest::newRow("a trade added before each later page") << TradeListPages::addedWhileRead(2570) << 2570 << true;
        // 1500 is three pages of 500: the reading gives up when a page it already has comes again,
        // though the list is longer.
        QTest::newRow("a page sent again later") << TradeListPages::repeatsAPage(3000, 4, 2) << 1500 << false;
        QTest::newRow("two pages in turn for ever") << TradeListPages::alternates() << 1000 << false;
        // New trades on each page give no sign of an end, so only the limit on the number of
        // objects stops the reading.
        QTest::newRow("new trades for ever, to the bound")
            << TradeListPages::endless(500) << int(ReplySizeLimit::maxObjects) << false;
    }

    // Pages that overlap or come again show each trade once; a read that stopped before the server's last
    // page says above the rows that more were not read.
    void eachFundTradeIsShownOnceAndACutShortReadSaysSo()
    {
        QFETCH(TradeListPages::Rule, rule);
        QFETCH(int, trades);
        QFETCH(bool, allRead);
        m_rig.fixture.server->setHandler("GET", kTradeListPath, TradeListPages::handler(rule));
        auto *page = new AdjustmentPage(kAccount, true);
        show(page);
        AdjustmentFundView *view = page->fundView();
        auto *list = view->findChild<QListView *>("fundRows");
        // Up to 83 pages: a loaded machine takes its time.
        QTRY_VERIFY2_WITH_TIMEOUT(!view->isLoading(), "the trades are read", 300000);

        QCOMPARE(list->model()->rowCount(), trades);
        // The row count alone would also fit if one trade were doubled and another lost. Gathering
        // the ids in a set proves that the trades are all different.
        QSet<qint64> ids;
        for (const QJsonObject &record : view->records())
            ids.insert(record.value("id").toInteger());
        QCOMPARE(ids.size(), trades);
        const QString note = QStringLiteral("仅读取到 %1 条交易记录，服务器上还有更多记录未能读取").arg(trades);
        // The note has to name the number of trades read, and it must be missing when the reading
        // was complete.
        QCOMPARE(visibleLabel(view, note.toUtf8().constData()) != nullptr, !allRead);
        QVERIFY(!visibleLabel(page, "暂无调仓记录"));
    }

    // Trades of one day keep the order the server sent them in, under the newer ones; each row keeps its
    // look: the surface inside its border.
    void fundRowsOfOneDayKeepTheServersOrderAndTheirLook()
    {
        // Three trades share a day, and the newer one is sent between them. The quantities 1000 to
        // 4000 serve as names: the figure 2.00份 can only be trade 2.
        m_rig.fixture.server->setReply(
            "GET", kTradeListPath,
            FakeReply::envelope(QJsonArray{fundTrade(1, "买入", "2026-01-02", 1000, 1.0),
                                           fundTrade(2, "卖出", "2026-01-02", 2000, 1.0),
                                           fundTrade(3, "买入", "2026-03-01", 3000, 1.0),
                                           fundTrade(4, "买入", "2026-01-02", 4000, 1.0)}));
        auto *page = new AdjustmentPage(kAccount, true);
        show(page);
        AdjustmentFundView *view = page->fundView();
        auto *list = view->findChild<QListView *>("fundRows");
        QTRY_COMPARE(list->model()->rowCount(), 4);

        // Trade 3 is the newest and moves to the top, while 1, 2 and 4 stay in the order sent.
        // This holds only with a sort that keeps equal dates in place.
        QCOMPARE(ListScrolling::rows(list, AdjustmentFundRowDelegate::FigureRole),
                 (QStringList{"3.00份", "1.00份", "2.00份", "4.00份"}));
        QTRY_VERIFY(list->isVisible());
        const QRect first = list->visualRect(list->model()->index(0, 0));
        // The picture is of the whole view, while the row's rectangle is in the coordinates of the
        // list's viewport, hence the mapping below. The pixel positions match at a device pixel
        // ratio of 1.
        const QImage shown = view->grab().toImage();
        const QPoint inView = list->viewport()->mapTo(view, first.topLeft());
        // In the middle of the row's width, the topmost line is the border and four pixels further
        // down is the surface inside it.
        QCOMPARE(shown.pixelColor(inView.x() + list->viewport()->width() / 2, inView.y() + 4), AppTheme::surface());
        QCOMPARE(shown.pixelColor(inView.x() + list->viewport()->width() / 2, inView.y()), AppTheme::divider());
    }

    void fundRowsNewestFirstWithTheirFigures()
    {
        // The dates come with a time, without one, and as an "x" that is no date. The last type is
        // one the labels do not know.
        m_rig.fixture.server->setReply(
            "GET", kTradeListPath,
            FakeReply::envelope(QJsonArray{fundTrade(1, "买入", "2026-01-02 10:00:00", 1500, 1.0),
                                           fundTrade(2, "现金分红", "2026-03-05", 0, 12.5),
                                           fundTrade(3, "红利再投", "2026-02-01", 2500, 0),
                                           fundTrade(4, "转托管", "x", 10, 0)}));
        auto *page = new AdjustmentPage(kAccount, true);
        show(page);
        AdjustmentFundView *view = page->fundView();
        QTRY_COMPARE(view->records().size(), 4);

        QStringList rows;
        for (const QJsonObject &record : view->filtered()) {
            // The type is read as a number although the server sent a text, so the view's records
            // must hold it converted. On a text, toInteger() would give 0 for each row.
            rows.append(TradeType::holdingChangeLabel(record.value("tradeType").toInteger()) + u' '
                        + AdjustmentFundView::figure(record));
        }
        // The cash dividend shows its amount in 元 and the others their quantity in 份. The trade
        // without a readable date comes last, and its unknown type is worded "其他".
        QCOMPARE(rows, (QStringList{"现金分红 12.50元", "红利再投 2.50份", "加仓 1.50份", "其他 0.01份"}));

        // None of the four trades falls under chips 3 and 4, so each of them leads to the empty
        // text even though trades are loaded.
        for (int chip : {3, 4}) {
            QTest::mouseClick(view->findChild<QAbstractButton *>(QStringLiteral("fundChip%1").arg(chip)),
                              Qt::LeftButton);
            QVERIFY(visibleLabel(view, "暂无调仓记录"));
        }
        QTest::mouseClick(view->findChild<QAbstractButton *>("fundChip1"), Qt::LeftButton);
        QCOMPARE(view->filtered().size(), 1);
        // The tabs are labels, not buttons, so the lookup needs QLabel. The second tab has its own
        // empty text.
        QTest::mouseClick(view->findChild<QLabel *>("fundTab1"), Qt::LeftButton);
        QVERIFY(visibleLabel(view, "暂无进行中的交易"));
    }

    // --- Closed positions -------------------------------------------------------------------------

    void anAccountWithoutClosedPositionsSaysSo()
    {
        m_rig.fixture.server->setReply("POST", kClosedPath, FakeReply::envelope(QJsonArray{}));
        auto *page = new ClosedPositionPage(kAccount);
        show(page);

        // This text is for an account with no closed positions; a search without a match shows a
        // different one, "暂无数据".
        QTRY_VERIFY(visibleLabel(page, "当前账户暂无已清仓股票"));
    }

    void closedFiltersAndSearch_data()
    {
        // A row names a chip and how often it is clicked before the search is typed. With 0 clicks
        // the chip number has no effect.
        QTest::addColumn<int>("chip");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");
        const QStringList all{"600001", "600002", "600003", "600004", "600005"};
        QTest::newRow("no filter: server order, zero included") << 1 << 0 << "" << all;
        // Of the profits 500, -100, 9000, -7000 and 0, the positive ones are 9000 and 500, in that
        // order. Zero is neither a profit nor a loss, so 600005 is missing under both chips.
        QTest::newRow("profitable, largest first") << 1 << 1 << "" << QStringList{"600003", "600001"};
        QTest::newRow("losing, largest loss first") << 2 << 1 << "" << QStringList{"600004", "600002"};
        // A second click on the selected chip clears the filter and brings back the server's
        // order.
        QTest::newRow("selected chip again: all") << 1 << 2 << "" << all;
        QTest::newRow("search by name") << 1 << 0 << "名称600002" << QStringList{"600002"};
        // The search matches all five codes, so the filter alone decides which rows stay and how
        // they are sorted.
        QTest::newRow("search and filter") << 1 << 1 << "60000" << QStringList{"600003", "600001"};
    }

    void closedFiltersAndSearch()
    {
        QFETCH(int, chip);
        QFETCH(int, clicks);
        QFETCH(QString, search);
        QFETCH(QStringList, codes);
        m_rig.fixture.server->setReply(
            "POST", kClosedPath,
            FakeReply::envelope(QJsonArray{closed(1, "600001", 500), closed(2, "600002", -100),
                                           closed(3, "600003", 9000), closed(4, "600004", -7000),
                                           closed(5, "600005", 0)}));
        auto *page = new ClosedPositionPage(kAccount);
        show(page);
        QTRY_COMPARE(page->shownRows().size(), 5);

        for (int click = 0; click < clicks; ++click)
            QTest::mouseClick(page->findChild<QAbstractButton *>(QStringLiteral("filterChip%1").arg(chip)),
                              Qt::LeftButton);
        page->findChild<QLineEdit *>("searchField")->setText(search);

        QStringList shown;
        for (const ClosedPosition &row : page->shownRows())
            shown.append(row.stockCode);
        QCOMPARE(shown, codes);
    }

    void aSearchThatFindsNothingShowsTheTablesText()
    {
        m_rig.fixture.server->setReply("POST", kClosedPath, FakeReply::envelope(QJsonArray{closed(1, "600001", 5)}));
        auto *page = new ClosedPositionPage(kAccount);
        show(page);
        QTRY_COMPARE(page->shownRows().size(), 1);

        page->findChild<QLineEdit *>("searchField")->setText(QStringLiteral("zzz"));

        QTRY_VERIFY(visibleLabel(page, "暂无数据"));
        // Spaces alone do not count as a search: the row is back, and the box offers no button to
        // clear it.
        page->findChild<QLineEdit *>("searchField")->setText(QStringLiteral("   "));
        QCOMPARE(page->shownRows().size(), 1);
        QVERIFY(!page->findChild<SearchBox *>()->clearButton()->isVisible());
    }

    void closedRateAndPrice()
    {
        // Only the rate is set, as the text is made from it alone. Zero gets a plus sign, and
        // -3.456 is rounded to two decimals as -3.46%.
        ClosedPosition row;
        row.profitLossRate = 0;
        QCOMPARE(ClosedPositionPage::rateText(row), QStringLiteral("+0.00%"));
        row.profitLossRate = -3.456;
        QCOMPARE(ClosedPositionPage::rateText(row), QStringLiteral("-3.46%"));
    }

    void aFailedClosedLoadShowsTheMessage()
    {
        m_rig.fixture.server->setReply("POST", kClosedPath, FakeReply::envelope(QJsonValue::Null, 500, "忙"));
        auto *page = new ClosedPositionPage(kAccount);
        show(page);

        QTRY_VERIFY(visibleLabel(page, "加载失败: 未知错误"));
        // On this page the failure is only told; there is no button to load again, unlike on the
        // adjustment and cash record pages.
        QVERIFY(!visibleButton(page, "重试"));
    }

    // Built while the bloc holds a trades state, the page stands in only its own account's newest list.
    void theFallbackListIsOnlyThisAccounts()
    {
        // The answer depends on the account asked for: the page's own list is held back, while
        // account 99 gets its list at once with its number as the stock code.
        m_rig.fixture.server->setHandler("POST", kClosedPath, [](const RecordedRequest &request) {
            const qint64 account = request.queryValue("accountId").toLongLong();
            // The page's own list never comes while it is looked at.
            const FakeReply reply
                = FakeReply::envelope(QJsonArray{closed(account, QString::number(account), 5, 1, account)});
            // The reply is const, so holding it back is done on a copy.
            return account == kAccount ? FakeReply(reply).heldBack() : reply;
        });
        m_rig.fixture.server->setReply("POST", PositionPageRig::tradeRecordsPath, FakeReply::envelope(QJsonArray{}));
        // The order matters: the closed positions of account 99 are loaded first and trades after
        // them. The bloc then rests in a trades state while its newest closed list belongs to the
        // other account.
        m_rig.bloc().add(FetchClosedPositions{99});
        QTRY_VERIFY(std::holds_alternative<ClosedPositionsLoaded>(m_rig.bloc().state()));
        m_rig.bloc().add(FetchTradeRecords{99, QStringLiteral("99"), 1});
        QTRY_VERIFY(std::holds_alternative<TradeRecordsLoaded>(m_rig.bloc().state()));

        auto *page = new ClosedPositionPage(kAccount);
        show(page);
        // Created after the first trades have loaded, so the one release counted below belongs to
        // the second request.
        const DeferredReplyReleases releases;
        m_rig.bloc().add(FetchTradeRecords{99, QStringLiteral("99"), 2});
        // The bloc has the second list and the page its state.
        QTRY_COMPARE(releases.paths().count(PositionPageRig::tradeRecordsPath), 1);

        // The page's own list has not come, and a row here could only be one of account 99.
        QVERIFY(page->shownRows().isEmpty());
    }

    // --- Cash records -----------------------------------------------------------------------------

    void cashRecordsSearchByKindAndRemark_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("part of a kind") << "转入" << QList<qint64>{1};
        QTest::newRow("remark in any case") << "salary" << QList<qint64>{2};
        // Kind 9 has no name of its own and is searched by the text that stands in for it.
        QTest::newRow("unknown kind") << "未知类型" << QList<qint64>{4};
        QTest::newRow("nothing") << "zzz" << QList<qint64>{};
        QTest::newRow("no search") << "" << QList<qint64>{1, 2, 3, 4};
    }

    void cashRecordsSearchByKindAndRemark()
    {
        QFETCH(QString, search);
        QFETCH(QList<qint64>, ids);
        // The remarks are chosen so that each search in the table hits one record: "转入" is in no
        // remark and can only match the name of a kind, and "SALARY" is in capitals to test the
        // comparison.
        serveCash({cashRecord(1, 1, 5000000, "开户"), cashRecord(2, 2, -1234567, "SALARY 取出"),
                   cashRecord(3, 4, 0, "利息"), cashRecord(4, 9, 1, "")});
        auto *page = new FundRecordPage(kAccount);
        show(page);
        QTRY_COMPARE(page->shownRows().size(), 4);

        page->findChild<QLineEdit *>("searchField")->setText(search);

        QList<qint64> shown;
        for (const FundRecord &row : page->shownRows())
            shown.append(row.id);
        QCOMPARE(shown, ids);
        QCOMPARE(visibleLabel(page, "暂无资金记录") != nullptr, ids.isEmpty());
    }

    void cashAmountsAreExactToTheThousandth()
    {
        // Amounts are whole thousandths and are written without grouping. The part below one is
        // padded to three digits, so 5 becomes 0.005, and the sign stands in front of the whole
        // number.
        QCOMPARE(FundRecordPage::amountText(-1234567), QStringLiteral("-1234.567"));
        QCOMPARE(FundRecordPage::amountText(0), QStringLiteral("0.000"));
        QCOMPARE(FundRecordPage::amountText(5), QStringLiteral("0.005"));
        // A large amount has to keep its last digit, which a rounded or shortened number format
        // would lose.
        QCOMPARE(FundRecordPage::amountText(123456789012345), QStringLiteral("123456789012.345"));
    }

    // A record without a remark lists with an empty one; a record that cannot be read hides no other.
    void oddRecordsHideNoOthers()
    {
        QJsonObject odd = cashRecord(3, 1, 1000, "x");
        // A text in place of the number makes this record unreadable. Three records are sent and
        // two are listed, in the order they were sent.
        odd.insert("fundAmount", "很多");
        serveCash({cashRecord(1, 1, 5000000, QJsonValue()), cashRecord(2, 2, 1000, QJsonValue::Null), odd});
        auto *page = new FundRecordPage(kAccount);
        show(page);

        QTRY_COMPARE(page->shownRows().size(), 2);
        QCOMPARE(page->shownRows().at(0).fundRemark, QString());
        QCOMPARE(page->shownRows().at(1).id, 2);
    }

    void aFailedCashLoadOffersARetry()
    {
        m_rig.fixture.server->setReply("POST", kFundRecordsPath, FakeReply::envelope(QJsonValue::Null, 500, "忙"));
        auto *page = new FundRecordPage(kAccount);
        show(page);
        QTRY_VERIFY(visibleLabel(page, "加载失败: 未知错误"));
        serveCash({cashRecord(1, 1, 5000000, "开户")});

        QTest::mouseClick(visibleButton(page, "重试"), Qt::LeftButton);

        QTRY_COMPARE(page->shownRows().size(), 1);
    }

private:
    // Adding the page to the layout makes the root its parent and owner, so the tests create pages
    // with new and never delete them. The root has to be shown too, because isVisible() is false
    // under a hidden parent.
    void show(QWidget *page)
    {
        m_rig.root->layout()->addWidget(page);
        m_rig.root->show();
        page->show();
    }

    // Sets the answer for the requests that follow. It has to be called before the page is opened,
    // or before the click that loads again.
    void serveAdjustments(const QJsonArray &rows)
    {
        m_rig.fixture.server->setReply("POST", kAdjustmentsPath, FakeReply::envelope(rows));
    }

    void serveCash(const QJsonArray &rows)
    {
        m_rig.fixture.server->setReply("POST", kFundRecordsPath, FakeReply::envelope(rows));
    }

    // The second argument chooses the kind of account: false gives the stock view returned here,
    // and true, in other tests, gives the fund view. The returned view belongs to the page.
    AdjustmentStockView *openAdjustments()
    {
        auto *page = new AdjustmentPage(kAccount, false);
        show(page);
        return page->stockView();
    }

    static FluentTableView *viewOf(QWidget *page) { return page->findChild<FluentTableView *>(); }

    // Reads the display text from the model, not from the painted cells, so rows outside the
    // visible area count too. Before the reply arrives the list is empty, which lets QTRY_COMPARE
    // call this again until the rows are there.
    static QStringList column(QWidget *page, int column)
    {
        QStringList texts;
        QAbstractItemModel *model = viewOf(page)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }

    // A cell without a colour of its own gives an invalid QColor, which equals none of the theme's
    // colours.
    static QColor cellColour(QWidget *page, int row, int column)
    {
        return viewOf(page)->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    }

    // Opens the fee dialog the way a user does, through the context menu of the first row. Returns
    // null if the menu or the dialog does not appear, so callers check the result before using it.
    QDialog *openFeeDialog(AdjustmentStockView *view)
    {
        FluentTableView *table = viewOf(view);
        const QPoint at = table->visualRect(table->model()->index(0, 2)).center();
        // The event is sent straight to the viewport, as that is where a table gets its mouse
        // events. It needs the point in both viewport and screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        QMenu *menu = nullptr;
        // QTRY_VERIFY leaves the function it stands in with a plain return, which a function
        // returning a pointer does not allow. The lambda takes that return, and the null check
        // after it handles the failure.
        [&] { QTRY_VERIFY((menu = view->findChild<QMenu *>("feeMenu"))); }();
        if (!menu || menu->actions().size() != 1)
            return nullptr;
        menu->actions().first()->trigger();
        // Triggering an action from code does not close its menu as a click would, so it is closed
        // by hand.
        menu->close();
        QDialog *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = feeDialog())); }();
        return dialog;
    }

    // The dialog is a window of its own, so it is sought among the top-level widgets. It is
    // recognised by its fee field, and hidden dialogs are passed over.
    static QDialog *feeDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(widget);
            if (dialog && dialog->isVisible() && dialog->findChild<QLineEdit *>("feeField"))
                return dialog;
        }
        return nullptr;
    }

    // Clicks the buttons under the parent that bear this text. If none does, nothing happens, and
    // it is the caller's next check that fails.
    static void clickButton(QWidget *parent, const char *text)
    {
        for (QPushButton *button : parent->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String(text) || button->text() == QString::fromUtf8(text))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // The text has to match in full, and the label has to be visible along with its parents. Null
    // means there is no such label, which the tests also use to prove that a text is absent.
    static QLabel *visibleLabel(QWidget *parent, const char *text)
    {
        for (QLabel *label : parent->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == QString::fromUtf8(text))
                return label;
        }
        return nullptr;
    }

    // Tests that click the result first wait for the failure to show, so that the button is there
    // when it is looked up.
    static QPushButton *visibleButton(QWidget *parent, const char *text)
    {
        for (QPushButton *button : parent->findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text() == QString::fromUtf8(text))
                return button;
        }
        return nullptr;
    }

    // The pages are listed in the order the requests arrived, repeats included, since the server's
    // record was last cleared. This shows where a reading stopped and where a retry went on.
    QStringList pagesAsked() const
    {
        QStringList pages;
        for (const RecordedRequest &request : m_rig.fixture.server->requestsTo("GET", kTradeListPath))
            pages.append(request.queryValue("page"));
        return pages;
    }

    // One rig serves the whole class, but init() and cleanup() start and stop it for each test and
    // data row.
    PositionPageRig m_rig;
};

// Supplies the program's entry point for this class. The moc file has to be included below it
// because a class with Q_OBJECT is declared in a source file here, not in a header.
VORNIC_TEST_MAIN(StockTabPagesTest)
#include "tst_stock_tab_pages.moc"
