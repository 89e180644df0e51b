/*
 * Drives the K-line charts, the desktop dialog and the compact one, against a fake HTTPS server
 * and the local row cache, and checks what they show, store and ask for. A test sets the server's
 * replies first, then builds a chart through open() or openCompact(), and follows it with QTRY
 * checks, since answers come over later event loop turns. The server lives for the whole run, so
 * init() empties its routes, its recorded requests and the cached rows before each test. Helpers
 * in the unnamed namespace make daily rows and paged trades whose days, prices and fees follow
 * from an index, so that expected figures can be worked out.
 */
#include "core/utils/day_key.h"
#include "core/utils/journal_time.h"
#include "core/utils/storage_utils.h"
#include "features/kline/data/kline_chart_loader.h"
#include "features/kline/domain/kline_axis.h"
#include "features/kline/domain/kline_dates.h"
#include "features/kline/domain/trade_list_row.h"
#include "features/kline/presentation/kline_chart_painter.h"
#include "features/kline/presentation/kline_period_toolbar.h"
#include "features/kline/presentation/kline_price_area.h"
#include "features/kline/presentation/kline_trade_list.h"
#include "features/kline/presentation/kline_trade_table.h"
#include "features/kline/presentation/kline_volume_area.h"
#include "features/kline/presentation/mobile/mobile_holding_kline_page.h"
#include "features/kline/presentation/mobile/mobile_kline_chart.h"
#include "features/kline/presentation/mobile/mobile_kline_chart_area.h"
#include "features/kline/presentation/stock_chart_dialog.h"
#include "presentation/mobile/pages/mobile_stock_trade_import_page.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/journal_server_fixture.h"
#include "support/posted_work.h"
#include "support/settled_click.h"
#include "support/shown_widgets.h"
#include "support/trade_list_pages.h"
#include "support/test_main.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// api() puts "/api-trade" before the path, giving "/api-trade/stock/base/kline". Routes are set
// and recorded requests are looked up with this same full path, so the two cannot drift apart.
const QString klinePath = JournalServerFixture::api("/stock/base/kline");
const QString tradesPath = JournalServerFixture::api("/stock/trade/list");
const QString firstBuyPath = JournalServerFixture::api("/dashboard/position/firstBuyTime");
// Given to both charts as the delay before they ask again. Tests with short answers go through
// three rounds, and the wait between rounds has to fit well inside the time a QTRY check allows.
constexpr std::chrono::milliseconds kShortDelay{20};

// `count` trading days ending on `last`, closes rising by 0.01 from 10.
QList<QJsonObject> chartTradingRows(int count, const QDate &last = QDate(2024, 6, 28))
{
    // Walks back from `last` and prepends, so the list ends up oldest first. Only Saturdays and
    // Sundays are skipped, holidays are not; a `last` on a weekend makes the newest row the Friday
    // before it. A count of 0 gives no rows.
    QList<QDate> weekdays;
    for (QDate day = last; weekdays.size() < count; day = day.addDays(-1)) {
        if (day.dayOfWeek() <= 5)
            weekdays.prepend(day);
    }
    QList<QJsonObject> rows;
    for (int i = 0; i < weekdays.size(); ++i) {
        // The close follows the position in the list, not the date: the newest of 250 rows closes
        // at 12.49, the newest of 260 at 12.59. Two answers of different lengths therefore
        // disagree on the price of the same day, so compare them by size and date.
        const double close = 10 + 0.01 * i;
        rows.append(QJsonObject{{"tradeDate", DayKey::of(weekdays[i])},
                                {"open", close - 0.05},
                                {"high", close + 0.2},
                                {"low", close - 0.2},
                                {"close", close},
                                {"volume", 100000 + i}});
    }
    return rows;
}

QJsonArray array(const QList<QJsonObject> &rows)
{
    QJsonArray items;
    for (const QJsonObject &row : rows)
        items.append(row);
    return items;
}

FakeReply klineReply(const QList<QJsonObject> &rows)
{
    return FakeReply::envelope(array(rows));
}

// The quantity is fixed at 100 and the amount follows from the price, so 10.5 gives 1050. `day` is
// passed on as text and may carry a time of day. A `deleted` of 1 marks a trade that the chart
// must leave out.
QJsonObject serverTrade(int id, const QString &type, const QString &day, double price, int deleted = 0,
                        double profit = 0)
{
    return QJsonObject{{"id", id},       {"tradeType", type},    {"tradeDate", day},
                       {"price", price}, {"quantity", 100},      {"amount", price * 100},
                       {"fee", 5.0},     {"isDeleted", deleted}, {"tradeProfit", profit}};
}

// A trade as the opener of the dialog hands it over, without the server. The day is a number such
// as 20240603, unlike the text in serverTrade(), and the fields not set here keep the defaults of
// TradeRecord.
TradeRecord handedTrade(int type, qint64 day, double price)
{
    TradeRecord record;
    record.tradeType = type;
    record.tradeDate = day;
    record.tradePrice = price;
    return record;
}

// The chart of the paged trades: kTradeCandles trading days, the trade of id i on the day of candle
// kFirstTradeCandle + i (ids past the newest candle start again at the first). Even ids are buys, odd ids
// sells of profit kSellProfit; every trade's fee is kTradeFee.
constexpr int kTradeCandles = 700;
// Leaves 650 candles (50 to 699) for trades. Up to 650 trades fall on a day each, which the checks
// of one row a day rely on; id 650 would share candle 50 with id 0.
constexpr int kFirstTradeCandle = 50;
constexpr double kSellProfit = 1.5;
constexpr double kTradeFee = 5.0;

// The ids on page `page` (from 1) of `size` of a list of `total` trades, the newest (the largest id) first.
QList<qint64> tradeIdsOnPage(qint64 total, int page, int size)
{
    // Position 0 is the newest trade and has the id total - 1. With 600 trades and a size of 500,
    // page 1 gives 599 down to 100, page 2 gives 99 down to 0, and page 3 is empty because its
    // first position already lies past the total.
    QList<qint64> ids;
    for (qint64 position = qint64(page - 1) * size; position < std::min(total, qint64(page) * size);
         ++position)
        ids.append(total - 1 - position);
    return ids;
}

// The ids the server sends for `page` of `size`; a column of a data table, its meta-type declared with the
// pages the fund tests serve.
using TradePageRule = TradeListPages::Rule;

// The stock's trade list served a page of the size asked at a time by `rule`; the answer to the page
// `held` (if any) is held back, and the first answer to the page `failing` (if any) is a failure.
FakeJournalServer::Handler stockTradePages(TradePageRule rule, std::optional<int> held = std::nullopt,
                                           std::optional<int> failing = std::nullopt)
{
    // The days are worked out once, when the handler is made, and copied into it, so that a
    // request does not build 700 rows again. Index n is the day of candle n only as long as the
    // test serves its daily rows with the same kTradeCandles.
    QList<QString> days;
    for (const QJsonObject &row : chartTradingRows(kTradeCandles))
        days.append(KLineDates::parseTradeDate(row.value("tradeDate").toInteger()).toString(Qt::ISODate));
    // Shared through a pointer so that copies of the handler see one flag; a flag of their own
    // would let the failure happen once for each copy.
    auto failed = std::make_shared<std::atomic_bool>(false);
    return [rule = std::move(rule), days, held, failing, failed](const RecordedRequest &request) {
        const int page = request.queryValue(QStringLiteral("page")).toInt();
        // An empty optional equals no page, so without `failing` this is false at once. The
        // exchange is reached only for the failing page: the first request finds false and fails,
        // a repeated one finds true and gets its rows.
        if (page == failing && !failed->exchange(true))
            return FakeReply::raw(500);
        QJsonArray rows;
        // Id 0 is a buy at 10.00 on candle 50, id 1 a sell at 10.01 on candle 51, id 599 a sell at
        // 15.99 on candle 649. The remainder by 650 keeps larger ids on the chart. A buy carries a
        // profit of 0, so that only sells add to the realized figure.
        for (const qint64 id : rule(page, request.queryValue(QStringLiteral("pageSize")).toInt())) {
            const bool buy = id % 2 == 0;
            rows.append(serverTrade(int(id), buy ? "买入" : "卖出",
                                    days.at(kFirstTradeCandle + id % (kTradeCandles - kFirstTradeCandle)),
                                    10 + id / 100.0, 0, buy ? 0 : kSellProfit));
        }
        FakeReply reply = FakeReply::envelope(rows);
        return page == held ? reply.heldBack() : reply;
    };
}

TradePageRule honestTrades(qint64 total)
{
    return [total](int page, int size) { return tradeIdsOnPage(total, page, size); };
}

