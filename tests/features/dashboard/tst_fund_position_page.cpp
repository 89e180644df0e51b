/*
 * Runs the fund positions page in a real widget tree against a fake journal server, and checks
 * what a user sees and what the server is asked. A test sets the replies, calls open(), waits
 * until codes() lists the funds, then clicks through helpers that turn a fund's place in the shown
 * order into a point of the table's viewport. Page and tests share the dashboard bloc of one
 * registry on the root widget. Replies can be held back to look at the states in between. Dialogs
 * open as windows of their own, so cleanup closes them before it deletes the root.
 */
#include "shared/bloc/bloc_registry.h"
#include "core/utils/clock.h"
#include "core/utils/journal_time.h"
#include "core/utils/storage_utils.h"
#include "data/repositories/account_repository_impl.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/common/order_card.h"
#include "features/dashboard/presentation/common/sort_order_store.h"
#include "features/dashboard/order_cards_shown.h"
#include "features/dashboard/saved_sort_orders.h"
#include "features/fund/presentation/dip/fund_dip_list_dialog.h"
#include "features/fund/presentation/fund_trade_container.h"
#include "features/dashboard/presentation/fund_positions/fund_nav_chart_dialog.h"
#include "features/dashboard/presentation/fund_positions/fund_nav_line_chart.h"
#include "features/dashboard/presentation/fund_positions/fund_position_cell.h"
#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_page.h"
#include "features/dashboard/presentation/fund_positions/fund_position_sort_order_dialog.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_row_delegate.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_rows.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_section.h"
#include "presentation/mobile/pages/mobile_fund_detail_page.h"
#include "presentation/mobile/pages/mobile_fund_trade_list_page.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/reorderable_card_list.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/table/fluent_table.h"
#include "shared/widgets/table/fluent_table_header.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/table/table_cell_gestures.h"
#include "support/client_replies.h"
#include "support/list_scrolling.h"
#include "support/posted_work.h"
#include "support/journal_server_fixture.h"
#include "support/open_dialogs.h"
#include "support/shown_widgets.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

using Columns = FundPositionColumns;
using namespace ShownWidgets;

