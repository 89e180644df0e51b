/*
 * Runs MobileFundDetailPage against a fake journal server and checks what it shows, what it asks
 * for and which pages it opens. The server starts once; init() then clears its routes, recorded
 * requests and the caches and sets default replies, which a test overrides before it opens the
 * page. open() places the page straight in a window, while openAtFirstWindowSize() pushes it as a
 * dialog, which the tests about closing, readable size and scrolling need. Loading is
 * asynchronous, so tests wait with QTRY macros before they compare. cleanup() destroys the window
 * and puts the clock back.
 */
#include "core/utils/clock.h"
#include "core/utils/journal_time.h"
#include "shared/theme/app_style.h"
#include "shared/theme/app_theme.h"
#include "shared/window/window_geometry_utils.h"
#include "features/kline/presentation/mobile/mobile_holding_kline_page.h"
#include "presentation/mobile/fund_detail/fund_day_table.h"
#include "presentation/mobile/fund_detail/fund_perf_tab.h"
#include "presentation/mobile/fund_detail/fund_poly_chart.h"
#include "presentation/mobile/fund_detail/fund_trade_panel.h"
#include "presentation/mobile/pages/mobile_fund_detail_page.h"
#include "presentation/mobile/pages/mobile_fund_position_edit_page.h"
#include "presentation/mobile/pages/mobile_fund_trade_import_page.h"
#include "presentation/mobile/pages/mobile_fund_trade_list_page.h"
#include "features/fund/presentation/trade_list/fund_trade_list_body.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/left_out_note.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "shared/widgets/transient_message_bar.h"
#include "support/client_replies.h"
#include "support/journal_server_fixture.h"
#include "support/open_dialogs.h"
#include "support/posted_work.h"
#include "support/scroll_bar_look.h"
#include "support/shown_widgets.h"
#include "support/trade_list_pages.h"
#include "support/test_main.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Requests carry the code with its suffix, while the page's header shows only 110011.
const QString fundCode = QStringLiteral("110011.OF");
const QString positionsPath = JournalServerFixture::api("/dashboard/positions");
const QString klinePath = JournalServerFixture::api("/stock/base/kline");
const QString tradesPath = JournalServerFixture::api("/stock/trade/list");
const QString portfolioPath = JournalServerFixture::api("/stock/base/fund/portfolio");
const QString firstBuyPath = JournalServerFixture::api("/dashboard/position/firstBuyTime");
constexpr qint64 accountId = 3;

QJsonArray array(const QList<QJsonObject> &rows)
{
    QJsonArray items;
    for (const QJsonObject &row : rows)
        items.append(row);
    return items;
}

// `count` NAV days up to today's date, rising by 1 % a day from 1.0.
QList<QJsonObject> navRows(int count)
{
    QList<QJsonObject> rows;
    // The days follow Clock, not the system date, so rows made while the clock is fixed on
    // yesterday end yesterday.
    const QDate last = Clock::today();
    double value = 1.0;
    for (int i = count - 1; i >= 0; --i) {
        const QDate day = last.addDays(-i);
        rows.append(QJsonObject{{"tradeDate", day.toString(QStringLiteral("yyyyMMdd")).toLongLong()}, {"close", value}});
        value *= 1.01;
    }
    return rows;
}

// A trade row as the trade list sends it: shares in thousandths, the amount in yuan.
QJsonObject fundTrade(int type, const QDate &day, double shares)
{
    return QJsonObject{{"tradeType", type},
                       {"tradeDate", day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
                       {"quantity", shares * 1000},
                       {"amount", shares},
                       {"navPrice", 1.0},
                       {"remark", ""}};
}

// Money and shares are in thousandths: a market value of 12345678 shows as 12345.68 and a quantity
// of 8000000 as 8000.00. firstBuyTime is in milliseconds since the epoch, and 0 stands for no
// first buy.
QJsonObject position(qint64 firstBuyTime, qint64 marketValue = 12345678)
{
    return QJsonObject{{"id", 807},
                       {"stockCode", fundCode},
                       {"firstBuyTime", firstBuyTime},
                       {"currentMarketValue", marketValue},
                       {"holdQuantity", 8000000},
                       {"averageCost", 1100},
                       {"floatingProfitLoss", 3444550},
                       {"todayProfitLoss", 0},
                       {"positionRatio", 12.5},
                       {"floatingProfitLossRate", 10.2}};
}

QJsonObject holding(const QString &name, const QString &code, const QJsonValue &market, double ratio, double value)
{
    QJsonObject item{{"name", name}, {"code", code}, {"ratio", ratio}, {"value", value}};
    // QJsonValue::Undefined leaves the key out altogether, which is how a test gets a holding with
    // no market.
    if (!market.isUndefined())
        item.insert("market", market);
    return item;
}

// A header cell that does not exist gives an empty string, so a comparison fails with a readable
// difference instead of a crash.
QString valueOfCell(const QWidget *page, int cell)
{
    const auto *box = page->findChild<QWidget *>(QStringLiteral("headerCell%1").arg(cell));
    return box ? box->findChild<QLabel *>(QStringLiteral("headerValue"))->text() : QString();
}

// Clicks the header's hold-days cell once a click can reach it: the cells are made anew with each load, then
// shown and laid out on later turns of the event loop.
void clickHoldDays(const QWidget *page)
{
    QWidget *cell = nullptr;
    // The cell is looked up again on each try, since a pointer from an earlier try may belong to a
    // cell that a load has replaced. On a timeout the macro records the failure and returns from
    // this helper, so no click is sent.
    QTRY_VERIFY(ShownWidgets::underTheMouse(cell = page->findChild<QWidget *>(QStringLiteral("headerCell11"))));
    QTest::mouseClick(cell, Qt::LeftButton);
}

// The page of class `className` shown in an open dialog.
QWidget *shownPage(const QString &className)
{
    // The class is compared by its exact name, so a subclass does not match. Requiring an
    // OverlayDialog as the window leaves out a page that is embedded elsewhere.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->isVisible() && QLatin1String(widget->metaObject()->className()) == className
            && qobject_cast<OverlayDialog *>(widget->window()))
            return widget;
    }
    return nullptr;
}

// Does nothing for content outside an OverlayDialog, such as the page that open() puts straight
// into a plain window. pop() is called without a value, as when the user simply closes the page.
void closeDialogOf(QWidget *content)
{
    if (auto *dialog = qobject_cast<OverlayDialog *>(content->window()))
        dialog->pop();
}