// A server that sends each page shifted by one trade from the page before (one new trade a page), up to the
// page `lastPage`, and nothing after it.
TradePageRule shiftedByOne(int lastPage)
{
    // Page 1 has the ids 0 to 499, page 2 has 1 to 500, so each page after the first brings a
    // single id not seen before. Past `lastPage` the loop condition fails at once and the page is
    // empty. The ids rise within a page, unlike those of tradeIdsOnPage().
    return [lastPage](int page, int size) {
        QList<qint64> ids;
        for (qint64 id = page - 1; page <= lastPage && id < page - 1 + size; ++id)
            ids.append(id);
        return ids;
    };
}

// The position panel's figures of `trades` trades with the ids 0 ... trades - 1, as the panel writes them.
QString feesOf(qint64 trades)
{
    // Each trade served has the same fee, so the count alone decides the sum: 600 trades give
    // "3000.00元".
    return QStringLiteral("%1元").arg(double(trades) * kTradeFee, 0, 'f', 2);
}

QString realizedOf(qint64 trades)
{
    // The integer division counts the odd ids, which are the sells: of 600 trades 300 are sells,
    // giving "450.00元", and of the three ids 0, 1 and 2 just one is.
    return QStringLiteral("%1元").arg(double(trades / 2) * kSellProfit, 0, 'f', 2);
}

// The scrolling part of the dialog's trade list.
QScrollArea *tradeScroll(const QWidget *dialog)
{
    // Both lookups are used unchecked, so the dialog must already hold its trade list.
    return dialog->findChild<KLineTradeList *>()->findChild<QScrollArea *>();
}

// How many rows of the list name each day: every day once when it shows each trade once.
QMap<QString, int> rowsADay(const QList<TradeListRow> &rows)
{
    // A day met for the first time starts from 0 in the map. The result shows a repeated trade
    // only while no two trades share a day, that is for up to 650 of the trades from
    // stockTradePages().
    QMap<QString, int> days;
    for (const TradeListRow &row : rows)
        ++days[row.date];
    return days;
}

// Looks only inside overlay dialogs that are on screen, so one that is hidden but not yet deleted
// is passed over. The widget found may itself be hidden. An empty name matches any widget of type
// T, and null means not there yet, which lets a QTRY check poll until the dialog opens.
template <typename T> T *inDialogs(const QString &name = QString())
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !qobject_cast<OverlayDialog *>(widget))
            continue;
        if (T *found = widget->findChild<T *>(name))
            return found;
    }
    return nullptr;
}

// Returns the first visible overlay in the application's own order, so a test that uses it should
// have a single one open.
OverlayDialog *shownOverlay()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *overlay = qobject_cast<OverlayDialog *>(widget); overlay && overlay->isVisible())
            return overlay;
    }
    return nullptr;
}

// Compares each pair once. Labels that merely share an edge do not intersect for QRectF and so do
// not count as touching.
bool touch(const QList<KLineChartPainter::Label> &labels)
{
    for (qsizetype i = 0; i < labels.size(); ++i) {
        for (qsizetype j = i + 1; j < labels.size(); ++j) {
            if (labels[i].rect.intersects(labels[j].rect))
                return true;
        }
    }
    return false;
}

// True for an empty list as well, which is why the callers first check that there are at least two
// labels. A label may lie right on the area's edge.
bool inside(const QList<KLineChartPainter::Label> &labels, const QRectF &area)
{
    return std::all_of(labels.cbegin(), labels.cend(),
                       [&](const KLineChartPainter::Label &label) { return area.contains(label.rect); });
}

// Whether any pixel of the row in columns [left, right) differs from the chart's ground.
bool inked(const QImage &image, int row, int left, int right)
{
    // The comparison is exact, so even a faint smoothed edge of a letter counts as ink. Row and
    // columns are pixels of the image and must lie within it.
    const QRgb ground = AppTheme::surface().rgb();
    for (int x = left; x < right; ++x) {
        if (image.pixel(x, row) != ground)
            return true;
    }
    return false;
}

// Unlike inDialogs() this goes on past hidden buttons and other texts. It returns null when
// nothing matches, and the callers click the result directly, so they first wait for the dialog's
// calendar to be there.
QPushButton *buttonInDialogs(const QString &text)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !qobject_cast<OverlayDialog *>(widget))
            continue;
        for (QPushButton *button : widget->findChildren<QPushButton *>()) {
            if (button->text() == text && button->isVisible())
                return button;
        }
    }
    return nullptr;
}

} // namespace