namespace {

constexpr qint64 kFundAccount = 31;
constexpr qint64 kOtherAccount = 32;
const QString kPositionsPath = JournalServerFixture::api("/dashboard/positions");
const QString kFundTradeListPath = JournalServerFixture::api("/stock/trade/list");
const QString kKLinePath = JournalServerFixture::api("/stock/base/kline");
const QString kFirstBuyPath = JournalServerFixture::api("/dashboard/position/firstBuyTime");
// The tests' now, unless one sets its own. Forty days back is 2026-01-21, the first buy day that
// fund() gives, and 2026-01-31 lies thirty days back (28 days to 28 February, then 2); the
// expected hold days come from these.
const QDateTime kPageNow(QDate(2026, 3, 2), QTime(10, 0));
constexpr int kManyFunds = 3000;

// A position as the server sends it; fields adds members or replaces the ones given here.
// Quantities, prices and amounts are in thousandths: 12345 shows as 12.35份, 1500 as 1.5000 and
// 1234567891 as ¥1,234,567.89. There is no week return unless a test passes one.
QJsonObject fund(qint64 id, const QString &code, const QJsonObject &fields = {})
{
    QJsonObject json{{"id", id},
                     {"stockCode", code},
                     {"stockName", QStringLiteral("基金") + code},
                     {"accountId", kFundAccount},
                     {"firstBuyTime", kPageNow.addDays(-40).toMSecsSinceEpoch()},
                     {"holdQuantity", 12345},
                     {"currentPrice", 1500},
                     {"currentMarketValue", 1234567891},
                     {"floatingProfitLoss", -12300},
                     {"floatingProfitLossRate", -0.85},
                     {"holdingDays", 7},
                     {"todayPctChg", 0.5},
                     {"todayProfitLoss", 0}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// A row of the trade list as the server sends it.
QJsonObject listRow(const QString &day, const QString &type = QStringLiteral("买入"), int deleted = 0)
{
    // Unlike in a position, the amount and the fee are plain yuan, 1500.0 showing as ¥1500.00,
    // while the quantity is still in thousandths: 1000 shows as 1.00份.
    return {{"tradeType", type}, {"tradeDate", day + QStringLiteral(" 10:00:00")}, {"quantity", 1000},
            {"amount", 1500.0},  {"totalFee", 7.5},                                {"isDeleted", deleted}};
}

// Three parts joined by dots in the manner of a JWT, the middle one the JSON with the user's id.
// That part is base64url without the trailing equals signs, as the format requires. Tests that
// store a sort order or read one back save such a token first.
QString tokenWithId(int id)
{
    const QByteArray payload = QStringLiteral(R"({"id":%1})").arg(id).toUtf8().toBase64(
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.%1.c2ln").arg(QString::fromLatin1(payload));
}

} // namespace

class FundPositionPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        Clock::setFixed(kPageNow);
        m_root = std::make_unique<QWidget>();
        // A child of the root, so it lives as long as the root does. It hands out blocs by type,
        // which is how bloc() reaches the one whose states the page shows.
        auto *registry = new BlocRegistry(m_root.get());
        registry->provide<DashboardBloc>(
            [] { return new DashboardBloc(std::make_shared<DashboardRepositoryImpl>()); });
        registry->provide<AccountBloc>([] { return new AccountBloc(std::make_shared<AccountRepositoryImpl>()); });
        // The layout installs itself on the root, which owns it from then on; open() puts the page
        // into it.
        new QVBoxLayout(m_root.get());
        // Wide enough for the columns the tests read and for x 1000, where pull() presses. A cell
        // off screen has no text to compare.
        m_root->resize(1400, 800);
        // A standing answer for reads of trades, so a test that is not about them need not set
        // one; the others replace it.
        server().setReply("GET", kFundTradeListPath, FakeReply::envelope(QJsonArray{}));
    }

    void cleanup()
    {
        // The order matters: dialogs close while their page still exists, the root then takes the
        // page and the blocs with it, and after that the server stops, so no page is left to ask
        // it. Remembered sort orders are dropped as well, or they would reach into the next test.
        OpenDialogs::closeAllBut(m_root.get());
        forgetSavedSortOrders();
        m_root.reset();
        m_fixture.stop();
        Clock::reset();
        SortOrderStore::forgetUnsaved();
    }

    // --- Positions states --------------------------------------------------------------------------

    void aLoadShowsTheSpinnerThenTheRows()
    {
        // The rows come once the spinner was seen.
        server().setReply("POST", kPositionsPath,
                          FakeReply::envelope(QJsonArray{fund(1, "000001"), fund(2, "000002")}).heldBack());
        open();
        QTRY_VERIFY(visibleSpinner());
        // The spinner may show before the request has reached the server, so the held reply is
        // waited for too before it is released.
        QTRY_COMPARE(server().heldCount(), 1);
        server().releaseHeld();
        QTRY_COMPARE(codes(), (QStringList{"000001", "000002"}));
        QCOMPARE(labelText(m_page, "fundCount"), QStringLiteral("共 2 只基金持仓"));
        QCOMPARE(firstLines(Columns::MarketValue).first(), QStringLiteral("¥1,234,567.89"));
        QCOMPARE(secondLines(Columns::MarketValue).first(), QStringLiteral("12.35份"));
        // The position has a loss of 12300 thousandths; the cell shows the amount without a minus
        // sign.
        QCOMPARE(firstLines(Columns::HoldingProfit).first(), QStringLiteral("¥12.30"));
        QCOMPARE(firstLines(Columns::Nav).first(), QStringLiteral("1.5000"));
        // No fundPct1W was sent. A missing return is displayed as two dashes, although sorting
        // takes it as 0.
        QCOMPARE(firstLines(Columns::Week).first(), QStringLiteral("--"));
        QCOMPARE(m_page->table()->view()->header()->length() >= Columns::tableWidth, true);
    }

    // The failure stands in the rows' place with "重试", which loads them again.
    void aFailureShowsItsMessageAndRetries()
    {
        servePositions({fund(1, "000001")});
        // Answers one request and goes before the standing reply above, so the first load fails
        // and the retry gets the fund.
        server().enqueueReply("POST", kPositionsPath,
                              FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        open();
        QTRY_VERIFY(std::holds_alternative<PositionsError>(bloc().state()));
        // The message is taken from the bloc's state instead of being spelled out, so the label is
        // checked to carry that very text behind its prefix.
        const QString message = std::get<PositionsError>(bloc().state()).message;
        QVERIFY(!message.isEmpty());
        QTRY_VERIFY(visibleLabel(QStringLiteral("加载失败：") + message));
        QVERIFY(!m_page->table()->isVisible());

        auto *retry = m_page->findChild<QPushButton *>(QStringLiteral("retryButton"));
        QTRY_VERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("重试"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(codes(), QStringList{"000001"});
        QVERIFY(m_page->table()->isVisible());
        // The failed load and the retry, nothing in between: the page does not try again by
        // itself.
        QCOMPARE(positionRequests(), 2);
    }

    // Another tab's state leaves the rows, their sort and expansion alone.
    void anotherTabsStateChangesNothing()
    {
        servePositions({fund(1, "000001", {{"fundPct1W", 1.0}}), fund(2, "000002", {{"fundPct1W", 2.0}})});
        open();
        QTRY_COMPARE(codes(), (QStringList{"000001", "000002"}));
        clickHeader(Columns::Week);
        // Item 0 in the shown order. Sorted by week return with the highest first, that is 000002
        // with 2.0, not the first fund the server sent.
        toggle(0);
        QTRY_VERIFY(m_page->isExpanded("000002"));

        // The bloc serves more than one tab, so a request for the analysis moves its state away
        // from the positions while the page still has to show them.
        bloc().add(FetchAnalysis{kFundAccount, QStringLiteral("7day")});
        QTRY_VERIFY(!std::holds_alternative<AnalysisLoading>(bloc().state()));

        QCOMPARE(codes(), (QStringList{"000002", "000001"}));
        QVERIFY(m_page->isExpanded("000002"));
        QVERIFY(m_page->table()->isVisible());
    }

    void noFundsShowTheHintAndAPullReloads()
    {
        servePositions({});
        open();
        QTRY_VERIFY(visibleLabel(QStringLiteral("暂无基金持仓")));
        QVERIFY(visibleLabel(QStringLiteral("请点击底部「同步加仓」录入申购记录")));
        QVERIFY(!m_page->findChild<QWidget *>("fundCount")->isVisible());
        QTRY_COMPARE(positionRequests(), 1);

        auto *hint = m_page->findChild<QWidget *>("emptyHint");
        // QScrollArea puts its widget under its viewport, so the area itself is two parents up
        // from the hint.
        auto *area = qobject_cast<QScrollArea *>(hint->parentWidget()->parentWidget());
        QVERIFY(area);
        pull(area->viewport());

        QTRY_COMPARE(positionRequests(), 2);
    }

    void aPullOverTheRowsReloads()
    {
        servePositions({fund(1, "000001")});
        open();
        QTRY_COMPARE(codes(), QStringList{"000001"});
        const qsizetype before = positionRequests();
        pull(view()->viewport());
        QTRY_COMPARE(positionRequests(), before + 1);
    }

    // --- Sorting and the user's order ----------------------------------------------------------------

    void theWeekHeaderCyclesDescendingAscendingAndOff()
    {
        // The middle fund has no week return: it sorts as 0.
        servePositions({fund(1, "000001"), fund(2, "000002", {{"fundPct1W", 1.0}}),
                        fund(3, "000003", {{"fundPct1W", -2.0}})});
        open();
        const QStringList server{"000001", "000002", "000003"};
        QTRY_COMPARE(codes(), server);
        clickHeader(Columns::Week);
        // Highest first with the missing return as 0 gives 1.0, 0, -2.0. The second click turns
        // that into -2.0, 0, 1.0, and the third drops the sort and brings the server's order back.
        QCOMPARE(codes(), (QStringList{"000002", "000001", "000003"}));
        QCOMPARE(m_page->ordering().sortColumn(), std::optional<QString>("pct1w"));
        QVERIFY(!m_page->ordering().ascending());
        clickHeader(Columns::Week);
        QCOMPARE(codes(), (QStringList{"000003", "000001", "000002"}));
        QVERIFY(m_page->ordering().ascending());
        clickHeader(Columns::Week);
        QCOMPARE(codes(), server);
        QCOMPARE(m_page->ordering().sortColumn(), std::nullopt);
        // "操作" does not sort.
        clickHeader(Columns::Action);
        QCOMPARE(m_page->ordering().sortColumn(), std::nullopt);
    }

    void theStoredOrderSkipsGoneFundsAndAppendsNewOnes()
    {
        await(StorageUtils::saveToken(tokenWithId(5)));
        // 999999 is no longer held and falls out. 000003 and 000001 keep their stored order, and
        // 000002 and 000004, which the stored order does not know, follow in the server's order.
        await(StorageUtils::saveFundSortOrder(kFundAccount, {"000003", "999999", "000001"}));
        servePositions({fund(1, "000001"), fund(2, "000002"), fund(3, "000003"), fund(4, "000004")});
        open();
        QTRY_COMPARE(codes(), (QStringList{"000003", "000001", "000002", "000004"}));
    }

    void savingAnOrderStoresItAndClearsTheColumnSort()
    {
        await(StorageUtils::saveToken(tokenWithId(5)));
        servePositions({fund(1, "000001"), fund(2, "000002"), fund(3, "000003"), fund(4, "000004"),
                        fund(5, "000005")});
        open();
        QTRY_COMPARE(codes().size(), 5);
        clickHeader(Columns::Name);
        QCOMPARE(codes(), (QStringList{"000005", "000004", "000003", "000002", "000001"}));
        // Now ascending, which looks like the server's order but is still a column sort, so the
        // save below has one to clear.
        clickHeader(Columns::Name);
        QTest::mouseClick(m_page->findChild<QAbstractButton *>("fundOrderButton"), Qt::LeftButton);
        FundPositionSortOrderDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleDialog<FundPositionSortOrderDialog>("FundPositionSortOrderDialog")));
        QCOMPARE(cardTitles(dialog), (QStringList{"基金000001|000001|#1", "基金000002|000002|#2",
                                                  "基金000003|000003|#3", "基金000004|000004|#4",
                                                  "基金000005|000005|#5"}));

        // Takes the card at index 2 to index 0. The two it passes move down by one, and the place
        // numbers are counted anew.
        dialog->list()->moveCard(2, 0);
        QCOMPARE(cardTitles(dialog), (QStringList{"基金000003|000003|#1", "基金000001|000001|#2",
                                                  "基金000002|000002|#3", "基金000004|000004|#4",
                                                  "基金000005|000005|#5"}));
        QTest::mouseClick(dialog->findChild<QAbstractButton *>("saveButton"), Qt::LeftButton);

        QTRY_VERIFY(!visibleDialog("FundPositionSortOrderDialog"));
        const QStringList saved{"000003", "000001", "000002", "000004", "000005"};
        QTRY_COMPARE(codes(), saved);
        QCOMPARE(m_page->ordering().sortColumn(), std::nullopt);
        // The table reports -1 when no column is sorted; its header has to agree with the page's
        // ordering, which was checked just before.
        QCOMPARE(m_page->table()->sortColumn(), -1);
        QTRY_VERIFY(noteShown(QStringLiteral("持仓排列顺序已保存")));
        QCOMPARE(await(StorageUtils::getFundSortOrder(kFundAccount)), std::optional<QStringList>(saved));
        // Stock positions keep an order of their own.
        QCOMPARE(await(StorageUtils::getPositionSortOrder(kFundAccount)), std::nullopt);
    }

    // A name of 200 characters and one read from the right: every card keeps its width and its place in
    // view, the long names cut with "…" after a whole start and whole in their tooltips.
    void theOrderDialogShowsLongAndRightToLeftNamesInItsCards()
    {
        const QStringList names{OrderCardsShown::longName(), OrderCardsShown::rightToLeftName(), "基金000003"};
        servePositions({fund(1, "000001", {{"stockName", names.at(0)}}),
                        fund(2, "000002", {{"stockName", names.at(1)}}), fund(3, "000003")});
        open();
        QTRY_COMPARE(codes(), (QStringList{"000001", "000002", "000003"}));

        QTest::mouseClick(m_page->findChild<QAbstractButton *>("fundOrderButton"), Qt::LeftButton);

        FundPositionSortOrderDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleDialog<FundPositionSortOrderDialog>("FundPositionSortOrderDialog")));
        QString fault;
        // faultOfCards() gives an empty text when nothing is wrong. It is asked repeatedly, since
        // the cards may not be laid out yet when the dialog appears, and its last text becomes the
        // failure message.
        QTRY_VERIFY2((fault = OrderCardsShown::faultOfCards(dialog->list(), names)).isEmpty(), qPrintable(fault));
    }

    // A server may list tens of thousands of funds: the order dialog has cards for the first hundred,
    // says how many more there are, and keeps those after the cards in their order.
    void theOrderOfManyFundsHasCardsForTheFirstHundred()
    {
        await(StorageUtils::saveToken(tokenWithId(5)));
        QJsonArray funds;
        QStringList saved;
        for (int index = 0; index < 250; ++index) {
            // Six digits filled up with zeros, from 000001 to 000250, so the expected order can be
            // built beside the funds.
            saved.append(QStringLiteral("%1").arg(index + 1, 6, 10, QLatin1Char('0')));
            funds.append(fund(index + 1, saved.last()));
        }
        servePositions(funds);
        open();
        QTRY_COMPARE(codes().size(), 250);
        QTest::mouseClick(m_page->findChild<QAbstractButton *>("fundOrderButton"), Qt::LeftButton);
        FundPositionSortOrderDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleDialog<FundPositionSortOrderDialog>("FundPositionSortOrderDialog")));
        QCOMPARE(dialog->list()->count(), 100);
        QCOMPARE(labelText(dialog, "leftOutNote"), QStringLiteral("另有 150 只基金未列出，排在以上基金之后，顺序不变"));

        dialog->list()->moveCard(2, 0);
        QTest::mouseClick(dialog->findChild<QAbstractButton *>("saveButton"), Qt::LeftButton);

        // The same move on the expected list, which has 250 codes. The 150 funds without a card
        // must be in the saved order too, or they would lose their places.
        saved.move(2, 0);
        QTRY_COMPARE(codes(), saved);
        QCOMPARE(await(StorageUtils::getFundSortOrder(kFundAccount)), std::optional<QStringList>(saved));
    }

    void cancellingTheOrderChangesNothing()
    {
        await(StorageUtils::saveToken(tokenWithId(5)));
        servePositions({fund(1, "000001"), fund(2, "000002")});
        open();
        QTRY_COMPARE(codes().size(), 2);
        QTest::mouseClick(m_page->findChild<QAbstractButton *>("fundOrderButton"), Qt::LeftButton);
        FundPositionSortOrderDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = visibleDialog<FundPositionSortOrderDialog>("FundPositionSortOrderDialog")));
        // The move is made inside the dialog before cancelling, so there is something to throw
        // away: neither the page nor the storage may see it.
        dialog->list()->moveCard(1, 0);
        QTest::mouseClick(dialog->findChild<QAbstractButton *>("cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!visibleDialog("FundPositionSortOrderDialog"));
        QCOMPARE(codes(), (QStringList{"000001", "000002"}));
        QCOMPARE(await(StorageUtils::getFundSortOrder(kFundAccount)), std::nullopt);
    }

    void anEmptyOrderDialogSaysSo()
    {
        // The dialog is built directly, with no funds and an empty result to fill, so no page or
        // server reply is needed. The test holds the plain pointer and deletes it itself.
        m_root->show();
        auto *dialog = new FundPositionSortOrderDialog(m_root.get(), {}, std::make_shared<std::optional<QStringList>>());
        QCOMPARE(labelText(dialog, "emptyText"), QStringLiteral("暂无持仓"));
        delete dialog;
    }

    // --- Another account ---------------------------------------------------------------------------

    void anotherAccountStartsOver()
    {
        servePositions({fund(1, "000001", {{"fundPct1W", 1.0}}), fund(2, "000002", {{"fundPct1W", 2.0}})});
        open();
        QTRY_COMPARE(codes().size(), 2);
        clickHeader(Columns::Week);
        toggle(0);
        QTRY_VERIFY(m_page->tradeRows()->rows("000002"));

        // Set before the switch, because setAccount() starts the load that asks for it.
        servePositions({fund(7, "000007", {{"accountId", kOtherAccount}})});
        m_page->setAccount(kOtherAccount, QStringLiteral("另一账户"));

        QTRY_COMPARE(codes(), QStringList{"000007"});
        QCOMPARE(server().requestsTo("POST", kPositionsPath).last().queryValue("accountId"),
                 QString::number(kOtherAccount));
        // Sort, expansion and loaded trades belong to the account that was left. If they stayed,
        // they would be applied to a fund with the same code in the new one.
        QCOMPARE(m_page->ordering().sortColumn(), std::nullopt);
        QVERIFY(!m_page->isExpanded("000002"));
        QVERIFY(!m_page->tradeRows()->rows("000002"));
    }

    // --- Hold days and trade rows ------------------------------------------------------------------

    // Only funds without a usable first buy time load their trades by themselves.
    void holdDaysComeFromTheTradesWhenNoFirstBuyIsKnown()
    {
        serveTradesByCode();
        // 000001 has no first buy time at all. 000003 has one of three hours ago together with 0
        // holding days, which is not taken as known either. 000002 keeps the forty days of fund()
        // and needs no trades.
        servePositions({fund(1, "000001", {{"firstBuyTime", 0}}),
                        fund(2, "000002"),
                        fund(3, "000003", {{"firstBuyTime", kPageNow.addSecs(-3 * 3600).toMSecsSinceEpoch()},
                                           {"holdingDays", 0}})});
        open();
        QTRY_COMPARE(codes().size(), 3);
        QTRY_COMPARE(tradeRequests().size(), 2);
        // The two requests may arrive in either order, so they are sorted before being compared.
        QStringList asked = tradeRequests();
        asked.sort();
        QCOMPARE(asked, (QStringList{"000001", "000003"}));
        // 000001 counts from the earlier of its two trades, 2026-01-31, although it stands second
        // in the reply. 000003 was bought on the page's own day and so has 0 days.
        QTRY_COMPARE(holdDays(), (QStringList{"已持30天", "已持40天", "已持0天"}));
        const RecordedRequest request = server().requestsTo("GET", kFundTradeListPath).first();
        QCOMPARE(request.queryValue("pageSize"), QStringLiteral("50"));
        QCOMPARE(request.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(request.queryValue("accountId"), QString::number(kFundAccount));
    }

    // Looks at the row on both sides of the load: two dashes while the reply is held, then 30 days
    // counted from the trade. The 7 holding days that the position itself carries appear in
    // neither case.
    void whileTheyLoadTheHoldingDaysShow()
    {
        server().setReply("GET", kFundTradeListPath, FakeReply::envelope(QJsonArray{listRow("2026-01-31")}).heldBack());
        servePositions({fund(1, "000001", {{"firstBuyTime", 0}})});
        open();
        QTRY_COMPARE(server().heldCount(), 1);
        // Not known until the trades come: without a first buy time the position's own days would count
        // from 1970.
        QCOMPARE(holdDays(), QStringList{"已持--天"});
        server().releaseHeld();
        QTRY_COMPARE(holdDays(), QStringList{"已持30天"});
    }

    // An account of 3,000 funds without a first buy time reads the trades of the rows in view only, at most
    // four at a time, and the others as they come into view; a row not read yet says "--". After a trade,
    // only the fund whose holding changed is read again.
    void manyFundsReadTheRowsInViewAFewAtATime()
    {
        QJsonArray positions;
        for (int index = 0; index < kManyFunds; ++index)
            positions.append(fund(index + 1, manyFundCode(index), {{"firstBuyTime", 0}}));
        servePositions(positions);
        server().setReply("GET", kFundTradeListPath,
                          FakeReply::envelope(QJsonArray{listRow("2026-01-31")}).heldBack());
        // Made before the page, so that the page's first requests are counted too.
        const ClientReplies replies;
        open();
        QTRY_COMPARE(codes().size(), kManyFunds);
        QTRY_COMPARE(server().heldCount(), FundTradeRows::mostInFlight);
        // Runs the work that is already queued, so that a request beyond the limit, if one were on
        // its way, would be in the count below.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("GET", kFundTradeListPath), FundTradeRows::mostInFlight);
        QCOMPARE(holdDaysInView().first(), QStringLiteral("已持--天"));

        // The standing reply is replaced before the held ones are let go; otherwise the requests
        // that follow them would be held in their turn.
        server().setReply("GET", kFundTradeListPath, FakeReply::envelope(QJsonArray{listRow("2026-01-31")}));
        server().releaseHeld();
        const int inView = int(holdDaysInView().size());
        // More rows than may be read at once, so a further round of requests is needed to fill
        // them, and far fewer than 3,000, so reading the rows in view can be told from reading the
        // whole list.
        QVERIFY2(inView > 4 && inView < 40, qPrintable(QString::number(inView)));
        QTRY_COMPARE(holdDaysInView(), QStringList(inView, QStringLiteral("已持30天")));
        QTRY_COMPARE(m_page->tradeRows()->inFlight(), 0);
        QVERIFY(PostedWork::run());
        QCOMPARE(tradeRequests().size(), inView);
        QCOMPARE(m_page->holdDaysText(m_page->shownPositions().last()), QStringLiteral("已持--天"));

        // The end of the list comes into view: its rows are read, and only they.
        view()->verticalScrollBar()->setValue(view()->verticalScrollBar()->maximum());
        QTRY_COMPARE(m_page->holdDaysText(m_page->shownPositions().last()), QStringLiteral("已持30天"));
        QTRY_COMPARE(m_page->tradeRows()->inFlight(), 0);
        QVERIFY(PostedWork::run());
        const qsizetype afterScrolling = tradeRequests().size();
        // One more screenful at most, with two rows to spare for those cut off at the edges.
        // Reading the funds that were scrolled past would go far beyond it.
        QVERIFY2(afterScrolling <= 2 * inView + 2, qPrintable(QString::number(afterScrolling)));
        QVERIFY(tradeRequests().contains(manyFundCode(kManyFunds - 1)));

        // A trade of the last fund: the reload shows its holding changed, and it alone is read again.
        QJsonObject traded = positions.last().toObject();
        // The quantity goes from 12345 to 22345 while the other funds are sent as before, so a
        // difference in holdings points to this fund alone.
        traded.insert("holdQuantity", 22345);
        positions.replace(positions.size() - 1, traded);
        servePositions(positions);
        const qsizetype loads = positionRequests();
        bloc().changeSaved(kFundAccount);
        QTRY_COMPARE(m_page->shownPositions().last().holdQuantity, qint64(22345));
        QTRY_COMPARE(m_page->holdDaysText(m_page->shownPositions().last()), QStringLiteral("已持30天"));
        QTRY_COMPARE(m_page->tradeRows()->inFlight(), 0);
        QVERIFY(PostedWork::run());
        // One reload of the positions and one read of trades; the funds whose holdings are the
        // same keep the trades they have.
        QCOMPARE(positionRequests(), loads + 1);
        QCOMPARE(tradeRequests().size(), afterScrolling + 1);
        QCOMPARE(tradeRequests().last(), manyFundCode(kManyFunds - 1));
    }

    // Expanding a fund whose automatic load still runs starts no second load.
    void oneLoadPerFundAndTheSection()
    {
        server().setHandler("GET", kFundTradeListPath, [](const RecordedRequest &) {
            // The remark is a number where text belongs, which makes the row unreadable. That row
            // and the deleted buy are left out, so five rows sent become three shown, and the bad
            // one does not spoil the rest.
            QJsonObject unreadable = listRow("2026-02-01");
            unreadable.insert("remark", 5);
            return FakeReply::envelope(QJsonArray{listRow("2026-02-10", QStringLiteral("卖出")),
                                                  listRow("2026-01-05"), listRow("2026-01-20", "买入", 1),
                                                  unreadable, listRow("2026-02-20", QStringLiteral("红利再投"))})
                .heldBack();
        });
        servePositions({fund(1, "000001", {{"firstBuyTime", 0}})});
        open();
        QTRY_COMPARE(server().heldCount(), 1);
        toggle(0);
        QTRY_VERIFY(detail(0));
        QVERIFY(detail(0)->findChild<Spinner *>());
        QCOMPARE(detail(0)->findChild<LoadStateView *>()->state(), LoadStateView::State::Loading);
        // labelText() returns this text when there is no label of that name: a count is not shown
        // before the trades are in.
        QCOMPARE(labelText(detail(0), "tradeCount"), QStringLiteral("<no tradeCount>"));
        server().releaseHeld();

        QTRY_COMPARE(labelText(detail(0), "tradeCount"), QStringLiteral("3条"));
        QCOMPARE(detail(0)->findChild<LoadStateView *>()->state(), LoadStateView::State::Content);
        QCOMPARE(tradeRequests().size(), 1);
        // The reply mixes the days; the list has the oldest first. A buy states its amount and
        // fee, while a sale and a reinvested dividend state the units as well.
        QCOMPARE(ListScrolling::rows(detail(0)->findChild<QListView *>("tradeRows")),
                 (QStringList{"2026-01-05 申购 ¥1500.00  (费¥7.50)",
                              "2026-02-10 赎回 1.00份 · ¥1500.00  (费¥7.50)",
                              "2026-02-20 红利再投 1.00份 · ¥1500.00  (费¥7.50)"}));
        // Collapsing and expanding again loads again.
        toggle(0);
        QTRY_VERIFY(!m_page->isExpanded("000001"));
        toggle(0);
        QTRY_COMPARE(tradeRequests().size(), 2);
    }

    // Each trade row keeps its look: the badge's letter in its kind's colour on a faint patch of it, the
    // day in the muted colour, the amount bold, and a rule between rows.
    void tradeRowsKeepTheirLook()
    {
        server().setReply("GET", kFundTradeListPath,
                          FakeReply::envelope(QJsonArray{listRow("2026-01-05"),
                                                         listRow("2026-02-10", QStringLiteral("卖出"))}));
        servePositions({fund(1, "000001")});
        open();
        toggle(0);
        QTRY_COMPARE(labelText(detail(0), "tradeCount"), QStringLiteral("2条"));
        auto *list = detail(0)->findChild<QListView *>("tradeRows");
        QTRY_VERIFY(list->isVisible());
        auto *section = detail(0)->findChild<FundTradeSection *>();
        QTRY_VERIFY(section->isVisible());

        // The section, grabbed, lies on its palette's window colour, and the first row's badge patch over it
        // in its kind's colour at 12 %, a rule in the divider's colour under the row.
        const QImage shown = section->grab().toImage();
        const QPoint rows = list->viewport()->mapTo(section, QPoint(0, 0));
        const QRect firstRow(rows, QSize(list->viewport()->width(), FundTradeRowDelegate::rowHeight));
        const QColor under = section->palette().color(QPalette::Window);
        const QColor gain = AppTheme::fundTab(AppTheme::FundTab::Gain);
        // The badge stands in the middle of the row's height. The sample two pixels in from its
        // corner is meant to meet the patch and not the letter.
        const int badgeTop = (FundTradeRowDelegate::rowHeight - FundTradeRowDelegate::badgeSize) / 2;
        const QColor patch = shown.pixelColor(firstRow.left() + 2, firstRow.top() + badgeTop + 2);
        // Checks channel by channel that the kind's colour lies over the ground at 12 %: a channel
        // of 200 over one of 255 should come out near 0.12 * 200 + 0.88 * 255 = 248.4. Two steps
        // either way allow for rounding.
        for (const auto &[painted, colour, ground] : {std::tuple{patch.red(), gain.red(), under.red()},
                                                      {patch.green(), gain.green(), under.green()},
                                                      {patch.blue(), gain.blue(), under.blue()}})
            QVERIFY2(std::abs(painted - (0.12 * colour + 0.88 * ground)) <= 2, qPrintable(patch.name()));
        // QRect::bottom() is the last pixel line inside the row, so one more is the first line
        // beneath it.
        QCOMPARE(shown.pixelColor(firstRow.center().x(), firstRow.bottom() + 1), AppTheme::divider());

        // The letter in the kind's colour and bold, the day muted, the amount bold in the title's colour; each
        // painted in its colour.
        TradeRecord trade;
        // The same trade as the first row, in the units of a TradeRecord: the date as the number
        // 20260105 and the amount in thousandths, 1500000 for ¥1500.00. The delegate then names
        // the pieces, with their boxes and colours, that should be found in the picture.
        trade.tradeType = 1;
        trade.tradeDate = 20260105;
        trade.tradeAmount = 1500000;
        trade.totalFee = 7.5;
        const QList<FundTradeRowDelegate::Piece> pieces = FundTradeRowDelegate::pieces(trade, firstRow);
        // Gives a default piece when no text matches, so a missing text fails the checks below
        // instead of reading from the list's end.
        const auto pieceOf = [&pieces](const QString &text) {
            const auto found = std::find_if(pieces.cbegin(), pieces.cend(), [&text](const auto &piece) {
                return piece.text == text;
            });
            return found == pieces.cend() ? FundTradeRowDelegate::Piece{} : *found;
        };
        // Tells whether some pixel in the box comes close to the colour. Drawn text has softened
        // edges, so no exact match is asked for: the differences of the three channels may add up
        // to 24.
        const auto paintedIn = [&shown](const QRect &box, const QColor &colour) {
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor pixel = shown.pixelColor(x, y);
                    if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                            + std::abs(pixel.blue() - colour.blue()) <= 24)
                        return true;
                }
            }
            return false;
        };
        const FundTradeRowDelegate::Piece day = pieceOf("2026-01-05");
        QCOMPARE(day.colour, AppTheme::fundTab(AppTheme::FundTab::Muted));
        QVERIFY(paintedIn(day.box, day.colour));
        const FundTradeRowDelegate::Piece amount = pieceOf("¥1500.00");
        QCOMPARE(amount.colour, AppTheme::fundTab(AppTheme::FundTab::Title));
        QVERIFY(amount.font.bold());
        QVERIFY(paintedIn(amount.box, amount.colour));
        QVERIFY(paintedIn(QRect(firstRow.left(), firstRow.top() + badgeTop, FundTradeRowDelegate::badgeSize,
                                FundTradeRowDelegate::badgeSize),
                          gain));
    }

    // A server that answers the first page with hundreds of trades of one fund, as the bounds let through: the
    // section counts them all, and its list, oldest first, scrolls to the last of them, the newest.
    void aFundOfHundredsOfTradesScrollsToItsLastTrade()
    {
        QJsonArray trades;
        const QDate first(2025, 1, 1);
        // 260 days from 2025-01-01, the last of them 2025-09-17. That is more than the 50 rows a
        // request asks for, and the section still has to take them all.
        for (int day = 0; day < 260; ++day)
            trades.append(listRow(first.addDays(day).toString(Qt::ISODate)));
        server().setReply("GET", kFundTradeListPath, FakeReply::envelope(trades));
        servePositions({fund(1, "000001")});
        open();
        toggle(0);
        QTRY_COMPARE(labelText(detail(0), "tradeCount"), QStringLiteral("260条"));

        // The index is invalid when the last row could not be brought into view, so it is checked
        // before its text is read.
        const QModelIndex last = ListScrolling::toLastRow(detail(0)->findChild<QListView *>("tradeRows"));
        QVERIFY2(last.isValid(), "the last trade is brought into view");
        QCOMPARE(last.data().toString(), first.addDays(259).toString(Qt::ISODate) + " 申购 ¥1500.00  (费¥7.50)");
    }

    // The expand sign is painted into its cell: it answers the pointer where it is drawn and nowhere else in
    // the cell, says what a tap on it does, and a long press on it is no tap.
    void theExpandSignAnswersWhereItIsDrawn()
    {
        servePositions({fund(1, "000001")});
        open();
        QTRY_COMPARE(codes().size(), 1);
        QWidget *viewport = view()->viewport();
        const QPoint sign = cellCentre(0, Columns::Action);
        const QPoint beside = cellRect(0, Columns::Action).topLeft() + QPoint(4, 4);
        // Moves to the neighbouring pixel first, so that the second move is a real change of place
        // even when the pointer was already there, and then reads the cursor the viewport shows.
        const auto pointAt = [viewport](QPoint at) {
            QTest::mouseMove(viewport, at + QPoint(1, 0));
            QTest::mouseMove(viewport, at);
            return viewport->cursor().shape();
        };
        QCOMPARE(pointAt(sign), Qt::PointingHandCursor);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("展开"));
        QCOMPARE(pointAt(beside), Qt::ArrowCursor);

        QTest::mouseClick(viewport, Qt::LeftButton, {}, beside);
        QVERIFY(!m_page->isExpanded("000001"));

        auto *gestures = m_page->findChild<TableCellGestures *>();
        // A short hold keeps the test quick. The button stays down until the signal has come;
        // released earlier, the press would count as a tap and expand the row.
        gestures->setHoldTime(std::chrono::milliseconds(50));
        QSignalSpy held(gestures, &TableCellGestures::longPressed);
        QTest::mousePress(viewport, Qt::LeftButton, {}, sign);
        QTRY_COMPARE(held.size(), 1);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, sign);
        QVERIFY(!m_page->isExpanded("000001"));
        QVERIFY(!menu());

        QTest::mouseClick(viewport, Qt::LeftButton, {}, sign);
        QTRY_VERIFY(detail(0));
        // Away and back again, so that the tooltip is asked for anew and shows the text for the
        // expanded row.
        pointAt(beside);
        pointAt(sign);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("收起"));
    }

    // A failed load says so under the row, never "暂无交易记录"; "重试" there reads the trades again.
    void aFailedLoadSaysSoAndRetries()
    {
        server().setReply("GET", kFundTradeListPath, FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("坏了")));
        servePositions({fund(1, "000001", {{"firstBuyTime", 0}})});
        open();
        QTRY_COMPARE(codes().size(), 1);
        toggle(0);
        QTRY_VERIFY(detail(0) && detail(0)->findChild<LoadStateView *>());
        QTRY_COMPARE(detail(0)->findChild<LoadStateView *>()->state(), LoadStateView::State::Error);
        // The message has a fixed beginning and ends with the server's own text; what stands
        // between them is left open.
        const QString message = detail(0)->findChild<LoadStateView *>()->errorMessage();
        QVERIFY2(message.startsWith(QStringLiteral("加载交易记录失败: ")) && message.endsWith(QStringLiteral("坏了")),
                 qPrintable(message));
        QCOMPARE(labelText(detail(0), "noTradesText"), QStringLiteral("<no noTradesText>"));
        QCOMPARE(holdDays(), QStringList{"已持--天"});

        // The retry gets an empty list, which is a success: the section may now say that there are
        // no trades. Together with the failed read this makes the two requests counted at the end.
        server().setReply("GET", kFundTradeListPath, FakeReply::envelope(QJsonArray{}));
        auto *retry = detail(0)->findChild<QPushButton *>("retryButton");
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(labelText(detail(0), "noTradesText"), QStringLiteral("暂无交易记录（期初导入的持仓无BS点）"));
        QCOMPARE(server().requestsTo("GET", kFundTradeListPath).size(), 2);
    }

    // --- First buy date ----------------------------------------------------------------------------

    void aNewFirstBuyDateShowsAtOnceAndReloads()
    {
        server().setReply("POST", kFirstBuyPath, FakeReply::envelope(QJsonValue::Null));
        servePositions({fund(9, "000001")});
        open();
        QTRY_COMPARE(holdDays(), QStringList{"已持40天"});
        const qsizetype before = positionRequests();

        // The name cell answers in two places: its second line, with the code and the hold days,
        // opens the date picker, and its first line opens the detail page.
        clickSecondLine(0);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = visibleCalendar()));
        QVERIFY(visibleLabel(QStringLiteral("选择首次买入日期"), calendar->window()));
        QCOMPARE(calendar->selectedDate(), kPageNow.addDays(-40).date());
        QCOMPARE(calendar->maximumDate(), kPageNow.date());
        QCOMPARE(calendar->minimumDate(), QDate(1990, 1, 1));
        // 2026-02-20, ten days back. It is sent as the milliseconds of that day's midnight, under
        // the position's id and not the fund's code.
        calendar->setSelectedDate(kPageNow.date().addDays(-10));
        QTest::mouseClick(visibleButton(QStringLiteral("确定")), Qt::LeftButton);

        QTRY_COMPARE(server().requestsTo("POST", kFirstBuyPath).size(), 1);
        const RecordedRequest sent = server().requestsTo("POST", kFirstBuyPath).first();
        QCOMPARE(sent.queryValue("positionId"), QStringLiteral("9"));
        QCOMPARE(sent.queryValue("firstBuyTime"),
                 QString::number(QDateTime(kPageNow.date().addDays(-10), QTime(0, 0)).toMSecsSinceEpoch()));
        QTRY_COMPARE(holdDays(), QStringList{"已持10天"});
        QTRY_VERIFY(positionRequests() > before);
        // The reloaded position still says 40 days back: the change stays until the detail page closes.
        QTRY_VERIFY(m_page->table()->isVisible());
        QCOMPARE(holdDays(), QStringList{"已持10天"});

        // Opened again, the picker shows the day the row counts from, and "确定" sends no older day back.
        const ClientReplies replies;
        clickSecondLine(0);
        QTRY_VERIFY((calendar = visibleCalendar()));
        QCOMPARE(calendar->selectedDate(), kPageNow.date().addDays(-10));
        QTest::mouseClick(visibleButton(QStringLiteral("确定")), Qt::LeftButton);
        QTRY_VERIFY(!visibleCalendar());
        // Queued work runs before the count, as a request still on its way would otherwise go
        // unseen. The counter was made after the first change, so the zero speaks of this second
        // confirmation alone.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", kFirstBuyPath), 0);
        QCOMPARE(holdDays(), QStringList{"已持10天"});
    }

    // A fund first bought on 1999-12-16 at 12:16 opens its picker on that day, and "确定" keeps it, its
    // time of day included: nothing is sent. A picker that began in 2000 stored 2000-01-01 instead, and the
    // day's midnight would have counted other hold days.
    void aFirstBuyOf1999ConfirmedOnItsOwnDayIsKept()
    {
        server().setReply("POST", kFirstBuyPath, FakeReply::envelope(QJsonValue::Null));
        const qint64 bought = JournalTime::of(QDate(1999, 12, 16), QTime(12, 16)).toMSecsSinceEpoch();
        servePositions({fund(9, "000001", {{"firstBuyTime", bought}})});
        open();
        QTRY_COMPARE(holdDays().size(), 1);
        // Kept as a text to compare with later: what matters is that confirming leaves it as it
        // was, not how many days it says.
        const QStringList shown = holdDays();
        const ClientReplies replies;

        clickSecondLine(0);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = visibleCalendar()));
        QCOMPARE(calendar->selectedDate(), QDate(1999, 12, 16));
        QTest::mouseClick(visibleButton(QStringLiteral("确定")), Qt::LeftButton);
        QTRY_VERIFY(!visibleCalendar());

        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", kFirstBuyPath), 0);
        QCOMPARE(holdDays(), shown);
    }

    void aFirstBuyDayIsBeijingsWhateverTheComputersZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const auto &[name, zone] : ZoneScope::farZones())
            QTest::newRow(name) << zone;
    }

    // Given a fund first bought at 00:30 in Beijing (the day before in UTC) and a computer in another zone,
    // then the picker opens on Beijing's day of it, up to Beijing's today, and a picked day is sent as
    // Beijing's midnight of that day.
    void aFirstBuyDayIsBeijingsWhateverTheComputersZone()
    {
        QFETCH(QByteArray, zone);
        // Made before the clock is set, because toLocalTime() converts into the zone in force at
        // that moment. It has to live until the test ends, so it needs a name.
        const ZoneScope computer(zone);
        // As the computer's clock reads it: in its own zone.
        Clock::setFixed(ZoneScope::beijing(QDate(2026, 3, 2), QTime(0, 30)).toLocalTime());
        server().setReply("POST", kFirstBuyPath, FakeReply::envelope(QJsonValue::Null));
        // In UTC this buy falls on 2026-01-20 at 16:30 and the clock's now on 2026-03-01 at 16:30,
        // so a day taken from the wrong zone shows up as one off in the picker or in its upper
        // limit.
        const qint64 bought = ZoneScope::beijing(QDate(2026, 1, 21), QTime(0, 30)).toMSecsSinceEpoch();
        servePositions({fund(9, "000001", {{"firstBuyTime", bought}})});
        open();
        QTRY_COMPARE(holdDays(), QStringList{"已持40天"});

        clickSecondLine(0);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = visibleCalendar()));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 1, 21));
        QCOMPARE(calendar->maximumDate(), QDate(2026, 3, 2));
        calendar->setSelectedDate(QDate(2026, 2, 20));
        QTest::mouseClick(visibleButton(QStringLiteral("确定")), Qt::LeftButton);

        QTRY_COMPARE(server().requestsTo("POST", kFirstBuyPath).size(), 1);
        QCOMPARE(server().requestsTo("POST", kFirstBuyPath).first().queryValue("firstBuyTime"),
                 QString::number(ZoneScope::beijing(QDate(2026, 2, 20)).toMSecsSinceEpoch()));
    }

    void aRefusedFirstBuyDateSaysWhy()
    {
        server().setReply("POST", kFirstBuyPath, FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("无权修改")));
        servePositions({fund(9, "000001")});
        open();
        QTRY_COMPARE(holdDays(), QStringList{"已持40天"});
        clickSecondLine(0);
        QTRY_VERIFY(visibleCalendar());
        visibleCalendar()->setSelectedDate(kPageNow.date().addDays(-10));
        QTest::mouseClick(visibleButton(QStringLiteral("确定")), Qt::LeftButton);

        // The note gives the server's reason behind its fixed beginning. The row goes on counting
        // from the old day, so a refused change leaves no trace in it.
        QTRY_VERIFY(noteStartingWith(QStringLiteral("修改失败: ")));
        QVERIFY(noteStartingWith(QStringLiteral("修改失败: "))->text().contains(QStringLiteral("无权修改")));
        QCOMPARE(holdDays(), QStringList{"已持40天"});
    }

    // --- Detail page, menu and chart -----------------------------------------------------------------

    void theNameOpensTheDetailPageAndItsCloseReloads()
    {
        server().setReply("POST", kFirstBuyPath, FakeReply::envelope(QJsonValue::Null));
        servePositions({fund(9, "000001")});
        open();
        QTRY_COMPARE(codes().size(), 1);
        // A changed first buy day is set up first, because closing the detail page has to drop it:
        // the row says 10 days before and, from the reloaded position, 40 days after.
        clickSecondLine(0);
        QTRY_VERIFY(visibleCalendar());
        visibleCalendar()->setSelectedDate(kPageNow.date().addDays(-10));
        QTest::mouseClick(visibleButton(QStringLiteral("确定")), Qt::LeftButton);
        QTRY_COMPARE(holdDays(), QStringList{"已持10天"});
        const qsizetype before = positionRequests();

        clickFirstLine(0);
        MobileFundDetailPage *detailPage = nullptr;
        QTRY_VERIFY((detailPage = OpenDialogs::find<MobileFundDetailPage>()));
        QStringList texts;
        for (const QLabel *label : detailPage->findChildren<QLabel *>())
            texts.append(label->text());
        QVERIFY2(texts.contains(QStringLiteral("000001")) && texts.contains(QStringLiteral("基金000001")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        // The pages the detail page opens name the tab's account.
        emit detailPage->findChild<QLabel *>(QStringLiteral("tradePanelAll"))->linkActivated(QStringLiteral("#"));
        MobileFundTradeListPage *list = nullptr;
        QTRY_VERIFY((list = OpenDialogs::find<MobileFundTradeListPage>()));
        QCOMPARE(list->findChild<QLabel *>(QStringLiteral("appBarTitle"))->text(), QStringLiteral("基金账户-交易记录"));
        // The trade list was opened from the detail page and is closed first; the detail page then
        // gets an Escape of its own.
        QTest::keyClick(list->window(), Qt::Key_Escape);
        QTRY_VERIFY(!OpenDialogs::find<MobileFundTradeListPage>());
        QTest::keyClick(detailPage->window(), Qt::Key_Escape);

        QTRY_VERIFY(!OpenDialogs::find<MobileFundDetailPage>());
        QTRY_VERIFY(positionRequests() > before);
        QTRY_COMPARE(holdDays(), QStringList{"已持40天"});
    }

    void theMenuOffersItsThreeEntries()
    {
        servePositions({fund(1, "000001")});
        open();
        QTRY_COMPARE(codes().size(), 1);
        rightClick(cellCentre(0, Columns::Scale));
        QTRY_VERIFY(menu());
        QStringList entries;
        for (QAction *action : menu()->actions())
            entries.append(action->text());
        // choose() picks by place in this list, so the order matters to the other tests: 0 is 加仓,
        // 1 is 减仓 and 2 is 定投.
        QCOMPARE(entries, (QStringList{"加仓", "减仓", "定投"}));
    }

    // A redemption offers this account's funds as last loaded, the clicked one chosen; a
    // subscription offers none. Every close reloads.
    void theTradeEntriesOpenTheFundTrade_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("choices");
        // -1 stands for no choice box at all, which differs from a box without entries.
        QTest::newRow("加仓") << 0 << -1;
        QTest::newRow("减仓") << 1 << 3;
    }

    void theTradeEntriesOpenTheFundTrade()
    {
        QFETCH(int, entry);
        QFETCH(int, choices);
        servePositions({fund(1, "000001"), fund(2, "000002"), fund(3, "000003")});
        open();
        QTRY_COMPARE(codes().size(), 3);
        const qsizetype before = positionRequests();

        // Item 1 is 000002. With the middle fund clicked, a right choice can be told from a box
        // that merely stands at its first entry.
        choose(1, entry);

        FundTradeContainer *container = nullptr;
        QTRY_VERIFY((container = openTradeContainer()));
        auto *choice = container->findChild<QComboBox *>("fundPositionChoice");
        if (choices < 0) {
            QVERIFY(!choice);
        } else {
            QVERIFY(choice);
            QCOMPARE(choice->count(), choices);
            QCOMPARE(choice->currentData().toString(), QStringLiteral("000002"));
        }
        QCOMPARE(container->rules().isBuy(), entry == 0);
        QTest::mouseClick(container->findChild<QAbstractButton *>("closeButton"), Qt::LeftButton);

        QTRY_VERIFY(!openTradeContainer());
        QTRY_VERIFY(positionRequests() > before);
    }

    void thePlanEntryOpensTheFundsPlans()
    {
        servePositions({fund(1, "000001"), fund(2, "000002")});
        open();
        QTRY_COMPARE(codes().size(), 2);
        const qsizetype before = positionRequests();

        // Entry 2 of the menu is 定投, clicked on the first fund.
        choose(0, 2);

        FundDipListDialog *plans = nullptr;
        QTRY_VERIFY((plans = visibleDialog<FundDipListDialog>("FundDipListDialog")));
        QTest::keyClick(plans, Qt::Key_Escape);

        QTRY_VERIFY(!visibleDialog("FundDipListDialog"));
        QTRY_VERIFY(positionRequests() > before);
    }

    void theNavChartDrawsTheNumericCloses()
    {
        // The middle day's close is text. Its point is left out, so three rows give two values,
        // and it neither counts as 0 nor fails the whole chart.
        server().setReply("GET", kKLinePath,
                          FakeReply::envelope(QJsonArray{QJsonObject{{"tradeDate", 20260227}, {"close", 1.2}},
                                                         QJsonObject{{"tradeDate", 20260228}, {"close", "x"}},
                                                         QJsonObject{{"tradeDate", 20260301}, {"close", 1.3}}}));
        FundNavChartDialog *dialog = openNavChart();
        QVERIFY(dialog);
        FundNavLineChart *chart = nullptr;
        QTRY_VERIFY((chart = dialog->findChild<FundNavLineChart *>()));
        QCOMPARE(chart->values(), (QList<double>{1.2, 1.3}));
        QCOMPARE(labelText(dialog, "navChartTitle"), QStringLiteral("基金000001 净值走势"));
        // The positions load also warms the k-line cache; the chart asks for its own 2000 rows.
        QStringList asked;
        for (const RecordedRequest &request : server().requestsTo("GET", kKLinePath))
            asked.append(request.queryValue("stockCode") + u'/' + request.queryValue("limit"));
        QVERIFY2(asked.contains(QStringLiteral("000001/2000")), qPrintable(asked.join(u',')));
    }

    void theNavChartSaysWhenItHasNothing_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QString>("notice");
        // Two different outcomes: rows without a numeric close are a history with nothing to draw,
        // while no rows at all are reported as a failed load. A number written as text, such as
        // "1.3", is not converted.
        QTest::newRow("text closes") << QJsonArray{QJsonObject{{"tradeDate", 20260301}, {"close", "1.3"}}}
                                     << "暂无净值数据";
        QTest::newRow("no rows") << QJsonArray{} << "加载失败: ";
    }

    void theNavChartSaysWhenItHasNothing()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QString, notice);
        server().setReply("GET", kKLinePath, FakeReply::envelope(rows));
        FundNavChartDialog *dialog = openNavChart();
        QVERIFY(dialog);
        QTRY_VERIFY(!dialog->notice().isEmpty());
        QVERIFY2(dialog->notice().startsWith(notice), qPrintable(dialog->notice()));
        QVERIFY(!dialog->findChild<FundNavLineChart *>());
    }

    // A history that could not be read says why in the chart's place; "重试" reads it again.
    void theNavChartRetriesAFailedLoad()
    {
        int chartAsks = 0;
        server().setHandler("GET", kKLinePath, [&chartAsks](const RecordedRequest &request) {
            // The limit of 2000 tells the chart's requests from others on the same path, and since
            // && stops at the first false, only the chart's are counted. The first of them fails;
            // the second, from the retry, gets the two closes.
            if (request.queryValue("limit") == QLatin1String("2000") && ++chartAsks == 1)
                return FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"));
            return FakeReply::envelope(QJsonArray{QJsonObject{{"tradeDate", 20260227}, {"close", 1.2}},
                                                  QJsonObject{{"tradeDate", 20260301}, {"close", 1.3}}});
        });
        FundNavChartDialog *dialog = openNavChart();
        QVERIFY(dialog);
        QTRY_VERIFY(!dialog->notice().isEmpty());
        QVERIFY2(dialog->notice().startsWith(QStringLiteral("加载失败: ")), qPrintable(dialog->notice()));
        QVERIFY2(dialog->notice().contains(QStringLiteral("服务繁忙")), qPrintable(dialog->notice()));

        auto *retry = dialog->findChild<QPushButton *>(QStringLiteral("retryButton"));
        QTRY_VERIFY(retry && retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("重试"));
        QTest::mouseClick(retry, Qt::LeftButton);
        FundNavLineChart *chart = nullptr;
        QTRY_VERIFY((chart = dialog->findChild<FundNavLineChart *>()) && chart->isVisible());
        QCOMPARE(chart->values(), (QList<double>{1.2, 1.3}));
        QCOMPARE(dialog->notice(), QString());
        // The failed read and the one the button started; a silent attempt in between would make
        // it three.
        QCOMPARE(chartAsks, 2);
    }