// Whether the whole of `widget` is drawn inside `view`: no ancestor on the way clips any of it.
bool drawnWhole(const QWidget *widget, const QWidget *view)
{
    QRect shown = widget->rect();
    for (const QWidget *inner = widget; inner != view; inner = inner->parentWidget()) {
        // Reaching a top-level widget means that `view` is not an ancestor at all, so the answer
        // is no.
        if (!inner->parentWidget())
            return false;
        // The rectangle is moved into the parent's coordinates and cut to the parent's bounds at
        // each step. A row 40 high at y 580 in a parent 600 high keeps 20, so its size no longer
        // matches at the end.
        shown = shown.translated(inner->pos()) & inner->parentWidget()->rect();
    }
    return shown.size() == widget->size();
}

// Ten buys from 25 to 34 days back: just as many as the trade panel lists, which also makes the
// page tall enough to scroll.
QList<QJsonObject> tenFundTrades()
{
    QList<QJsonObject> trades;
    for (int i = 0; i < 10; ++i)
        trades.append(fundTrade(1, Clock::today().addDays(-25 - i), 100 + i));
    return trades;
}

} // namespace

class TestMobileFundDetailPage : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the test functions, as none of them can work without the
    // server.
    void initTestCase() { QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString())); }

    void init()
    {
        server().clearRoutes();
        server().clearRequests();
        // NAV rows are kept for the day, so a copy left by an earlier test would keep the page
        // from asking the server.
        await(StorageUtils::clearAllCaches());
        // Another fund comes first in the list, so the page has to find its position by code;
        // taking the first entry would give id 808. The first buy lies 20 days back, which is the
        // hold-days figure the header test expects.
        server().setReply("POST", positionsPath,
                          FakeReply::envelope(array({QJsonObject{{"stockCode", "161725"}, {"id", 808}},
                                                     position(Clock::nowMsecs() - 20 * 86400000LL)})));
        server().setReply("GET", klinePath, FakeReply::envelope(array(navRows(30))));
        server().setReply("GET", tradesPath, FakeReply::envelope(QJsonArray()));
        server().setReply("GET", portfolioPath, FakeReply::envelope(QJsonObject{{"list", QJsonArray()}}));
        server().setReply("POST", firstBuyPath, FakeReply::envelope(QJsonValue::Null));
    }

    void cleanup()
    {
        // The page goes with its window, before the next test changes the server's replies.
        m_window.reset();
        // Undoes a fixed clock even when a test stopped at a failed check before its own reset.
        Clock::reset();
    }

    void showsTheHeaderFromEveryPageOfTrades()
    {
        QList<QJsonObject> trades;
        for (int i = 0; i < 550; ++i)
            trades.append(fundTrade(1, Clock::today().addDays(-i % 25), 100));
        // The queued replies are used in turn: a full page of 500 makes the page ask again, and
        // the 50 of the second one end the reading.
        server().enqueueReply("GET", tradesPath, FakeReply::envelope(array(trades.mid(0, 500))));
        server().enqueueReply("GET", tradesPath, FakeReply::envelope(array(trades.mid(500))));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());

        QCOMPARE(page->data().trades.size(), 550);
        QCOMPARE(page->data().nav.size(), 30);
        QCOMPARE(page->data().position->value("id").toInt(), 807);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("fundDetailCode"))->text(), QStringLiteral("110011"));
        QCOMPARE(valueOfCell(page, 3), QStringLiteral("12345.68"));
        QCOMPARE(valueOfCell(page, 4), QStringLiteral("8000.00"));
        QCOMPARE(valueOfCell(page, 9), QStringLiteral("--"));
        // Cell 10 is the last day's change in NAV, 1 % by the way navRows builds its closes.
        QCOMPARE(valueOfCell(page, 10), QStringLiteral("+1.00%"));
        QCOMPARE(valueOfCell(page, 11), QStringLiteral("20"));
        const RecordedRequest kline = server().requestsTo("GET", klinePath).first();
        QCOMPARE(kline.queryValue("limit"), QStringLiteral("1500"));
        QCOMPARE(kline.queryValue("stockCode"), fundCode);
        QCOMPARE(server().requestsTo("GET", tradesPath).last().queryValue("stockCode"), fundCode);
        // All 550 trades are kept in the data, while the panel lists no more than ten.
        QCOMPARE(page->findChild<FundTradePanel *>()->shownTexts().size(), 10);
    }

    void tradePagesThatOverlapOrComeAgain_data()
    {
        QTest::addColumn<TradeListPages::Rule>("rule");
        QTest::addColumn<int>("trades");
        QTest::addColumn<bool>("allRead");
        QTest::newRow("a trade added before each later page") << TradeListPages::addedWhileRead(2570) << 2570 << true;
        // Two pages of 500 coming in turn hold 1000 different trades. The reading has to stop
        // although the server never reaches a last page, and the note then says how many were
        // read.
        QTest::newRow("two pages in turn for ever") << TradeListPages::alternates() << 1000 << false;
    }

    // The figures and the latest trades count each trade once; a read that stopped before the server's last
    // page says so above them.
    void tradePagesThatOverlapOrComeAgain()
    {
        QFETCH(TradeListPages::Rule, rule);
        QFETCH(int, trades);
        QFETCH(bool, allRead);
        server().setHandler("GET", tradesPath, TradeListPages::handler(rule));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(page->isVisible() && !page->isLoading());

        // Comparing the number of distinct ids with the number of trades shows that no trade was
        // kept twice, which the total alone would not prove.
        QSet<qint64> ids;
        for (const QJsonObject &trade : page->data().trades)
            ids.insert(trade.value("id").toInteger());
        QCOMPARE(page->data().trades.size(), trades);
        QCOMPARE(ids.size(), trades);
        QCOMPARE(shownText(page, QStringLiteral("unreadTradesNote")),
                 allRead ? QString() : QStringLiteral("仅读取到 %1 条交易记录，服务器上还有更多记录未能读取").arg(trades));
    }

    // A page closed by its "×" while its trades are read asks no further page of them, whenever the page
    // under way answers.
    void closingThePageStopsTheReadingOfItsTrades()
    {
        // The second page's answer is held back, so the close button can be clicked while a read
        // is certainly under way.
        server().setHandler("GET", tradesPath, TradeListPages::handler(TradeListPages::honest(4000), 2));
        // Counts the requests made from its creation on, so it has to exist before the page opens.
        ClientReplies replies;
        MobileFundDetailPage *page = openAtFirstWindowSize(QSize(1920, 1080));
        // A QPointer turns null when the page is deleted; the plain pointer must not be used after
        // the close.
        const QPointer<QWidget> shown = page;
        QTRY_COMPARE(server().heldCount(), 1);

        QToolButton *close = nullptr;
        QTRY_VERIFY(ShownWidgets::underTheMouse(close = page->findChild<QToolButton *>("fundDetailClose")));
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY2(!shown, "the closed page goes");
        // The held answer goes out after the page is gone, the moment at which a reading still
        // running would ask for page three.
        server().releaseHeld();

        QTRY_COMPARE(replies.underWayTo("GET", tradesPath), 0);
        QVERIFY(PostedWork::run());
        // The first page and the held second one. With 500 to a page, reading all 4000 would take
        // eight requests.
        QCOMPARE(replies.madeTo("GET", tradesPath), 2);
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 2);
    }

    void aSecondOpeningTheSameDayAsksForNoNav()
    {
        MobileFundDetailPage *first = open();
        QTRY_VERIFY(!first->isLoading());
        server().clearRequests();
        // open() replaces the window, which destroys the first page, so `first` is not to be used
        // from here on.
        MobileFundDetailPage *again = open();
        QTRY_VERIFY(!again->isLoading());
        QCOMPARE(again->data().nav.size(), 30);
        QVERIFY(server().requestsTo("GET", klinePath).isEmpty());
    }

    void navComesFromTheCacheOfAnyDayWhenTheServerFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("serverRows");
        QTest::addColumn<int>("shownRows");
        QTest::newRow("server down: yesterday's copy") << 500 << 0 << 12;
        QTest::newRow("server empty: yesterday's copy") << 200 << 0 << 12;
        QTest::newRow("server answers: its rows") << 200 << 30 << 30;
    }

    void navComesFromTheCacheOfAnyDayWhenTheServerFails()
    {
        QFETCH(int, status);
        QFETCH(int, serverRows);
        QFETCH(int, shownRows);
        // The copy is saved under yesterday's date. Once the clock is back, it is too old to spare
        // the request and serves only when the server gives no rows.
        Clock::setFixed(QDateTime(Clock::today().addDays(-1), QTime(10, 0)));
        await(StorageUtils::saveFundKLineData(fundCode, navRows(12)));
        Clock::reset();
        server().setReply("GET", klinePath,
                          FakeReply::envelope(array(navRows(serverRows))).withStatus(status));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->data().nav.size(), shownRows);
        // Falling back on the old copy must not save it as today's, or later openings that day
        // would not ask the server again. Only the row in which the server answers leaves a copy
        // for today.
        QCOMPARE(StorageUtils::getFundKLineData(fundCode).has_value(), serverRows > 0);
    }

    // An older load that ends after a newer one never brings its data back.
    void onlyTheNewestLoadSetsTheData()
    {
        QJsonObject old = position(0, 1000);
        // The first load takes the held reply with 1000, the second the one with 2000. The shown
        // value, 1.00 or 2.00, then tells which load was used last.
        server().enqueueReply("POST", positionsPath, FakeReply::envelope(array({old})).heldBack());
        server().enqueueReply("POST", positionsPath, FakeReply::envelope(array({position(0, 2000)})));
        MobileFundDetailPage *page = open();
        QTRY_COMPARE(server().heldCount(), 1);
        // Closing the import page makes the detail page load again, which is how a second load
        // starts while the first still waits.
        page->findChild<QToolButton *>(QStringLiteral("addTradeButton"))->click();
        MobileFundTradeImportPage *import = nullptr;
        QTRY_VERIFY((import = OpenDialogs::find<MobileFundTradeImportPage>()));
        closeDialogOf(import);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(valueOfCell(page, 3), QStringLiteral("2.00"));
        // The older answer goes out now and is dropped.
        server().releaseHeld();
        // Both answers must have left the server before the value is read again; otherwise the
        // check could pass before the older one arrives.
        QTRY_COMPARE(server().answeredTo("POST", positionsPath).size(), 2);
        QCOMPARE(valueOfCell(page, 3), QStringLiteral("2.00"));
        QCOMPARE(page->data().position->value("currentMarketValue").toInt(), 2000);
    }

    // What the page could not read is never shown as empty figures or "暂无交易记录": the page says why in
    // their place, and "重试" reads everything again.
    void aFailedLoadSaysSoAndRetries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        // A success status with a body that is not JSON: the status alone does not tell the page
        // that the load failed.
        const FakeReply unreadable = FakeReply::raw(200, "<html>busy</html>", "text/html");
        QTest::newRow("positions") << positionsPath << unreadable << QStringLiteral("加载失败: 服务器返回异常");
        // A refusal by the server is no account without the fund: never the header of no holding.
        QTest::newRow("positions refused with a status")
            << positionsPath << FakeReply::raw(500) << QStringLiteral("加载失败: Exception: 获取持仓失败: 500");
        QTest::newRow("positions refused with a code")
            << positionsPath << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"))
            << QStringLiteral("加载失败: Exception: 获取持仓失败: 服务繁忙");
        QTest::newRow("trades") << tradesPath << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("无权限"))
                                << QStringLiteral("加载失败: Exception: 获取交易记录失败: 无权限");
        // init() has emptied the caches, so there is no older copy to fall back on and the failure
        // has to show.
        QTest::newRow("NAV, none kept") << klinePath << unreadable << QStringLiteral("加载失败: 服务器返回异常");
    }

    void aFailedLoadSaysSoAndRetries()
    {
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        server().setReply("GET", tradesPath, FakeReply::envelope(array(tenFundTrades())));
        // The failing reply is queued once and used up by the first load. The retry then gets the
        // ordinary replies set before, so no route has to be changed between the two.
        server().enqueueReply(path == positionsPath ? "POST" : "GET", path, reply);
        MobileFundDetailPage *page = open();

        QTRY_COMPARE(shownText(page, QStringLiteral("errorMessage")), shown);
        QVERIFY(!page->findChild<FundTradePanel *>()->isVisible());
        const QWidget *cell = page->findChild<QWidget *>(QStringLiteral("headerCell3"));
        // Before a first good load the cell may be missing or just hidden; both keep empty figures
        // off the page.
        QVERIFY(!cell || !cell->isVisible());
        auto *retry = page->findChild<QPushButton *>(QStringLiteral("retryButton"));
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("重试"));

        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(!page->isLoading());
        QTRY_COMPARE(valueOfCell(page, 3), QStringLiteral("12345.68"));
        QCOMPARE(page->findChild<FundTradePanel *>()->shownTexts().size(), 10);
        QVERIFY(page->findChild<FundTradePanel *>()->isVisible());
        QCOMPARE(page->data().nav.size(), 30);
    }

    void thePanelListsTheTenNewestOfAFilter()
    {
        const QDate today = Clock::today();
        QList<QJsonObject> trades;
        // Twelve trades in no order of date: buys 3 to 10 days back, then four of other types. The
        // ten newest leave out the buy of ten days ago and the redemption of forty days ago.
        for (int i = 0; i < 8; ++i)
            trades.append(fundTrade(1, today.addDays(-i - 3), 10 + i));
        trades.append(fundTrade(2, today.addDays(-1), 5));
        trades.append(fundTrade(5, today.addDays(-2), 7));
        trades.append(fundTrade(6, today, 1));
        trades.append(fundTrade(2, today.addDays(-40), 3));
        server().setReply("GET", tradesPath, FakeReply::envelope(array(trades)));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        auto *panel = page->findChild<FundTradePanel *>();
        const QStringList all = panel->shownTexts();
        QCOMPARE(all.size(), 10);
        QCOMPARE(all.first(), QStringLiteral("红利再投 %1 1.00份").arg(today.toString(Qt::ISODate)));
        QCOMPARE(all.at(1), QStringLiteral("赎回 %1 5.00份").arg(today.addDays(-1).toString(Qt::ISODate)));
        QCOMPARE(all.at(2), QStringLiteral("现金分红 %1 7.00元").arg(today.addDays(-2).toString(Qt::ISODate)));

        const auto chip = [panel](int filter) {
            panel->findChild<QPushButton *>(QStringLiteral("tradePanelChip%1").arg(filter))->click();
            return panel->shownTexts();
        };
        // All eight buys appear, and chip 2 finds the redemption of forty days ago, so the filter
        // is applied to the whole history before the list is cut to ten.
        QCOMPARE(chip(1).size(), 8);
        QCOMPARE(chip(2).size(), 2);
        QCOMPARE(chip(3), QStringList{"暂无交易记录"});
        QCOMPARE(chip(4), QStringList{"暂无交易记录"});
        panel->findChild<QPushButton *>(QStringLiteral("tradePanelTab1"))->click();
        QCOMPARE(panel->shownTexts(), QStringList{"暂无进行中的交易"});
    }

    void holdingsAreRankedWithTheirMarketRatioAndValue()
    {
        server().setReply("GET", portfolioPath,
                          FakeReply::envelope(QJsonObject{
                              {"list", QJsonArray{holding("腾讯控股", "00700", "HK", 8, 1234.56),
                                                  holding("苹果", "AAPL", "US", 4, 12.3456),
                                                  holding("小写", "00001", "hk", 0, 0), 17,
                                                  holding("无市场", "", QJsonValue::Undefined, 2, 999)}}}));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("holdingsRows")));
        const auto texts = [page](const QString &name) {
            QStringList found;
            for (const QLabel *label : page->findChildren<QLabel *>(name))
                found.append(label->text());
            return found;
        };
        // The number 17 is skipped. Market names are matched by exact case, so "hk" reads as A股,
        // the same as a missing market.
        QCOMPARE(texts("holdingCode"), (QStringList{"00700 · 港股", "AAPL · 美股", "00001 · A股", " · A股"}));
        QCOMPARE(texts("holdingRatio"), (QStringList{"8.00%", "4.00%", "-", "2.00%"}));
        // Values from 1000 up lose their decimals (1234.56 gives 1235), smaller ones keep two
        // (12.3456 gives 12.35), and 0 shows as a dash.
        QCOMPARE(texts("holdingValue"), (QStringList{"1235", "12.35", "-", "999.00"}));
        QList<double> fills;
        for (const QWidget *bar : page->findChildren<QWidget *>(QStringLiteral("holdingBar")))
            fills.append(bar->property("fill").toDouble());
        // Each bar is filled in proportion to the largest ratio, 8: 4 fills half, 2 a quarter and
        // 0 nothing.
        QCOMPARE(fills, (QList<double>{1.0, 0.5, 0.0, 0.25}));

        // The holding without a code is clicked first. The title checked below belongs to row 0,
        // so the chart found is not one opened for that holding.
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("holdingRow3")), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("holdingRow0")), Qt::LeftButton);
        MobileHoldingKLinePage *chart = nullptr;
        QTRY_VERIFY((chart = OpenDialogs::find<MobileHoldingKLinePage>()));
        QCOMPARE(chart->findChild<QLabel *>(QStringLiteral("holdingKLineMarket"))->text(), QStringLiteral("HK 00700"));
        closeDialogOf(chart);
    }

    // A report the server sent with thousands of holdings: rows for the first ones and a line saying how
    // many more there are.
    void manyHoldingsShowTheFirst()
    {
        QJsonArray holdings;
        for (int i = 0; i < 500; ++i)
            holdings.append(holding(QStringLiteral("持仓股%1").arg(i), QString::number(600000 + i), "A", 1, 1));
        server().setReply("GET", portfolioPath, FakeReply::envelope(QJsonObject{{"list", holdings}}));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("holdingsRows")));
        // 500 holdings less the 300 named in the note leave 200 rows, which is the value
        // LeftOutNote::maxItems must have for both checks to hold.
        QCOMPARE(page->findChildren<QLabel *>(QStringLiteral("holdingCode")).size(), int(LeftOutNote::maxItems));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("leftOutNote"))->text(),
                 QStringLiteral("另有 300 只持仓股未显示"));
    }

    // Names and messages of the server: drawn as they are, never as markup.
    void holdingNamesAndFailuresAreShownAsTheyAre()
    {
        server().setReply("GET", portfolioPath,
                          FakeReply::envelope(QJsonObject{{"list", QJsonArray{holding("<b>腾讯控股</b>", "00700", "HK", 8, 1)}}}));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("holdingsRows")));
        QVERIFY(!ShownWidgets::labelsShowing(page, "<b>腾讯控股</b>").isEmpty());
        // A QLabel in its default text format guesses whether a string is rich text, so a name
        // with tags would lose them and turn bold. The check is on what is drawn, not only on
        // text().
        QCOMPARE(ShownWidgets::markupDrawn(page, "<b>腾讯控股</b>"), QStringList());

        server().setReply("GET", portfolioPath, FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("<i>暂不可用</i>")));
        MobileFundDetailPage *failed = open();
        QTRY_VERIFY(shownText(failed, QStringLiteral("errorMessage")).contains("<i>暂不可用</i>"));
        QCOMPARE(ShownWidgets::markupDrawn(failed, "<i>暂不可用</i>"), QStringList());
    }

    void aHoldingsFailureOffersARetry()
    {
        server().setReply("GET", portfolioPath, FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("暂不可用")));
        MobileFundDetailPage *page = open();
        QTRY_COMPARE(shownText(page, QStringLiteral("errorMessage")),
                     QStringLiteral("持仓股获取失败\nException: 获取基金持仓失败: 暂不可用"));
        // The reply set above stays in force until it is replaced, so the retry would fail again
        // without this line.
        server().setReply("GET", portfolioPath, FakeReply::envelope(QJsonObject{{"list", QJsonArray()}}));
        auto *retry = page->findChild<QPushButton *>(QStringLiteral("retryButton"));
        QVERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("点击重试"));
        retry->click();
        QTRY_COMPARE(shownText(page, QStringLiteral("holdingsEmptyText")),
                     QStringLiteral("暂无持仓股数据\n（季度披露，可能延迟）"));
        QCOMPARE(shownText(page, QStringLiteral("errorMessage")), QString());
    }

    void holdDaysWithoutAPositionCannotBeChanged()
    {
        // With no position there is no id to send with a changed date, so the page has to refuse
        // before it opens the calendar.
        server().setReply("POST", positionsPath, FakeReply::envelope(QJsonArray()));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        clickHoldDays(page);
        QCOMPARE(message(page), QStringLiteral("暂无持仓记录，无法修改买入时间"));
        QVERIFY(!OpenDialogs::find<QCalendarWidget>());
    }

    void theFirstBuyTimeIsChangedToTheChosenMidnight_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QDate>("shown");
        // How far before today the chosen day lies. It must differ from the day the calendar opens
        // on, because confirming the same day sends nothing.
        QTest::addColumn<int>("daysBack");
        const QDate today = Clock::today();
        const qint64 future = QDateTime(today.addDays(30), QTime(9, 30)).toMSecsSinceEpoch();
        QTest::newRow("a future first buy opens on today") << future << today << 2;
        QTest::newRow("no first buy opens on today") << qint64(0) << today << 1;
        // Not moved to 2000-01-01, where a picker that began in 2000 put it.
        const qint64 nineties = QDateTime(QDate(1999, 6, 1), QTime(9, 30)).toMSecsSinceEpoch();
        QTest::newRow("a first buy of 1999 opens on its day") << nineties << QDate(1999, 6, 1) << 3;
    }

    void theFirstBuyTimeIsChangedToTheChosenMidnight()
    {
        QFETCH(qint64, stored);
        QFETCH(QDate, shown);
        QFETCH(int, daysBack);
        server().setReply("POST", positionsPath, FakeReply::envelope(array({position(stored)})));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        clickHoldDays(page);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = OpenDialogs::find<QCalendarWidget>(QStringLiteral("firstBuyTimePicker"))));
        QCOMPARE(calendar->selectedDate(), shown);
        QCOMPARE(calendar->maximumDate(), Clock::today());
        QCOMPARE(calendar->minimumDate(), QDate(1990, 1, 1));
        const QDate chosen = Clock::today().addDays(-daysBack);
        calendar->setSelectedDate(chosen);
        // Taken before the click, so that the reload after a successful change can be told apart
        // from the loads already made.
        const int loads = int(server().requestsTo("POST", positionsPath).size());
        OpenDialogs::buttonBeside(calendar, QStringLiteral("确定"))->click();

        QTRY_COMPARE(server().requestsTo("POST", firstBuyPath).size(), 1);
        const RecordedRequest sent = server().requestsTo("POST", firstBuyPath).first();
        QCOMPARE(sent.queryValue("positionId"), QStringLiteral("807"));
        // The chosen day goes out as the milliseconds of its local midnight, without the time of
        // day of the old first buy.
        QCOMPARE(sent.queryValue("firstBuyTime").toLongLong(), QDateTime(chosen, QTime(0, 0)).toMSecsSinceEpoch());
        QTRY_COMPARE(message(page), QStringLiteral("买入时间已更新"));
        QTRY_COMPARE(int(server().requestsTo("POST", positionsPath).size()), loads + 1);
    }

    // "确定" on the day the first buy holds keeps it, its time of day included: nothing is sent and the hold
    // days stay, where the day's midnight would have counted other hold days.
    void aFirstBuyConfirmedOnItsOwnDayIsKept_data()
    {
        QTest::addColumn<QDateTime>("stored");
        QTest::newRow("1999-12-16 12:16") << JournalTime::of(QDate(1999, 12, 16), QTime(12, 16));
        QTest::newRow("five days ago at 09:30") << JournalTime::of(Clock::today().addDays(-5), QTime(9, 30));
    }

    void aFirstBuyConfirmedOnItsOwnDayIsKept()
    {
        QFETCH(QDateTime, stored);
        server().setReply("POST", positionsPath, FakeReply::envelope(array({position(stored.toMSecsSinceEpoch())})));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        const QString holdDays = valueOfCell(page, 11);
        // Created after the load and just before the click, so it counts only what confirming the
        // date causes.
        const ClientReplies replies;
        clickHoldDays(page);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = OpenDialogs::find<QCalendarWidget>(QStringLiteral("firstBuyTimePicker"))));
        QCOMPARE(calendar->selectedDate(), stored.date());
        OpenDialogs::buttonBeside(calendar, QStringLiteral("确定"))->click();
        // Waiting for the dialog to go and then for posted work gives a wrongly sent request time
        // to appear before the count is compared with 0.
        QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>(QStringLiteral("firstBuyTimePicker")));

        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", firstBuyPath), 0);
        QCOMPARE(valueOfCell(page, 11), holdDays);
        QCOMPARE(message(page), QString());
    }

    void aFailedFirstBuyChangeSaysWhy()
    {
        server().setReply("POST", firstBuyPath, FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("持仓不存在")));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        clickHoldDays(page);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = OpenDialogs::find<QCalendarWidget>(QStringLiteral("firstBuyTimePicker"))));
        // The chosen day has to differ from the stored first buy, or no request would go out and
        // there would be no failure to show.
        calendar->setSelectedDate(QDate(2024, 6, 3));
        OpenDialogs::buttonBeside(calendar, QStringLiteral("确定"))->click();
        QTRY_COMPARE(message(page), QStringLiteral("更新失败：Exception: 修改持有天数失败: 持仓不存在"));
    }

    void pressingTheChartShowsACrosshairAndHoldsTheTabs()
    {
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        auto *tabs = page->findChild<QTabBar *>(QStringLiteral("fundDetailTabs"));
        tabs->setCurrentIndex(1);
        auto *chart = page->findChild<FundPolyChart *>(QStringLiteral("perfChart"));
        QTRY_VERIFY(chart->isVisible());
        const int count = int(chart->painter().inputs().values.size());
        QCOMPARE(count, 30);

        // A press near the right edge picks the last of the 30 values, index 29. The page and the
        // painter each keep the index, so both are checked.
        QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(chart->width() - 6, 100));
        QCOMPARE(page->crossIndex(), count - 1);
        QCOMPARE(chart->painter().inputs().crossIndex, count - 1);
        // While the chart is held the tabs are disabled, so a drag across it cannot switch to
        // another tab.
        QVERIFY(!tabs->isEnabled());
        // The event is built by hand with the left button held, which makes it a drag. Moving to x
        // = 42 picks the first value.
        QMouseEvent move(QEvent::MouseMove, QPointF(42, 100), chart->mapToGlobal(QPointF(42, 100)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        QCOMPARE(page->crossIndex(), 0);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, QPoint(42, 100));
        QCOMPARE(page->crossIndex(), -1);
        QVERIFY(tabs->isEnabled());

        QTest::mousePress(chart, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(page->crossIndex() >= 0);
        // The range changes while the button is still down. The crosshair has to go and the tabs
        // have to come back without a release, since an index from the old range need not fit the
        // new one.
        page->findChild<FundPerfTab *>()->findChild<QPushButton *>(QStringLiteral("rangeChip30"))->click();
        QCOMPARE(page->crossIndex(), -1);
        QCOMPARE(chart->painter().inputs().crossIndex, -1);
        QVERIFY(tabs->isEnabled());
        QCOMPARE(page->findChild<FundDayTable *>(QStringLiteral("navTable"))->rows().size(), 30);
    }

    void theProfitTabCountsFromTheFirstTrade()
    {
        server().setReply("GET", tradesPath,
                          FakeReply::envelope(array({fundTrade(1, Clock::today().addDays(-9), 100)})));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        const auto *table = page->findChild<FundDayTable *>(QStringLiteral("profitTable"));
        // Both ends count: the trade day nine days back and today make ten rows, and the last row
        // is the oldest.
        QCOMPARE(table->rows().size(), 10);
        // The trade day's own change counts: 100 shares × (1.01^20 − 1.01^19).
        QCOMPARE(table->rows().last().at(1).text, QStringLiteral("+1.208"));
        QCOMPARE(table->rows().last().at(0).text, Clock::today().addDays(-9).toString(Qt::ISODate));
        QCOMPARE(page->findChild<FundPolyChart *>(QStringLiteral("profitChart"))->painter().performanceMode(), false);
    }

    void eachPageItOpensBringsItBackReloaded_data()
    {
        QTest::addColumn<QString>("screen");
        // The edit page loads the account's positions itself once.
        QTest::addColumn<int>("ownLoads");
        QTest::newRow("修改持仓") << "MobileFundPositionEditPage" << 1;
        QTest::newRow("添加交易记录") << "MobileFundTradeImportPage" << 0;
    }

    void eachPageItOpensBringsItBackReloaded()
    {
        QFETCH(QString, screen);
        QFETCH(int, ownLoads);
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        // The row's name decides which button is clicked, so renaming a row here means renaming it
        // in the data as well.
        if (tag == QStringLiteral("修改持仓"))
            page->findChild<QToolButton *>(QStringLiteral("editPositionButton"))->click();
        else
            page->findChild<QToolButton *>(QStringLiteral("addTradeButton"))->click();
        QWidget *opened = nullptr;
        QTRY_VERIFY((opened = shownPage(screen)));
        // Waits for the opened page's own load too, so that it is not mistaken for the reload
        // counted after the requests are cleared.
        QTRY_COMPARE(server().requestsTo("POST", positionsPath).size(), 1 + ownLoads);
        server().clearRequests();
        closeDialogOf(opened);
        // Closing without any result is enough to bring a reload for these two pages, unlike the
        // whole trade list.
        QTRY_COMPARE(server().requestsTo("POST", positionsPath).size(), 1);
        QTRY_VERIFY(!page->isLoading());
    }

    // The whole list reads the history for itself: closing it reads nothing again, and the page keeps the
    // history it read. Trades imported from the list bring the page back read anew.
    void closingTheWholeListKeepsWhatThePageRead()
    {
        // 1200 trades are read as pages of 500, 500 and 200, so three requests belong to the
        // detail page and the next three to the list.
        server().setHandler("GET", tradesPath, TradeListPages::handler(TradeListPages::honest(1200)));
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->data().trades.size(), 1200);
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 3);
        // The link's signal is emitted directly, which spares the test from finding where the link
        // is drawn inside the label.
        emit page->findChild<QLabel *>(QStringLiteral("tradePanelAll"))->linkActivated(QStringLiteral("#"));
        QWidget *list = nullptr;
        QTRY_VERIFY((list = shownPage(QStringLiteral("MobileFundTradeListPage"))));
        QTRY_COMPARE(server().requestsTo("GET", tradesPath).size(), 6);
        QTRY_VERIFY(!list->findChild<FundTradeListBody *>()->isLoading());
        // Starts counting once the list has finished reading, so that an empty list of requests
        // means closing it caused none.
        const ClientReplies replies;

        closeDialogOf(list);
        QTRY_VERIFY(!shownPage(QStringLiteral("MobileFundTradeListPage")));
        QVERIFY(PostedWork::run());

        QCOMPARE(replies.requests(), QStringList());
        QVERIFY(!page->isLoading());
        QCOMPARE(page->data().trades.size(), 1200);

        emit page->findChild<QLabel *>(QStringLiteral("tradePanelAll"))->linkActivated(QStringLiteral("#"));
        QTRY_VERIFY((list = shownPage(QStringLiteral("MobileFundTradeListPage"))));
        list->findChild<QPushButton *>(QStringLiteral("addTradeButton"))->click();
        QWidget *import = nullptr;
        QTRY_VERIFY((import = shownPage(QStringLiteral("MobileFundTradeImportPage"))));
        // Popping with true tells the list that trades were imported. Only then does closing the
        // list make the detail page load again.
        Navigator::of(import)->pop(true);
        QTRY_VERIFY(!shownPage(QStringLiteral("MobileFundTradeImportPage")));
        // Counted after the import page has gone and before the list closes, so the one further
        // load comes from closing the list.
        const qsizetype positionLoads = server().requestsTo("POST", positionsPath).size();
        closeDialogOf(list);
        QTRY_COMPARE(server().requestsTo("POST", positionsPath).size(), positionLoads + 1);
        QTRY_VERIFY(!page->isLoading());
    }

    // The trade list it opens names the account the page was opened for.
    void theTradeListNamesTheAccount()
    {
        MobileFundDetailPage *page = open();
        QTRY_VERIFY(!page->isLoading());
        emit page->findChild<QLabel *>(QStringLiteral("tradePanelAll"))->linkActivated(QStringLiteral("#"));
        QWidget *list = nullptr;
        QTRY_VERIFY((list = shownPage(QStringLiteral("MobileFundTradeListPage"))));
        QCOMPARE(list->findChild<QLabel *>(QStringLiteral("appBarTitle"))->text(), QStringLiteral("天天基金-交易记录"));
        closeDialogOf(list);
    }

    // Opened from the holdings tab as the program opens it, in a window of the program's first size on a
    // 1280 × 720 or 1366 × 768 screen: the chosen tab's table or chart has its whole height on a page
    // that scrolls as one, with no scroll area of the tab's own clipping it to a strip.
    void theChosenTabIsReadableAtTheFirstWindowSize_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("parts");
        const QStringList holdings{"holdingsRows"};
        const QStringList performance{"perfChart", "navTable"};
        const QStringList profit{"profitChart", "profitTable"};
        for (const QSize screen : {QSize(1280, 720), QSize(1366, 768)}) {
            const QString size = QStringLiteral("%1x%2 ").arg(screen.width()).arg(screen.height());
            QTest::newRow(qPrintable(size + "基金持仓")) << screen << 0 << holdings;
            QTest::newRow(qPrintable(size + "业绩走势")) << screen << 1 << performance;
            QTest::newRow(qPrintable(size + "我的收益")) << screen << 2 << profit;
        }
    }

    void theChosenTabIsReadableAtTheFirstWindowSize()
    {
        QFETCH(QSize, screen);
        QFETCH(int, tab);
        QFETCH(QStringList, parts);
        QList<QJsonObject> holdings;
        for (int i = 0; i < 10; ++i)
            holdings.append(holding(QStringLiteral("持仓股%1").arg(i), QStringLiteral("60000%1").arg(i), "A",
                                    10 - i, 500));
        server().setReply("GET", portfolioPath, FakeReply::envelope(QJsonObject{{"list", array(holdings)}}));
        server().setReply("GET", tradesPath,
                          FakeReply::envelope(array({fundTrade(1, Clock::today().addDays(-25), 100)})));
        m_window = std::make_unique<QWidget>();
        m_window->resize(WindowGeometryUtils::firstSize(QRect(QPoint(0, 0), screen), QSize(800, 600)));
        m_window->show();
        auto *page = new MobileFundDetailPage(accountId, QStringLiteral("天天基金"), fundCode, QStringLiteral("易方达中小盘混合"));
        // The task is kept because it becomes ready when the dialog closes, which the last line of
        // the test checks.
        QCoro::Task<QVariant> shown = pushPageOrDialog(m_window.get(), page);
        QTRY_VERIFY(page->isVisible() && !page->isLoading());
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("holdingsRows")));

        page->findChild<QTabBar *>(QStringLiteral("fundDetailTabs"))->setCurrentIndex(tab);

        for (const QString &name : parts) {
            QWidget *part = page->findChild<QWidget *>(name);
            QTRY_VERIFY(part && part->isVisible());
            QList<QScrollArea *> scrollAreas;
            // Walks from the part up to the page and collects the scroll areas on the way. A
            // second one would mean that the tab scrolls within the page's own scrolling.
            for (QWidget *outer = part->parentWidget(); outer && outer != page;
                 outer = outer->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(outer))
                    scrollAreas.append(area);
            }
            // One scroll area, the page's, with room for the tallest chart card (a legend over a
            // 210 px chart).
            QCOMPARE(scrollAreas.size(), 1);
            QScrollArea *scroll = scrollAreas.first();
            QVERIFY2(scroll->viewport()->height() >= 300,
                     qPrintable(QString::number(scroll->viewport()->height())));
            // The part must get the height it asks for, or its minimum where that is larger;
            // anything less would mean the layout squeezed it.
            QTRY_COMPARE(part->height(), std::max(part->sizeHint().height(), part->minimumHeight()));
            // A part taller than the viewport cannot be seen whole at once, so only those that fit
            // are scrolled to and checked for being inside it.
            if (part->height() <= scroll->viewport()->height()) {
                scroll->ensureWidgetVisible(part, 0, 0);
                const QRect seen(part->mapTo(scroll->viewport(), QPoint(0, 0)), part->size());
                QVERIFY(scroll->viewport()->rect().contains(seen));
            }
        }
        closeDialogOf(page);
        QTRY_VERIFY(shown.isReady());
    }

    // At the program's first window size on a 1280 × 720 screen "交易记录" shows as many rows as the window
    // has room for, each at its whole height, on the page that scrolls as one: no strip of two rows with a
    // scroll bar of its own.
    void theTradeRecordsShowAsManyRowsAsFit()
    {
        server().setReply("GET", tradesPath, FakeReply::envelope(array(tenFundTrades())));
        MobileFundDetailPage *page = openAtFirstWindowSize(QSize(1280, 720));
        QTRY_VERIFY(page->isVisible() && !page->isLoading());
        QList<QWidget *> rows;
        QTRY_COMPARE((rows = page->findChildren<QWidget *>(QStringLiteral("tradePanelRow"))).size(), 10);
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("fundDetailScroll"));
        for (const QWidget *row : std::as_const(rows)) {
            // The walk ends at the page's scroll area, so that one has to be an ancestor of each
            // row.
            for (QWidget *outer = row->parentWidget(); outer != scroll; outer = outer->parentWidget())
                QVERIFY2(!qobject_cast<QScrollArea *>(outer), "the rows scroll in an area of their own");
        }

        // The panel is the last part of the page.
        QScrollBar *bar = scroll->verticalScrollBar();
        // The range is known only after the layout has run; before that the maximum is 0 and the
        // next line would scroll nowhere.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QWidget *view = scroll->viewport();
        QTRY_VERIFY(rows.last()->isVisible());
        const int rowHeight = rows.first()->height();
        const int above = rows.first()->mapTo(page->findChild<FundTradePanel *>(), QPoint(0, 0)).y();
        // With a view 500 high, 100 px of panel above the first row and rows of 40, (500 - 100) /
        // 40 = 10 rows fit. Where more than ten would fit, the number of rows is the limit.
        const int fitting = std::min<int>(int(rows.size()), (view->height() - above) / rowHeight);
        const auto whole = std::count_if(rows.cbegin(), rows.cend(),
                                         [view](const QWidget *row) { return drawnWhole(row, view); });
        QVERIFY2(whole >= fitting, qPrintable(QStringLiteral("%1 rows shown whole, %2 fit").arg(whole).arg(fitting)));
        closeTheDialog(page);
    }

    // The page's scroll bar under the desktop style the program runs with: its handle stands darker than
    // its track, in the theme's colours, so that it reads the right way up.
    void theScrollBarHandleIsDarkerThanItsTrack()
    {
        // The name is kept, not a pointer, because QApplication::setStyle deletes the style it
        // replaces. The guard restores the look even when a check returns early, so later tests do
        // not run under the other style.
        const QString style = QApplication::style()->name();
        const auto restore = qScopeGuard([style] { QApplication::setStyle(style); });
        QApplication::setStyle(new AppStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        server().setReply("GET", tradesPath, FakeReply::envelope(array(tenFundTrades())));
        MobileFundDetailPage *page = openAtFirstWindowSize(QSize(1280, 720));
        QTRY_VERIFY(page->isVisible() && !page->isLoading());
        QTRY_COMPARE(page->findChildren<QWidget *>(QStringLiteral("tradePanelRow")).size(), 10);
        QScrollBar *bar = page->findChild<QScrollArea *>(QStringLiteral("fundDetailScroll"))->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);

        ScrollBarLook::verifyHandleOnTrack(bar);
        closeTheDialog(page);
    }

    void moreIsNotThereYet()
    {
        MobileFundDetailPage *page = open();
        // Clicked without waiting for the load, so the button has to answer while the page is
        // still loading.
        page->findChild<QToolButton *>(QStringLiteral("moreButton"))->click();
        QCOMPARE(message(page), QStringLiteral("更多功能即将上线"));
    }