class TestKLineCharts : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. When it fails, Qt Test runs none of the test functions, so
    // server() can count on a server that was created.
    void initTestCase()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
    }

    // Leaves no reply set for the daily rows: each test that loads a chart sets its own. The trade
    // list gets an empty answer by default, so that a test about the chart alone is not disturbed
    // by a failing trade request.
    void init()
    {
        server().clearRoutes();
        server().clearRequests();
        server().setReply("GET", tradesPath, FakeReply::envelope(QJsonArray()));
        // A chart with cached rows draws them at once instead of showing its loading page, so rows
        // left by an earlier test would change the course of the next. Only these two codes are
        // cleared here; a test with another code has to clear it itself.
        await(StorageUtils::clearKLineData(QStringLiteral("600519")));
        await(StorageUtils::clearKLineData(QStringLiteral("hk_00700")));
        m_dialog.reset();
        m_chart.reset();
    }

    // Qt Test calls this after a failed test too. The charts go here, before the next init() takes
    // away the routes they may still be asking.
    void cleanup()
    {
        m_dialog.reset();
        m_chart.reset();
    }

    // --- Loading the desktop chart -------------------------------------------------------------

    void shortAnswersAreAskedAgainAndTheLastIsKept()
    {
        // All three answers stay below the 300 rows that end the loop in the next test, so the
        // loader asks three times and then takes what came last: 255 rows, not the longest answer
        // of 260. Queued replies are handed out in order, one to a request.
        server().enqueueReply("GET", klinePath, klineReply(chartTradingRows(250)));
        server().enqueueReply("GET", klinePath, klineReply(chartTradingRows(260)));
        server().enqueueReply("GET", klinePath, klineReply(chartTradingRows(255)));
        open();
        // Checked right after opening, before the event loop can bring an answer; a wait here
        // could miss the loading page.
        QCOMPARE(bodyPage(), QStringLiteral("klineLoadingPage"));
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QCOMPARE(server().requestsTo("GET", klinePath).size(), 3);
        QCOMPARE(server().requestsTo("GET", klinePath).first().query.queryItemValue("limit"), QStringLiteral("10000"));
        QCOMPARE(m_dialog->state().daily().size(), 255);
        // The rows are stored over a later turn than the one that draws them, so the cache is
        // waited for rather than read once.
        QTRY_COMPARE(StorageUtils::getKLineData("600519").value_or(QList<QJsonObject>()).size(), 255);
        QCOMPARE(visible<QLabel>("candleCountText")->text(), QStringLiteral("共 255 根"));
    }

    void enoughRowsEndTheLoopAtOnce()
    {
        // 300 rows are enough, so a single request is made. The window then opens on the newest
        // 120 candles: 300 - 120 gives the start of 180.
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        open();
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QCOMPARE(server().requestsTo("GET", klinePath).size(), 1);
        QCOMPARE(m_dialog->state().window().start(), 180);
    }

    void aFailureShowsTheErrorAndRetryLoadsAgain()
    {
        // A failed request is not repeated by itself, unlike an answer with too few rows, so
        // exactly one is recorded. Nothing may be cached from it, or the next opening would draw
        // from a load that failed.
        server().setReply("GET", klinePath, FakeReply::raw(500));
        open();
        QTRY_COMPARE(bodyPage(), QStringLiteral("errorView"));
        QCOMPARE(server().requestsTo("GET", klinePath).size(), 1);
        QVERIFY(visible<QLabel>("errorMessage")->text().startsWith(QStringLiteral("加载失败: ")));
        QVERIFY(!StorageUtils::getKLineData("600519"));

        server().setReply("GET", klinePath, klineReply(chartTradingRows(400)));
        visible<QPushButton>("retryButton")->click();
        QCOMPARE(bodyPage(), QStringLiteral("klineLoadingPage"));
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
    }

    void aMalformedRowFailsTheLoad()
    {
        // One price sent as text among 300 good rows is enough to fail the load; the row is
        // neither converted nor dropped. With 300 rows the answer is not short, so the error comes
        // from that price alone.
        QList<QJsonObject> rows = chartTradingRows(300);
        rows[10]["close"] = "10.5";
        server().setReply("GET", klinePath, klineReply(rows));
        open();
        QTRY_COMPARE(bodyPage(), QStringLiteral("errorView"));
    }

    // The cache holds 500 rows up to Friday 2024-06-28, and 2024-07-01 is the next weekday. The
    // 501 rows reach back to the cached first day, while the 500 newer ones begin a day later and
    // replace the cache as they are. The 480 rows lack old days, so they are joined to the cached
    // ones: 500 + 1 = 501.
    void theCacheDrawsAtOnceAndTheServerIsComparedQuietly_data()
    {
        QTest::addColumn<int>("answerRows");
        QTest::addColumn<QDate>("answerEnd");
        QTest::addColumn<int>("shownRows");
        QTest::newRow("same") << 500 << QDate(2024, 6, 28) << 500;
        QTest::newRow("newer") << 500 << QDate(2024, 7, 1) << 500;
        QTest::newRow("longer") << 501 << QDate(2024, 7, 1) << 501;
        QTest::newRow("shorter, merged") << 480 << QDate(2024, 7, 1) << 501;
    }

    void theCacheDrawsAtOnceAndTheServerIsComparedQuietly()
    {
        QFETCH(int, answerRows);
        QFETCH(QDate, answerEnd);
        QFETCH(int, shownRows);
        // The cache has to be filled before the dialog opens, as the chart reads it on opening and
        // has to show its 500 rows without a wait.
        await(StorageUtils::saveKLineData("600519", chartTradingRows(500)));
        server().setReply("GET", klinePath, klineReply(chartTradingRows(answerRows, answerEnd)));
        // Made before the dialog, so that the release of its reply is seen. In the "same" case
        // neither the row count nor the last day changes, and this release is the only sign that
        // the answer has been dealt with.
        const DeferredReplyReleases releases;
        open(QList<TradeRecord>{handedTrade(1, 20240603, 10)});
        QCOMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QCOMPARE(m_dialog->state().daily().size(), 500);
        // Moves the window to the oldest candle, start 0. A replacement moves it to the newest
        // again, so the start tells afterwards whether the data were replaced or left alone.
        QTest::keyClick(m_dialog.get(), Qt::Key_Home);
        // The chart has compared the server's answer with what it drew.
        QTRY_COMPARE(releases.paths().count(klinePath), 1);
        QTRY_COMPARE(StorageUtils::getKLineData("600519").value_or(QList<QJsonObject>()).size(), shownRows);
        QTRY_COMPARE(m_dialog->state().daily().size(), shownRows);
        // Told by the last day and not by the row count, since the "newer" answer has the same 500
        // rows as the cache and still replaces them.
        const bool replaced = answerEnd != QDate(2024, 6, 28);
        QTRY_COMPARE(m_dialog->state().daily().dates.last(), replaced ? answerEnd : QDate(2024, 6, 28));
        // A replacement shows the newest candles again.
        QCOMPARE(m_dialog->state().window().start() == 0, !replaced);
    }

    void aSilentAnswerArrivingAfterCloseIsStillCached()
    {
        // The 20 cached rows make the dialog draw at once and ask the server quietly. Destroying
        // it with that request under way must not lose the answer: the store ends up with 30 rows,
        // so saving may not depend on the widget still being there.
        await(StorageUtils::saveKLineData("600519", chartTradingRows(20)));
        server().setReply("GET", klinePath, klineReply(chartTradingRows(30)));
        open(QList<TradeRecord>{handedTrade(1, 20240603, 10)});
        QCOMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        m_dialog.reset();
        QTRY_COMPARE(StorageUtils::getKLineData("600519").value_or(QList<QJsonObject>()).size(), 30);
    }

    void theManualRefreshAsksTheServer()
    {
        await(StorageUtils::saveKLineData("600519", chartTradingRows(500)));
        server().setReply("GET", klinePath, klineReply(chartTradingRows(500)));
        open();
        // Waits for the quiet request that follows a drawing from the cache, so that the refresh
        // below is the second one counted and meets the failure set next.
        QTRY_COMPARE(server().requestsTo("GET", klinePath).size(), 1);
        server().setReply("GET", klinePath, FakeReply::raw(500));
        visible<QPushButton>("klineRefreshButton")->click();
        // The flag is set within the click itself; the following wait for it to drop would
        // otherwise pass before the refresh had begun.
        QVERIFY(m_dialog->loader()->isRefreshing());
        QTRY_VERIFY(!m_dialog->loader()->isRefreshing());
        QCOMPARE(server().requestsTo("GET", klinePath).size(), 2);
        QCOMPARE(m_dialog->state().daily().size(), 500);
        // After a failed refresh the cache is empty although the 500 rows stay on the chart, so
        // the next opening loads from the server. The dialog also stays on its chart page and does
        // not turn to the error page.
        QVERIFY(!StorageUtils::getKLineData("600519"));
        QCOMPARE(bodyPage(), QStringLiteral("klineChartPage"));

        server().setReply("GET", klinePath, klineReply(chartTradingRows(600, QDate(2024, 8, 30))));
        m_dialog->findChild<QPushButton *>("klineRefreshButton")->click();
        QTRY_COMPARE(m_dialog->state().daily().size(), 600);
        // Read without a wait: by the time the chart shows the 600 rows, they must be in the cache
        // too.
        QCOMPARE(StorageUtils::getKLineData("600519").value_or(QList<QJsonObject>()).size(), 600);
    }

    // --- Trades ----------------------------------------------------------------------------------

    void handedTradesAreUsedUntilAnImport()
    {
        // Trade 2 is marked deleted, so two of the three served trades may show. One date carries
        // a time and the others do not, and both forms have to be read.
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        server().setReply("GET", tradesPath,
                          FakeReply::envelope(QJsonArray{serverTrade(1, "买入", "2024-06-03 10:00:00", 10.5),
                                                         serverTrade(2, "卖出", "2024-06-20", 11, 1),
                                                         serverTrade(3, "卖出", "2024-06-25", 12)}));
        // 2024-06-29 is a Saturday without a candle. The marker has to land on the Friday before
        // it, the last candle, rather than be dropped or point past the end.
        open(QList<TradeRecord>{handedTrade(1, 20240629, 10.0)});
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 0);
        QCOMPARE(m_dialog->state().markers().size(), 1);
        QCOMPARE(m_dialog->state().display().dates[int(m_dialog->state().markers()[0].x)], QDate(2024, 6, 28));

        m_dialog->findChild<QPushButton *>("importTradesButton")->click();
        MobileStockTradeImportPage *import = nullptr;
        QTRY_VERIFY((import = inDialogs<MobileStockTradeImportPage>()));
        QVERIFY(import->findChild<QLabel *>("subjectLine")->text().endsWith(QStringLiteral(" (600519)")));
        // The page closes with the result true, which stands for a finished import. Only then are
        // the handed trades given up and the list asked from the server.
        Navigator::of(import)->pop(true);

        QTRY_COMPARE(server().requestsTo("GET", tradesPath).size(), 1);
        const RecordedRequest request = server().requestsTo("GET", tradesPath).first();
        QCOMPARE(request.query.queryItemValue("stockCode"), QStringLiteral("600519"));
        QCOMPARE(request.query.queryItemValue("pageSize"), QStringLiteral("500"));
        QCOMPARE(request.query.queryItemValue("accountId"), QStringLiteral("12"));
        QTRY_COMPARE(m_dialog->state().records().size(), 2);
        QCOMPARE(m_dialog->state().markers().size(), 2);
        QCOMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QCOMPARE(m_dialog->findChild<KLineTradeTable *>()->rows().first().date, QStringLiteral("2024-06-25"));
    }

    // A code of its own: a late request of an earlier chart of 600519 must not count here.
    void anImportClosedWithoutResultChangesNothing()
    {
        const QString code = QStringLiteral("600036");
        await(StorageUtils::clearKLineData(code));
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        open(QList<TradeRecord>{handedTrade(1, 20240628, 10.0)}, code);
        const auto klineAsked = [&] {
            qsizetype asked = 0;
            for (const RecordedRequest &request : server().requestsTo("GET", klinePath))
                asked += request.query.queryItemValue("stockCode") == code ? 1 : 0;
            return asked;
        };
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        m_dialog->findChild<QPushButton *>("importTradesButton")->click();
        MobileStockTradeImportPage *import = nullptr;
        QTRY_VERIFY((import = inDialogs<MobileStockTradeImportPage>()));
        // Guarded because the window is deleted some time after it is popped; the wait below is
        // for that deletion, and a plain pointer would be left dangling.
        const QPointer<QWidget> importWindow = import->window();
        // Closes the import without the result true. The handed trade must stay in use, so no
        // request for the trade list may follow, and the daily rows are not asked a second time.
        qobject_cast<OverlayDialog *>(importWindow.data())->pop();
        // The import goes once the chart has its answer.
        QTRY_VERIFY(!importWindow);
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 0);
        QCOMPARE(klineAsked(), 1);
    }

    // --- Trades read a page at a time -------------------------------------------------------------

    // The figures summed from the trades are "--" while pages are read, never the sum of those read so far,
    // and the whole sum once the last page is in. Meanwhile the list shows the rows read, its end says more
    // are coming, and the chart stays where the user moved it when the older markers join.
    void theFiguresOfTheTradesWaitForEveryPage()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(kTradeCandles)));
        server().setHandler("GET", tradesPath, stockTradePages(honestTrades(600), 2));
        open();
        auto *table = m_dialog->findChild<KLineTradeTable *>();
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QTRY_COMPARE(table->rows().size(), 500);
        // Once the server holds the second page, the dialog is sure to be between two pages: 500
        // trades are in and 100 are missing. The "--" checks are made in exactly that state.
        QTRY_COMPARE(server().heldCount(), 1);
        QCOMPARE(panelValue(3), QStringLiteral("--元"));
        QCOMPARE(panelValue(6), QStringLiteral("--天"));
        QCOMPARE(panelValue(7), QStringLiteral("--元"));
        QVERIFY(visible<QWidget>("moreTradesLoading"));
        QCOMPARE(m_dialog->state().markers().size(), 500);
        // A window's width to the left at a time: 460, 340, 220, then 100, before the oldest trade read.
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(m_dialog.get(), Qt::Key_Left, Qt::ShiftModifier);
        // The first page reaches back to id 100 on candle 150, so a start of 100 shows candles
        // from before any marker read so far. It is a place where older markers are about to join
        // the view.
        QCOMPARE(m_dialog->state().window().start(), 100);

        server().releaseHeld();
        QTRY_COMPARE(panelValue(7), feesOf(600));
        QCOMPARE(panelValue(3), realizedOf(600));
        const QList<QDate> &dates = m_dialog->state().daily().dates;
        // The hold days are counted in calendar days, weekends included, from the oldest trade on
        // candle 50 to the newest on candle 649, not up to today. That keeps the expected number
        // the same whenever the test runs.
        const qint64 span = dates.at(kFirstTradeCandle).daysTo(dates.at(kFirstTradeCandle + 599));
        QCOMPARE(panelValue(6), QStringLiteral("%1天").arg(span));
        QCOMPARE(table->rows().size(), 600);
        QVERIFY(!visible<QWidget>("moreTradesLoading"));
        QCOMPARE(m_dialog->state().markers().size(), 600);
        QCOMPARE(m_dialog->state().window().start(), 100);
        // The smallest x is the marker of id 0: candle 50, an even id and thus a buy with the
        // letter B, at 10 + 0 / 100 = 10.0. The size check above has made sure that there is a
        // marker to dereference.
        const auto oldest
            = std::min_element(m_dialog->state().markers().cbegin(), m_dialog->state().markers().cend(),
                               [](const TradeMarker &a, const TradeMarker &b) { return a.x < b.x; });
        QCOMPARE(int(oldest->x), kFirstTradeCandle);
        QCOMPARE(oldest->letter, QStringLiteral("B"));
        QCOMPARE(oldest->price, 10.0);
    }

    // Every page is read in the background, one after the other, without the list scrolled or the chart
    // moved; the pages are joined by the trade's id.
    void everyPageIsReadOnceInTheBackground_data()
    {
        // In the second rule page 1 is cut from 600 trades (ids 599 to 100) and page 2 from 601
        // (ids 100 to 0). Id 100 comes twice, and joining by id leaves 600 rows; simply appending
        // the pages would give 601 and a wrong sum of fees.
        QTest::addColumn<TradePageRule>("rule");
        QTest::newRow("600 trades") << honestTrades(600);
        // An import ran between the pages: the second begins with the last trade of the first, shown once.
        QTest::newRow("a trade added between the pages") << TradePageRule(
            [](int page, int size) { return tradeIdsOnPage(page == 1 ? 600 : 601, page, size); });
    }

    void everyPageIsReadOnceInTheBackground()
    {
        QFETCH(TradePageRule, rule);
        server().setReply("GET", klinePath, klineReply(chartTradingRows(kTradeCandles)));
        server().setHandler("GET", tradesPath, stockTradePages(rule));
        open();
        auto *table = m_dialog->findChild<KLineTradeTable *>();
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        // The fees turn from "--" to a sum only with the last page, so this wait also marks the
        // end of the reading for the checks that follow.
        QTRY_COMPARE(panelValue(7), feesOf(600));
        QCOMPARE(table->rows().size(), 600);
        const QMap<QString, int> days = rowsADay(table->rows());
        // 600 trades fit on the 650 candles without sharing a day, so 600 different days with one
        // row each prove that nothing is missing and nothing is shown twice.
        QCOMPARE(days.size(), 600);
        QVERIFY(std::all_of(days.cbegin(), days.cend(), [](int rows) { return rows == 1; }));
        // The oldest trade is the list's last row, on the day of its candle.
        const QDate oldest = m_dialog->state().daily().dates.at(kFirstTradeCandle);
        QCOMPARE(table->rows().last().date, oldest.toString(Qt::ISODate));
        QCOMPARE(m_dialog->state().records().size(), 600);
        QCOMPARE(m_dialog->state().markers().size(), 600);
        QVERIFY(!visible<QWidget>("moreTradesLoading"));
        QVERIFY(!visible<QLabel>("unreadTradesNote"));

        const QList<RecordedRequest> asked = server().requestsTo("GET", tradesPath);
        // The second page is shorter than the 500 asked for, which tells that it is the last; no
        // third request is needed to find out.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1).query.queryItemValue("page"), QStringLiteral("2"));
        QCOMPARE(asked.at(1).query.queryItemValue("pageSize"), QStringLiteral("500"));
        // Read to its end, the list held at its end and the chart at its oldest day ask nothing more.
        QScrollBar *bar = tradeScroll(m_dialog.get())->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTest::keyClick(m_dialog.get(), Qt::Key_Home);
        QVERIFY(PostedWork::run());
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 2);
    }

    // A first page that fails is said in the list's place with "重试", never as a history without trades;
    // "重试" reads it and the pages after it.
    void aFailedFirstPageSaysSoAndIsReadAgain()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(kTradeCandles)));
        server().setHandler("GET", tradesPath, stockTradePages(honestTrades(600), std::nullopt, 1));
        // Opened with a market prefix, "SH600519", while the request has to carry the bare
        // "600519". The failure is set for page 1, so the list has no rows to fall back on.
        open(std::nullopt, "SH600519");
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        auto *trades = m_dialog->findChild<LoadStateView *>("klineTradesState");
        QTRY_COMPARE(trades->state(), LoadStateView::State::Error);
        QCOMPARE(server().requestsTo("GET", tradesPath).first().query.queryItemValue("stockCode"),
                 QStringLiteral("600519"));
        QVERIFY(!visible<QLabel>("noTradesText"));
        const QString message = trades->findChild<QLabel *>("errorMessage")->text();
        QVERIFY2(message.startsWith(QStringLiteral("加载失败: "))
                     && message.contains(QStringLiteral("获取交易记录失败")),
                 qPrintable(message));
        QCOMPARE(panelValue(3), QStringLiteral("--元"));
        QCOMPARE(panelValue(7), QStringLiteral("--元"));
        QVERIFY(m_dialog->state().records().isEmpty());

        auto *retry = trades->findChild<QPushButton *>("retryButton");
        QVERIFY(SettledClick::clickWhenSettled(retry, "重试 under the failed first page"));
        QTRY_COMPARE(panelValue(7), feesOf(600));
        QCOMPARE(panelValue(3), realizedOf(600));
        QCOMPARE(trades->state(), LoadStateView::State::Content);
        QCOMPARE(m_dialog->findChild<KLineTradeTable *>()->rows().size(), 600);
        QCOMPARE(m_dialog->state().markers().size(), 600);
        const QList<RecordedRequest> asked = server().requestsTo("GET", tradesPath);
        // The failed page 1, page 1 again after the click, then page 2 by itself. A retry starts
        // the same reading as the opening does, background pages included.
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.at(1).query.queryItemValue("page"), QStringLiteral("1"));
        QCOMPARE(asked.at(2).query.queryItemValue("page"), QStringLiteral("2"));
    }

    // The chart and the position panel show as soon as the daily rows come, whatever the trades do: while
    // their first page is under way only the trade list waits, and the page joins the chart where the user
    // moved it.
    void aFirstPageUnderWayHoldsOnlyTheTradeList()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(kTradeCandles)));
        server().setHandler("GET", tradesPath, stockTradePages(honestTrades(600), 1));
        // The quantity held comes with the position and not from the trades, so the panel can show
        // 540 shares while the figures summed from trades are still "--".
        StockPosition position;
        position.holdQuantity = 540;
        position.currentPrice = 12.3;
        open(std::nullopt, "600519", position);
        QTRY_COMPARE(server().heldCount(), 1);

        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QVERIFY(visible<QWidget>("klineChartPage"));
        QCOMPARE(m_dialog->state().size(), kTradeCandles);
        QCOMPARE(panelValue(4), QStringLiteral("540股"));
        QCOMPARE(m_dialog->findChild<QLabel *>("latestPriceText")->text(), QStringLiteral("最新价 12.30"));
        QCOMPARE(panelValue(7), QStringLiteral("--元"));
        auto *trades = m_dialog->findChild<LoadStateView *>("klineTradesState");
        QCOMPARE(trades->state(), LoadStateView::State::Loading);
        QVERIFY(trades->isVisible() && trades->currentView()->isVisible());
        QVERIFY(!visible<QLabel>("noTradesText"));
        QTest::keyClick(m_dialog.get(), Qt::Key_Left, Qt::ShiftModifier);
        const int start = m_dialog->state().window().start();
        // One window's width left of the newest candles: 700 - 2 x 120 = 460. The same start is
        // expected after the held page has come in, so the new markers may not throw the view back
        // to the newest candles.
        QCOMPARE(start, kTradeCandles - 2 * KLineChartState::newestCount);
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 1);

        server().releaseHeld();
        QTRY_COMPARE(panelValue(7), feesOf(600));
        QCOMPARE(trades->state(), LoadStateView::State::Content);
        QCOMPARE(m_dialog->findChild<KLineTradeTable *>()->rows().size(), 600);
        QCOMPARE(m_dialog->state().markers().size(), 600);
        QCOMPARE(m_dialog->state().window().start(), start);
        QCOMPARE(panelValue(4), QStringLiteral("540股"));
    }

    // A later page that fails says so at the list's end, under the trades read, which stay; its "重试" reads
    // it again. Nothing asks it again by itself.
    void aFailedPageSaysSoAndIsReadAgain()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(kTradeCandles)));
        server().setHandler("GET", tradesPath, stockTradePages(honestTrades(600), std::nullopt, 2));
        open();
        auto *table = m_dialog->findChild<KLineTradeTable *>();
        auto *end = m_dialog->findChild<LoadStateView *>("moreTradesState");
        QTRY_VERIFY(end->isVisible() && end->state() == LoadStateView::State::Error);
        QVERIFY(end->findChild<QLabel *>("errorMessage")->text().startsWith(QStringLiteral("加载失败: ")));
        QCOMPARE(table->rows().size(), 500);
        QCOMPARE(m_dialog->state().markers().size(), 500);
        QCOMPARE(panelValue(7), QStringLiteral("--元"));
        QScrollBar *bar = tradeScroll(m_dialog.get())->verticalScrollBar();
        // Holds the list at its very end, where the failure is shown. Being there must not ask the
        // page again; the count stays at two until the user presses the button.
        bar->setValue(bar->maximum());
        QVERIFY(PostedWork::run());
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 2);

        auto *retry = end->findChild<QPushButton *>("retryButton");
        QVERIFY(SettledClick::scrollToAndClickWhenSettled(retry, "重试 at the list's end"));
        QTRY_COMPARE(panelValue(7), feesOf(600));
        QCOMPARE(table->rows().size(), 600);
        // Page 1, the failed page 2 and page 2 again. The 500 trades already read are kept and not
        // asked a second time, so the retry costs one request.
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 3);
        QVERIFY(!end->isVisible());
        QCOMPARE(rowsADay(table->rows()).size(), 600);
    }

    // A later page's failure under the trades read is one line, the message with a small "重试" beside it,
    // so that the rows keep their room: the failure in the list's place is a centred message with a button
    // under it.
    void aFailedLaterPageIsOneLineUnderTheTrades()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(kTradeCandles)));
        server().setHandler("GET", tradesPath, stockTradePages(honestTrades(600), std::nullopt, 2));
        open();
        auto *end = m_dialog->findChild<LoadStateView *>("moreTradesState");
        QTRY_VERIFY(end->isVisible() && end->state() == LoadStateView::State::Error);
        QLabel *message = end->findChild<QLabel *>("errorMessage");
        QWidget *retry = end->findChild<QWidget *>("retryButton");
        // Message and button may sit in different parents, so both are mapped to the coordinates
        // of `end` before they are compared.
        const auto placed = [end](const QWidget *part) { return QRect(part->mapTo(end, QPoint()), part->size()); };
        // Three conditions make one line: the button starts right of the text, the two overlap in
        // height, and `end` is no taller than the taller of them plus its margins. The last one
        // catches a layout that leaves empty room above or below.
        const auto oneLine = [&] {
            const QRect text = placed(message);
            const QRect button = placed(retry);
            const QMargins margins = end->contentsMargins();
            // Beside the message, on its line, and the end no taller than that line.
            return message->isVisible() && retry->isVisible() && button.left() > text.right()
                   && button.top() < text.bottom() && text.top() < button.bottom()
                   && end->height() <= std::max(text.height(), button.height()) + margins.top() + margins.bottom();
        };
        // Waited for, since the error may be showing before the layout has given its parts their
        // final places.
        QTRY_VERIFY2(oneLine(), "the failure under the trades is one line with 重试 beside the message");
        QCOMPARE(m_dialog->findChild<KLineTradeTable *>()->rows().size(), 500);
    }

    // A reading that ends before the server's last page says above the trades that more exist, and the
    // figures stay "--"; a page that fills a bound exactly is followed by one more, which tells.
    void aReadingEndedBeforeTheLastPageSaysSo_data()
    {
        // Two limits are at work, 41000 trades and 101 pages of 500. 41000 trades fill 82 pages,
        // and page 83 comes back empty, so all were read. With 41001 page 83 still has id 0, which
        // is not shown but proves that more exist.
        QTest::addColumn<TradePageRule>("rule");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("unread");
        // The second page answered with the first again: no trade is new, and the reading ends.
        QTest::newRow("the first page sent again")
            << TradePageRule([](int, int size) { return tradeIdsOnPage(600, 1, size); }) << 500 << 2 << true;
        QTest::newRow("the bound of trades exactly") << honestTrades(41000) << 41000 << 83 << false;
        QTest::newRow("one trade past the bound") << honestTrades(41001) << 41000 << 83 << true;
        // 100 pages give 500 + 99 = 599 trades and page 101 is empty, so the reading is complete.
        // With 200 pages, page 101 still brings a new trade, the 600th, and the reading stops
        // there without knowing the end.
        QTest::newRow("one new trade a page, ending on the page bound")
            << shiftedByOne(100) << 599 << 101 << false;
        QTest::newRow("one new trade a page, past the page bound") << shiftedByOne(200) << 600 << 101 << true;
    }

    void aReadingEndedBeforeTheLastPageSaysSo()
    {
        QFETCH(TradePageRule, rule);
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(bool, unread);
        server().setReply("GET", klinePath, klineReply(chartTradingRows(kTradeCandles)));
        server().setHandler("GET", tradesPath, stockTradePages(rule));
        open();
        // The list's end is out of sight until the chart shows, whatever the trades have come to.
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        // Both parts are needed: the rows may have reached their number while a last request, the
        // one that tells whether more exist, is still under way and the list's end is still
        // showing.
        QTRY_VERIFY(!m_dialog->findChild<LoadStateView *>("moreTradesState")->isVisible()
                    && m_dialog->findChild<KLineTradeTable *>()->rows().size() == rows);
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), pages);
        QLabel *note = visible<QLabel>("unreadTradesNote");
        // Checked in both directions: a complete reading must not carry the note, and an
        // incomplete one must have it, with the number of rows really read.
        QCOMPARE(note != nullptr, unread);
        if (unread) {
            QCOMPARE(note->text(),
                     QStringLiteral("仅读取到 %1 条交易记录，服务器上还有更多记录未能读取").arg(rows));
            QCOMPARE(panelValue(3), QStringLiteral("--元"));
            QCOMPARE(panelValue(7), QStringLiteral("--元"));
        } else {
            QCOMPARE(panelValue(7), feesOf(rows));
        }
        QVERIFY(PostedWork::run());
        // Counted a second time after the posted work has run, so that a request sent after the
        // reading seemed to be over would be noticed.
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), pages);
    }

    // A dialog closed while a page of its trades is under way asks no further page, whenever that page
    // answers.
    void closingTheDialogWhileAPageIsUnderWayAsksNoMore()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(kTradeCandles)));
        // 1600 trades make four pages. With page 2 held, page 3 is what a reading that outlived
        // its dialog would ask for next, and the final counts would then be three instead of two.
        server().setHandler("GET", tradesPath, stockTradePages(honestTrades(1600), 2));
        ClientReplies replies;
        // Opened in a real window and not with open(), because the close button and the deletion
        // that follows belong to the overlay that StockChartDialog::open() creates.
        QWidget window;
        window.resize(1920, 1080);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        StockChartDialog::open(
            &window, {QStringLiteral("600519"), QStringLiteral("贵州茅台"), 12, std::nullopt, std::nullopt});
        StockChartDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = inDialogs<StockChartDialog>()));
        const QPointer<StockChartDialog> shown = dialog;
        QTRY_COMPARE(dialog->findChild<KLineTradeTable *>()->rows().size(), 500);
        QTRY_COMPARE(server().heldCount(), 1);

        QPushButton *close = dialog->findChild<QPushButton *>("closeButton");
        QVERIFY(SettledClick::clickWhenSettled(close, "the dialog's close button"));
        QTRY_VERIFY2(!shown, "the closed dialog goes");
        // The page under way is dropped by the client, before the server answers it.
        QTRY_COMPARE(replies.underWayTo("GET", tradesPath), 0);
        // Only page 1 has been answered at this point. The request for page 2 ended on the
        // client's side, not because the server replied to it.
        QCOMPARE(server().answeredTo("GET", tradesPath).size(), 1);
        server().releaseHeld();

        QTRY_COMPARE(replies.underWayTo("GET", tradesPath), 0);
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("GET", tradesPath), 2);
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 2);
    }

    // --- The dialog ------------------------------------------------------------------------------

    void keysStayInTheDialogAndGesturesCoalesce()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(500)));
        open();
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        QVERIFY(m_dialog->isVisible());
        QTest::keyClick(m_dialog.get(), Qt::Key_Left, Qt::ShiftModifier);
        // With 500 rows the window opens at 380, and Shift with the left arrow moves it by its
        // whole width of 120 to 260.
        QCOMPARE(m_dialog->state().window().start(), 260);

        auto *area = m_dialog->findChild<KLinePriceArea *>();
        const int before = m_dialog->rebuildCount();
        // The three notches are sent straight to the widget without a turn of the event loop
        // between them. The window widens at once with each, while the rebuild is put off, so the
        // three together may cost a single one. A rebuild for every notch would make zooming
        // heavy.
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent wheel(QPointF(500, 100), area->mapToGlobal(QPointF(500, 100)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &wheel);
        }
        QVERIFY(m_dialog->state().window().count() > 120);
        QTRY_COMPARE(m_dialog->rebuildCount(), before + 1);

        // A right press does not drag; a left one does, with the closed hand.
        QTest::mousePress(area, Qt::RightButton, {}, QPoint(500, 100));
        QVERIFY(!m_dialog->state().isDragging());
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(500, 100));
        QVERIFY(m_dialog->state().isDragging());
        QCOMPARE(area->cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(500, 100));
        QCOMPARE(area->cursor().shape(), Qt::OpenHandCursor);

        QPushButton *reset = m_dialog->findChild<QPushButton *>("resetViewButton");
        QCOMPARE(reset->toolTip(), QStringLiteral("重置视图"));
        reset->click();
        // 500 - 120 gives 380, the place the chart opened on. The count goes back to 120 as well,
        // undoing the zoom made with the wheel.
        QCOMPARE(m_dialog->state().window().start(), 380);
        QCOMPARE(m_dialog->state().window().count(), 120);
    }

    void hoveringRepaintsOnlyTheHoverLayer()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        open();
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        auto *area = m_dialog->findChild<KLinePriceArea *>();
        QTRY_VERIFY(area->layerPaints() > 0);
        // What the first frame left (a layout that gives the area its size) has run, and the area is drawn
        // as it stands.
        QCoreApplication::sendPostedEvents();
        area->repaint();
        // Taken after the first frame has settled, as the base for the moves below. A late layout
        // pass counted in here would look like a repaint caused by hovering.
        const int painted = area->layerPaints();
        for (int x = 300; x < 600; x += 30) {
            // Ten positions from x = 300 to 570 with no button down, so they count as hovering and
            // not as a drag. The repaint after each is immediate; ordinary updates would be merged
            // into one and could hide extra work.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 120), area->mapToGlobal(QPointF(x, 120)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(area, &move);
            area->repaint();
        }
        // Makes sure that the moves did hit a candle; without it the unchanged paint count would
        // prove nothing.
        QVERIFY(m_dialog->state().hoveredIndex());
        QCOMPARE(area->layerPaints(), painted);
    }

    // The newest candle slot ends 20 px before the plot's right edge, under a date label of its own;
    // with 241 candles the window opens on 121 ... 240 and the step label of candle 240 stands just left
    // of it. The top price label sits on the plot's top edge, which is the area's.
    void axisLabelsStayInsideTheAreaAndApart_data()
    {
        // The period is held as a plain number because the same number ends the name of the chip
        // clicked below. 500 weekdays ending on a Friday make 100 weeks, and 2000 make roughly 92
        // months, so these rows also cover windows that the candles do not fill, as the 7 rows do.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("period");
        QTest::newRow("step label next to the newest") << 241 << int(KLinePeriod::Day);
        QTest::newRow("newest candles of many") << 500 << int(KLinePeriod::Day);
        QTest::newRow("weeks") << 500 << int(KLinePeriod::Week);
        QTest::newRow("months") << 2000 << int(KLinePeriod::Month);
        QTest::newRow("a few") << 7 << int(KLinePeriod::Day);
    }

    void axisLabelsStayInsideTheAreaAndApart()
    {
        QFETCH(int, rows);
        QFETCH(int, period);
        server().setReply("GET", klinePath, klineReply(chartTradingRows(rows)));
        open();
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        m_dialog->findChild<QPushButton *>(QStringLiteral("periodChip%1").arg(period))->click();
        const KLineChartState &state = m_dialog->state();
        auto *area = m_dialog->findChild<KLinePriceArea *>();
        const QRectF bounds(QPointF(0, 0), QSizeF(area->size()));
        const double width = KLineChartState::plotWidth(bounds.width());
        // Rebuilds the frame from the dialog's own size and state, so that the label functions can
        // be called directly and their rectangles checked instead of pixels. The date band is
        // taken off the height, and the right end uses gapMaxX() to include the gap after the
        // newest candle.
        const KLineChartPainter::Frame frame{
            QRectF(KLineChartState::plotLeft, 0, width, bounds.height() - KLineChartState::dateBandHeight),
            state.bounds().minX, state.gapMaxX(width), state.bounds().minY, state.bounds().maxY};

        const auto prices
            = KLineChartPainter::priceLabels(frame, KLineAxis::gridInterval(frame.maxY - frame.minY, 5),
                                             KLineChartState::plotLeft, AppTheme::TextStyle::Tiny, bounds);
        QVERIFY(prices.size() >= 2);
        QVERIFY(inside(prices, bounds));
        QVERIFY(!touch(prices));
        // The labels do not come in order of price: the lowest price is the first and the highest
        // the second.
        QCOMPARE(prices.at(1).text, QString::number(frame.maxY, 'f', 2));

        const auto dates = KLineChartPainter::dateLabels(frame, state.display().dates, state.period(),
                                                         state.window(), KLineChartState::dateBandHeight,
                                                         AppTheme::TextStyle::Tiny, bounds);
        QVERIFY(dates.size() >= 2);
        QVERIFY(inside(dates, bounds));
        QVERIFY(!touch(dates));
        const QList<QDate> &shown = state.display().dates;
        // The ends of the window must keep their labels even where a label in between has to give
        // way for lack of room.
        QCOMPARE(dates.first().text, KLineAxis::dateText(shown.at(state.window().start()), state.period()));
        QCOMPARE(dates.last().text,
                 KLineAxis::dateText(shown.at(state.window().lastIndex(state.size())), state.period()));
    }

    // A lowest price a hair below zero is written "0.00", as every figure that rounds to nothing.
    void aPriceLabelThatRoundsToZeroHasNoSign()
    {
        const QRectF bounds(0, 0, 600, 400);
        const QRectF plot(KLineChartState::plotLeft, 0, 500, 380);
        // The lowest price is -0.001, which plain formatting to two decimals would write as
        // "-0.00". The label functions need only a frame, so no dialog is opened.
        const KLineChartPainter::Frame frame{plot, 0, 10, -0.001, 0.6};
        const QList<KLineChartPainter::Label> labels
            = KLineChartPainter::priceLabels(frame, 0.25, KLineChartState::plotLeft, AppTheme::TextStyle::Tiny, bounds);
        QCOMPARE(labels.first().text, QStringLiteral("0.00"));
        for (const KLineChartPainter::Label &label : labels)
            QVERIFY2(!label.text.startsWith(u'-'), qPrintable(label.text));
    }

    // The highest price is written on the area's top edge: its label must start below it, whole.
    void theTopPriceLabelIsDrawnWhole()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        open();
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        auto *area = m_dialog->findChild<KLinePriceArea *>();
        const QImage picture = area->grab().toImage();
        // Covers the label column left of the plot and stops two pixels short of it, so that what
        // is drawn at the plot's edge is not taken for part of a label.
        const int strip = int(KLineChartState::plotLeft) - 2;
        // Row 0 has to be bare ground while the rows 1 to 13 have some ink. A label cut off by the
        // top edge would have ink in row 0, and a missing label would leave all of them bare.
        QVERIFY(!inked(picture, 0, 0, strip));
        bool labelled = false;
        for (int row = 1; row < 14; ++row)
            labelled = labelled || inked(picture, row, 0, strip);
        QVERIFY(labelled);
    }

    void theDialogFollowsAResizedWindow()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        QWidget window;
        window.resize(1920, 1080);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        StockChartDialog::open(&window, {QStringLiteral("600519"), QStringLiteral("贵州茅台"), 12, std::nullopt,
                                         std::nullopt});
        QTRY_VERIFY(shownOverlay());
        OverlayDialog *overlay = shownOverlay();
        // The panel must have the given size and sit in the middle of the window. The sizes below
        // fit 95% of the window's width up to 1000 and 88% of its height up to 800: 900 x 700
        // gives 855 x 616, and 1000 x 1000 gives 950 x 800.
        const auto panelIs = [&](QSize size) {
            QRect expected(QPoint(0, 0), size);
            expected.moveCenter(QRect(QPoint(0, 0), window.size()).center());
            return overlay->panel()->geometry() == expected;
        };
        QTRY_VERIFY(panelIs(QSize(1000, 800)));
        window.resize(900, 700);
        QTRY_VERIFY(panelIs(QSize(855, 616)));
        // Too low for chart and trades together: the chart keeps its height and the page scrolls.
        auto *price = overlay->findChild<KLinePriceArea *>();
        auto *volume = overlay->findChild<KLineVolumeArea *>();
        QTRY_VERIFY(price->isVisible());
        QCOMPARE(price->height(), int(KLineChartState::priceAreaHeight));
        // Both positions are mapped to the overlay, since the two areas need not share a parent.
        // The volume area has to begin at or below the lower edge of the price area; squeezed into
        // too little height they would overlap.
        QVERIFY(volume->mapTo(overlay, QPoint()).y() >= price->mapTo(overlay, QPoint(0, price->height())).y());
        window.resize(1000, 1000);
        QTRY_VERIFY(panelIs(QSize(950, 800)));
        window.resize(1600, 1000);
        QTRY_VERIFY(panelIs(QSize(1000, 800)));
        overlay->pop();
        QTRY_VERIFY(!shownOverlay());
    }

    void periodsSwitchFromTheToolbar()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(500)));
        open();
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        m_dialog->findChild<QPushButton *>("periodChip1")->click();
        QCOMPARE(m_dialog->state().period(), KLinePeriod::Week);
        QCOMPARE(m_dialog->findChild<QLabel *>("periodNameText")->text(), QStringLiteral("周K"));
        m_dialog->findChild<QPushButton *>("periodChip2")->click();
        QCOMPARE(m_dialog->state().period(), KLinePeriod::Month);
        // The count names the candles of the period shown, not the 500 daily rows behind them.
        QCOMPARE(m_dialog->findChild<QLabel *>("candleCountText")->text(),
                 QStringLiteral("共 %1 根").arg(m_dialog->state().size()));
    }

    void thePanelWithoutAPosition()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        open(QList<TradeRecord>{handedTrade(1, 20240603, 10), handedTrade(2, 20240628, 11)}, "600519", std::nullopt);
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QCOMPARE(m_dialog->findChild<QLabel *>("latestPriceText")->text(), QString());
        QCOMPARE(m_dialog->findChild<QLabel *>("positionValue0")->text(), QStringLiteral("--元"));
        // Without a position the days come from the trades: 2024-06-03 to 2024-06-28 is 25 days.
        // Clicking the figure must not open the picker here, as there is no position whose id an
        // update could name.
        QCOMPARE(m_dialog->findChild<QLabel *>("positionValue6")->text(), QStringLiteral("25天"));
        QTest::mouseClick(m_dialog->findChild<QLabel *>("positionValue6"), Qt::LeftButton);
        QVERIFY(PostedWork::run());
        QVERIFY(!inDialogs<QCalendarWidget>());
    }

    void theFirstBuyDayCanBeSet()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        server().setReply("POST", firstBuyPath, FakeReply::envelope(QJsonValue()));
        StockPosition position;
        position.id = 31;
        position.holdingDays = 5;
        position.currentPrice = 12.3;
        open(QList<TradeRecord>{handedTrade(1, 20240603, 10)}, "600519", position);
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QCOMPARE(m_dialog->findChild<QLabel *>("latestPriceText")->text(), QStringLiteral("最新价 12.30"));
        QCOMPARE(m_dialog->findChild<QLabel *>("positionValue6")->text(), QStringLiteral("5天"));

        QTest::mouseClick(m_dialog->findChild<QLabel *>("positionValue6"), Qt::LeftButton);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = inDialogs<QCalendarWidget>("firstBuyDatePicker")));
        QCOMPARE(calendar->minimumDate(), QDate(1990, 1, 1));
        // Chosen relative to today because the days held are counted up to today; a fixed date
        // would make the "10天" expected below wrong by the next day.
        const QDate picked = QDate::currentDate().addDays(-10);
        calendar->setSelectedDate(picked);
        buttonInDialogs(QStringLiteral("确定"))->click();

        QTRY_COMPARE(server().requestsTo("POST", firstBuyPath).size(), 1);
        const RecordedRequest request = server().requestsTo("POST", firstBuyPath).first();
        QCOMPARE(request.query.queryItemValue("positionId"), QStringLiteral("31"));
        // The picked day is sent as milliseconds of its midnight in local time. The same number
        // has to be kept as the override, which then takes the place of the position's own 5 days.
        const qint64 midnight = QDateTime(picked, QTime(0, 0)).toMSecsSinceEpoch();
        QCOMPARE(request.query.queryItemValue("firstBuyTime").toLongLong(), midnight);
        QTRY_COMPARE(m_dialog->findChild<QLabel *>("positionValue6")->text(), QStringLiteral("10天"));
        QCOMPARE(m_dialog->firstBuyOverride(), midnight);

        // Opened again, the picker shows the day just set, and "确定" sends no other day back.
        const ClientReplies replies;
        QTest::mouseClick(m_dialog->findChild<QLabel *>("positionValue6"), Qt::LeftButton);
        QTRY_VERIFY((calendar = inDialogs<QCalendarWidget>("firstBuyDatePicker")));
        QCOMPARE(calendar->selectedDate(), picked);
        buttonInDialogs(QStringLiteral("确定"))->click();
        QTRY_VERIFY(!inDialogs<QCalendarWidget>("firstBuyDatePicker"));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", firstBuyPath), 0);
        QCOMPARE(m_dialog->firstBuyOverride(), midnight);
    }

    // A stock first bought on 1999-12-16 at 12:16 opens its picker on that day, and "确定" keeps it, its time
    // of day included: nothing is sent. A picker that began in 2000 stored 2000-01-01 instead, and the day's
    // midnight would have counted other hold days.
    void aFirstBuyOf1999ConfirmedOnItsOwnDayIsKept()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        server().setReply("POST", firstBuyPath, FakeReply::envelope(QJsonValue()));
        StockPosition position;
        position.id = 32;
        position.firstBuyTime = JournalTime::of(QDate(1999, 12, 16), QTime(12, 16)).toMSecsSinceEpoch();
        open(QList<TradeRecord>{handedTrade(1, 20240603, 10)}, "600519", position);
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        // Taken from the screen before the picker opens, since the number of days since 1999
        // depends on the day the test runs.
        const QString holdDays = m_dialog->findChild<QLabel *>("positionValue6")->text();
        const ClientReplies replies;

        QTest::mouseClick(m_dialog->findChild<QLabel *>("positionValue6"), Qt::LeftButton);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = inDialogs<QCalendarWidget>("firstBuyDatePicker")));
        QCOMPARE(calendar->selectedDate(), QDate(1999, 12, 16));
        buttonInDialogs(QStringLiteral("确定"))->click();
        QTRY_VERIFY(!inDialogs<QCalendarWidget>("firstBuyDatePicker"));

        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", firstBuyPath), 0);
        // 0 means that no override was set, so the position's own time, 12:16 included, stays in
        // use.
        QCOMPARE(m_dialog->firstBuyOverride(), 0);
        QCOMPARE(m_dialog->findChild<QLabel *>("positionValue6")->text(), holdDays);
    }

    void aFailedFirstBuyUpdateChangesNothing()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        // The refusal comes in the envelope, with a code of 500 and a message, unlike the bare
        // failure from FakeReply::raw(500).
        server().setReply("POST", firstBuyPath, FakeReply::envelope(QJsonValue(), 500, "失败"));
        StockPosition position;
        position.id = 31;
        position.holdingDays = 5;
        open(QList<TradeRecord>{}, "600519", position);
        QTRY_COMPARE(bodyPage(), QStringLiteral("klineChartPage"));
        QTest::mouseClick(m_dialog->findChild<QLabel *>("positionValue6"), Qt::LeftButton);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = inDialogs<QCalendarWidget>("firstBuyDatePicker")));
        calendar->setSelectedDate(QDate::currentDate().addDays(-3));
        // Made before the click, so that the release of the refused reply is seen. The text reads
        // "5天" before the answer as well, and checking it too early would pass without proving
        // anything.
        const DeferredReplyReleases releases;
        buttonInDialogs(QStringLiteral("确定"))->click();
        // The chart has the refusal.
        QTRY_COMPARE(releases.paths().count(firstBuyPath), 1);
        QCOMPARE(m_dialog->findChild<QLabel *>("positionValue6")->text(), QStringLiteral("5天"));
        QCOMPARE(m_dialog->firstBuyOverride(), 0);
    }

    // --- The compact chart -----------------------------------------------------------------------

    void theCompactChartDrawsFromTheCacheAndMergesANewerDay()
    {
        // The server sends just 100 rows, ending one weekday after the cached 250. The 99 days
        // both know are merged and one is added, making 251; taking the answer as it came would
        // cut the history to 100.
        await(StorageUtils::saveKLineData("hk_00700", chartTradingRows(250)));
        server().setReply("GET", klinePath, klineReply(chartTradingRows(100, QDate(2024, 7, 1))));
        openCompact("hk_00700");
        QCOMPARE(m_chart->state().daily().size(), 250);
        // The compact chart opens on 60 candles, half of the 120 in the dialog.
        QCOMPARE(m_chart->state().window().count(), 60);
        QTRY_COMPARE(m_chart->state().daily().size(), 251);
        QCOMPARE(server().requestsTo("GET", klinePath).first().query.queryItemValue("stockCode"),
                 QStringLiteral("hk_00700"));
        QCOMPARE(StorageUtils::getKLineData("hk_00700").value_or(QList<QJsonObject>()).size(), 251);
        QCOMPARE(server().requestsTo("GET", tradesPath).size(), 0);
    }

    void theCompactChartKeepsAnOlderAnswerOut()
    {
        await(StorageUtils::saveKLineData("hk_00700", chartTradingRows(250)));
        // The same 250 days as in the cache, so there is no newer day to bring in. The row count
        // has to be read after the answer was handled, hence the wait for its release.
        server().setReply("GET", klinePath, klineReply(chartTradingRows(250)));
        const DeferredReplyReleases releases;
        openCompact("hk_00700");
        // The chart has the answer.
        QTRY_COMPARE(releases.paths().count(klinePath), 1);
        QCOMPARE(m_chart->state().daily().size(), 250);
    }

    void theCompactChartFailsAndRetries()
    {
        server().setReply("GET", klinePath, FakeReply::raw(500));
        openCompact("600519");
        QWidget *failed = nullptr;
        QTRY_VERIFY((failed = m_chart->findChild<QWidget *>("errorView")) && failed->isVisible());
        QCOMPARE(failed->findChild<QLabel *>("errorMessage")->text(), QStringLiteral("K线加载失败"));
        // Forgets the requests of the failed load, so that the count below covers the retry alone.
        // Its 120 rows are too few to end the loop, so the chart asks three times before it takes
        // them, as the dialog does.
        server().clearRequests();
        server().setReply("GET", klinePath, klineReply(chartTradingRows(120)));
        failed->findChild<QPushButton *>("retryButton")->click();
        QTRY_VERIFY(m_chart->chartArea()->isVisible());
        QCOMPARE(server().requestsTo("GET", klinePath).size(), 3);
        QCOMPARE(m_chart->findChild<QLabel *>("mobileCandleCount")->text(), QStringLiteral("共120根"));
    }

    void theCompactChartPansWithTheMouseAndHoldsForTheCrosshair()
    {
        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        openCompact("600519");
        QTRY_VERIFY(m_chart->chartArea()->isVisible());
        MobileKLineChartArea *area = m_chart->chartArea();
        const int start = m_chart->state().window().start();
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 100));
        // Dragging to the right pulls older candles into view, so the start becomes smaller.
        QTest::mouseMove(area, QPoint(300, 100));
        QVERIFY(m_chart->state().window().start() < start);
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(300, 100));

        // Pressed and kept still: the crosshair comes only after a hold, which the QTRY check
        // waits out. Letting go has to take it away again.
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 100));
        QTRY_VERIFY(m_chart->state().crosshair());
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(200, 100));
        QVERIFY(!m_chart->state().crosshair());

        QNativeGestureEvent begin(Qt::BeginNativeGesture, QPointingDevice::primaryPointingDevice(), 0,
                                  QPointF(200, 100), QPointF(200, 100), area->mapToGlobal(QPointF(200, 100)), 0,
                                  QPointF());
        QApplication::sendEvent(area, &begin);
        // A zoom gesture carries the change of scale and not the scale itself: 1.0 means 1 + 1.0 =
        // twice as large, so the 60 candles shown become 30. The begin event goes first, as in a
        // real gesture.
        QNativeGestureEvent zoom(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 0,
                                 QPointF(200, 100), QPointF(200, 100), area->mapToGlobal(QPointF(200, 100)), 1.0,
                                 QPointF());
        QApplication::sendEvent(area, &zoom);
        QCOMPARE(m_chart->state().window().count(), 30);
    }

    void theHoldingPageChartsHongKongAndUsCodes()
    {
        // The market is matched whatever its case and written in lower case before the code, so
        // "US" gives "us_AAPL". A mainland code stays bare. The label for the user has the market
        // in capitals and a space instead.
        QCOMPARE(MobileHoldingKLinePage::klineCode("00700", "hk"), QStringLiteral("hk_00700"));
        QCOMPARE(MobileHoldingKLinePage::klineCode("AAPL", "US"), QStringLiteral("us_AAPL"));
        QCOMPARE(MobileHoldingKLinePage::klineCode("600519", "A"), QStringLiteral("600519"));
        QCOMPARE(MobileHoldingKLinePage::marketLabel("00700", "hk"), QStringLiteral("HK 00700"));
        QCOMPARE(MobileHoldingKLinePage::marketLabel("600519", "A"), QStringLiteral("600519"));

        server().setReply("GET", klinePath, klineReply(chartTradingRows(300)));
        MobileHoldingKLinePage page("00700", "腾讯控股", "hk");
        page.resize(420, 700);
        page.show();
        QTRY_COMPARE(server().requestsTo("GET", klinePath).size(), 1);
        QCOMPARE(server().requestsTo("GET", klinePath).first().query.queryItemValue("stockCode"),
                 QStringLiteral("hk_00700"));
    }