private:
    FakeJournalServer &server() { return *m_fixture.server; }
    DashboardBloc &bloc() { return BlocRegistry::of(m_root.get()).get<DashboardBloc>(); }

    // A standing reply: reloads get the same funds until a test sets others.
    void servePositions(const QJsonArray &positions)
    {
        server().setReply("POST", kPositionsPath, FakeReply::envelope(positions));
    }

    // Each fund's trades start on a day of their own: 000001 thirty days back, 000003 today.
    void serveTradesByCode()
    {
        // The earliest day of 000001 stands second in its list, so code that took the first row
        // would count 20 days from 2026-02-10 instead of 30.
        server().setHandler("GET", kFundTradeListPath, [](const RecordedRequest &request) {
            const QString code = request.queryValue("stockCode");
            if (code == QLatin1String("000001"))
                return FakeReply::envelope(QJsonArray{listRow("2026-02-10"), listRow("2026-01-31")});
            return FakeReply::envelope(QJsonArray{listRow("2026-03-02")});
        });
    }

    // Puts the page under the root, which owns it from then on, and shows it, since cells are read
    // from what is on screen. The page loads its positions by itself, so the replies have to be
    // set before this call.
    void open()
    {
        m_page = new FundPositionPage(kFundAccount, QStringLiteral("基金账户"), ApiService());
        m_root->layout()->addWidget(m_page);
        m_root->show();
    }

    qsizetype positionRequests() { return server().requestsTo("POST", kPositionsPath).size(); }

    static QString manyFundCode(int index) { return QStringLiteral("%1").arg(index + 1, 6, 10, QLatin1Char('0')); }

    // The hold days of the rows wholly or partly in view, top to bottom.
    QStringList holdDaysInView() const
    {
        QStringList days;
        // rowAt() gives -1 for an empty table, and the loop then does not start. Otherwise the
        // walk goes from the row at the viewport's top edge to the first one that begins at or
        // beyond the bottom edge.
        for (int row = view()->rowAt(0); row >= 0 && row < model()->rowCount(); ++row) {
            if (view()->rowViewportPosition(row) >= view()->viewport()->height())
                break;
            if (model()->isDetailRow(row))
                continue;
            // The second line reads like 000001 · 已持40天, and section 1 is what follows the
            // separator. A row without a cell adds an empty text, so the list still has one entry
            // for each fund row in view.
            const std::optional<FundPositionCell> shown = m_page->cellOf(model()->itemAt(row), Columns::Name);
            days.append(shown ? shown->content().secondText().section(QStringLiteral(" · "), 1) : QString());
        }
        return days;
    }

    // A fund read twice stands in the list twice, so its size shows repeated loads and not just
    // which funds were read.
    QStringList tradeRequests()
    {
        QStringList codes;
        for (const RecordedRequest &request : server().requestsTo("GET", kFundTradeListPath))
            codes.append(request.queryValue("stockCode"));
        return codes;
    }

    FluentTableView *view() const { return m_page->table()->view(); }
    const FluentTableModel *model() const { return qobject_cast<const FluentTableModel *>(view()->model()); }

    // The painted cell of an item's row on screen (none off screen or in the expand column), laid out in
    // the cell's own coordinates; cellRect places it in the viewport.
    std::optional<FundPositionCell> cell(int item, int column) const
    {
        // A row scrolled out of view has a rectangle outside the viewport, or an empty one, and
        // neither meets it.
        if (!view()->viewport()->rect().intersects(cellRect(item, column)))
            return std::nullopt;
        return m_page->cellOf(item, column);
    }

    // In the order the page shows, after sorting. The item numbers that the other helpers take are
    // places in this list, so they move when the order changes.
    QStringList codes() const
    {
        QStringList result;
        for (const StockPosition &position : m_page->shownPositions())
            result.append(position.stockCode);
        return result;
    }

    // A cell that is off screen or missing gives a marker text instead of being skipped, so the
    // list keeps one entry per fund and the others stay at their places.
    QStringList firstLines(int column) const
    {
        QStringList lines;
        for (int item = 0; item < m_page->shownPositions().size(); ++item)
            lines.append(cell(item, column) ? cell(item, column)->content().firstText() : QStringLiteral("<none>"));
        return lines;
    }

    QStringList secondLines(int column) const
    {
        QStringList lines;
        for (int item = 0; item < m_page->shownPositions().size(); ++item)
            lines.append(cell(item, column) ? cell(item, column)->content().secondText() : QStringLiteral("<none>"));
        return lines;
    }

    QStringList holdDays() const
    {
        QStringList days;
        for (const QString &line : secondLines(Columns::Name))
            days.append(line.section(QStringLiteral(" · "), 1));
        return days;
    }

    // Items and table rows part ways once a fund is expanded, because its detail takes a row of
    // its own; the model translates. With the first fund expanded, item 1 is no longer in row 1.
    // The result is in the viewport's coordinates.
    QRect cellRect(int item, int column) const
    {
        return view()->visualRect(model()->index(model()->rowOfItem(item), column));
    }

    QPoint cellCentre(int item, int column) const { return cellRect(item, column).center(); }

    void clickFirstLine(int item) const
    {
        // The line's rectangle counts from the cell's corner, so the cell's own place is added.
        // The row has to be on screen, as cell() has no value for one that is not.
        const QPoint at = cellRect(item, Columns::Name).topLeft() + cell(item, Columns::Name)->firstLineRect().center();
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
    }

    void clickSecondLine(int item) const
    {
        const QRect line = cell(item, Columns::Name)->secondLineRect();
        const QPoint at = cellRect(item, Columns::Name).topLeft() + QPoint(line.left() + 10, line.center().y());
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
    }

    void clickHeader(int column) const
    {
        FluentTableHeader *header = view()->header();
        // sectionViewportPosition() already allows for sideways scrolling, and half the section's
        // width leads to its middle. The 20 is a height inside the header's own viewport.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 20);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // A click on the expand sign, painted in the middle of the row's first cell.
    void toggle(int item) const
    {
        // The fund's row may not be in the model yet when the test gets here, so it is waited for
        // before its place is worked out.
        QTRY_VERIFY(model()->rowOfItem(item) >= 0);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(item, Columns::Action));
    }

    QWidget *detail(int item) const
    {
        // An expanded fund has its detail in the row right after its own, with the widget set on
        // column 0. When it is collapsed, the next row is another fund or lies past the end and
        // the answer is null, so tests wait on this to see an expansion.
        const int row = model()->rowOfItem(item) + 1;
        if (row >= model()->rowCount() || !model()->isDetailRow(row))
            return nullptr;
        return view()->indexWidget(model()->index(row, 0));
    }

    // Dragged down from a point that answers no tap.
    static void pull(QWidget *surface, QPoint from = QPoint(1000, 10))
    {
        // The move has to come between press and release: without it this would be a plain click.
        // Both end points are in the surface's own coordinates.
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        QTest::mouseMove(surface, from + QPoint(0, 80));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(0, 80));
    }

    void rightClick(QPoint at) const
    {
        QWidget *viewport = view()->viewport();
        // The mouse events QTest sends to a widget bring no context menu event with them, so one
        // is sent directly, with its position in the viewport and on the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    }

    QMenu *menu() const
    {
        // A menu that was closed may still be a child of the page, so a hidden one counts as none.
        QMenu *found = m_page->findChild<QMenu *>("fundPositionMenu");
        return found && found->isVisible() ? found : nullptr;
    }

    void choose(int item, int entry) const
    {
        rightClick(cellCentre(item, Columns::Week));
        QTRY_VERIFY(menu());
        // The menu may be deleted while its action runs, in which case QPointer turns null. If it
        // is still there it is closed by hand, as trigger() runs an action without closing the
        // menu.
        const QPointer<QMenu> shown = menu();
        shown->actions().at(entry)->trigger();
        if (shown)
            shown->close();
    }

    // Serves one fund, opens the page, expands the row and clicks the chart button in its detail;
    // the result is null when a step does not come in time. It waits with qWaitFor() because the
    // QTRY macros leave by a return without a value, which does not fit a function with a result.
    // The k-line reply has to be set before the call.
    FundNavChartDialog *openNavChart()
    {
        servePositions({fund(1, "000001")});
        open();
        if (!QTest::qWaitFor([this] { return codes().size() == 1; }, TestWait::limitMs))
            return nullptr;
        toggle(0);
        if (!QTest::qWaitFor([this] { return detail(0) && detail(0)->findChild<QAbstractButton *>("navChartButton"); },
                             TestWait::limitMs))
            return nullptr;
        QTest::mouseClick(detail(0)->findChild<QAbstractButton *>("navChartButton"), Qt::LeftButton);
        FundNavChartDialog *dialog = nullptr;
        const bool shown
            = QTest::qWaitFor([&dialog] { return (dialog = visibleDialog<FundNavChartDialog>("FundNavChartDialog")); },
                               TestWait::limitMs);
        return shown ? dialog : nullptr;
    }

    // Hidden windows are passed over, so a container that was closed but not yet deleted already
    // counts as gone.
    static FundTradeContainer *openTradeContainer()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto *container = widget->findChild<FundTradeContainer *>())
                return container;
        }
        return nullptr;
    }

    static QCalendarWidget *visibleCalendar()
    {
        // The picker opens in a window of its own, so the search covers the application's widgets
        // and not just the page. The object name keeps other calendars out.
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *calendar = qobject_cast<QCalendarWidget *>(widget);
            if (calendar && calendar->isVisible() && calendar->objectName() == QLatin1String("firstBuyDatePicker"))
                return calendar;
        }
        return nullptr;
    }

    bool visibleSpinner() const
    {
        for (QWidget *child : m_page->findChildren<QWidget *>()) {
            // The class name has to match exactly, so a widget of a class derived from Spinner
            // would not be counted.
            if (child->isVisible() && QString::fromLatin1(child->metaObject()->className()) == QLatin1String("Spinner"))
                return true;
        }
        return false;
    }

    // The whole text has to match. Without a second argument the page is searched; a label in a
    // dialog needs that dialog's window passed in.
    QLabel *visibleLabel(const QString &text, QWidget *within = nullptr) const
    {
        QWidget *scope = within ? within : m_page;
        for (QLabel *label : scope->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return label;
        }
        return nullptr;
    }

    // Compares the beginning alone, as the rest of a failure note comes from the server. Notes are
    // looked for across the application, and a hidden one is passed over.
    static QLabel *noteStartingWith(const QString &text)
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *label = qobject_cast<QLabel *>(widget);
            if (label && label->objectName() == QLatin1String("floatingNote") && label->isVisible()
                && label->text().startsWith(text))
                return label;
        }
        return nullptr;
    }

    static QStringList cardTitles(FundPositionSortOrderDialog *dialog)
    {
        QStringList texts;
        // One text for each card from top to bottom, such as 基金000003|000003|#1: name, code and
        // place. The place is read from the card and not counted here, so a move that failed to
        // renumber the cards would show.
        for (int index = 0; index < dialog->list()->count(); ++index) {
            auto *card = qobject_cast<OrderCard *>(dialog->list()->cardAt(index));
            texts.append(card->findChild<QLabel *>("orderCardTitle")->text() + u'|'
                         + card->findChild<QLabel *>("orderCardSubtitle")->text() + u'|' + card->placeText());
        }
        return texts;
    }

    // Declared before the root and therefore destroyed after it, which keeps the order of
    // cleanup(): the page goes before the server it talks to.
    JournalServerFixture m_fixture;
    std::unique_ptr<QWidget> m_root;
    // Set by open() and owned by the root, which deletes it in cleanup(). The helpers that read it
    // may be used only after open() in the same test.
    FundPositionPage *m_page = nullptr;
};

// A class with Q_OBJECT in a .cpp file needs its moc output included in that file; without the
// line after this one, its meta-object would be undefined and the program would not link.
VORNIC_TEST_MAIN(FundPositionPageTest)
#include "tst_fund_position_page.moc"