private:
    FakeJournalServer &server() { return *m_fixture.server; }

    MobileFundDetailPage *open()
    {
        // Replacing the window destroys the one before and any page in it, so a pointer from an
        // earlier open() is dead after this call.
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 900);
        auto *layout = new QVBoxLayout(m_window.get());
        auto *page = new MobileFundDetailPage(accountId, QStringLiteral("天天基金"), fundCode, QStringLiteral("易方达中小盘混合"));
        // The layout gives the page to the window, which deletes it. There is no dialog around it,
        // so its hold-days cell and buttons are tested here but not its closing.
        layout->addWidget(page);
        m_window->show();
        return page;
    }

    // The page as the holdings tab opens it, in a window of the program's first size on a screen of `screen`.
    MobileFundDetailPage *openAtFirstWindowSize(QSize screen)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(WindowGeometryUtils::firstSize(QRect(QPoint(0, 0), screen), QSize(800, 600)));
        m_window->show();
        auto *page = new MobileFundDetailPage(accountId, QStringLiteral("天天基金"), fundCode, QStringLiteral("易方达中小盘混合"));
        // Kept in a member because the function returns while the dialog is still open;
        // closeTheDialog() waits on it later.
        m_shown = pushPageOrDialog(m_window.get(), page);
        return page;
    }

    // For pages from openAtFirstWindowSize() only, which sets m_shown; after open() the wait would
    // not succeed. The task is dropped once it is ready, so the next test starts without one.
    void closeTheDialog(QWidget *page)
    {
        closeDialogOf(page);
        QTRY_VERIFY(m_shown && m_shown->isReady());
        m_shown.reset();
    }

    static QString labelText(const QWidget *page, const QString &name)
    {
        const auto *label = page->findChild<QLabel *>(name);
        return label ? label->text() : QString();
    }

    // The text of the label of that name that is shown; none while it is hidden.
    static QString shownText(const QWidget *page, const QString &name)
    {
        // Several labels can share an object name, such as the "errorMessage" of the page and of
        // its holdings tab, so hidden ones are passed over until one in view is found.
        for (const QLabel *label : page->findChildren<QLabel *>(name)) {
            if (label->isVisible())
                return label->text();
        }
        return {};
    }

    // Gives an empty string when there is no bar or it is hidden, which lets a test check that
    // nothing was announced.
    static QString message(const QWidget *page)
    {
        const auto *bar = page->findChild<TransientMessageBar *>();
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    // Members are destroyed in reverse order, so the server declared first outlasts the window and
    // the pages that send requests to it.
    JournalServerFixture m_fixture;
    std::unique_ptr<QWidget> m_window;
    std::optional<QCoro::Task<QVariant>> m_shown;
};

// The moc file included below supplies the meta-object code for the class declared here, through
// which Qt Test finds the private slots to run.
VORNIC_TEST_MAIN(TestMobileFundDetailPage)
#include "tst_mobile_fund_detail_page.moc"