private:
    // Valid only once initTestCase() has started the fixture, since the server is created there.
    FakeJournalServer &server() { return *m_fixture.server; }

    // No trades and an empty list are different things: std::nullopt makes the dialog ask the
    // server for them, while an empty list is taken as handed over and nothing is asked. The
    // account id 12 is what requests for trades are expected to carry.
    void open(std::optional<QList<TradeRecord>> trades = std::nullopt, const QString &code = "600519",
              std::optional<StockPosition> position = std::nullopt)
    {
        m_dialog = std::make_unique<StockChartDialog>(
            StockChartDialog::Arguments{code, QStringLiteral("贵州茅台"), 12, std::move(trades), position});
        // Set before the event loop runs again, so that no answer can arrive and start a retry
        // with the usual, longer delay.
        m_dialog->loader()->setRetryDelay(kShortDelay);
        m_dialog->resize(1000, 800);
        m_dialog->show();
    }

    // The compact chart is given nothing but a code; it reads no trades. The width of 420 leaves
    // room for the mouse positions up to x = 300 that the gesture test uses.
    void openCompact(const QString &code)
    {
        m_chart = std::make_unique<MobileKLineChart>(code);
        m_chart->setRetryDelay(kShortDelay);
        m_chart->resize(420, 400);
        m_chart->show();
    }

    QString bodyPage() const
    {
        // The dialog has other views of this type, for the trades and for the list's end. This
        // relies on the body's own being the first that findChild() comes to; a view placed before
        // it would break the tests that read the page name.
        const auto *body = m_dialog->findChild<LoadStateView *>();
        QWidget *page = body ? body->currentView() : nullptr;
        return page ? page->objectName() : QString();
    }

    // The value of the position panel's item `index` (0 ... 7, row by row) as shown.
    QString panelValue(int index) const
    {
        // The tests read item 3 as the realized profit, 4 as the quantity held, 6 as the days held
        // and 7 as the fees. The label is used unchecked, so the dialog must have built its panel.
        return m_dialog->findChild<QLabel *>(QStringLiteral("positionValue%1").arg(index))->text();
    }

    template <typename T> T *visible(const QString &name) const
    {
        // Null stands both for a widget that does not exist and for one that is hidden, itself or
        // through a parent. The negated checks want just that; where the result is used directly,
        // the widget must be on screen by then.
        T *widget = m_dialog->findChild<T *>(name);
        return widget && widget->isVisible() ? widget : nullptr;
    }

    // Declared before the charts and so destroyed after them: a chart that is still there at the
    // end goes before the server it talks to.
    JournalServerFixture m_fixture;
    std::unique_ptr<StockChartDialog> m_dialog;
    std::unique_ptr<MobileKLineChart> m_chart;
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the code moc
// generates for it has to be included here, after the class is complete.
VORNIC_TEST_MAIN(TestKLineCharts)
#include "tst_kline_charts.moc"
