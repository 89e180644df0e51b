/*
 * Drives the dashboard page against a fake server and checks that figures on screen follow the
 * server after an account's data changes. Each run builds a fresh rig whose server answers with
 * old figures; openOn() waits until those are shown, and make() then performs one change through
 * the page's own menus, buttons and dialogs. Just before the step that ends the change, the
 * server's replies are switched to the new figures, so the new values can appear only if the page
 * asks again. Besides the header, the tests cover the trades unfolded under a holding and an
 * import that ends while another account is shown.
 */
#include "tst_dashboard_page_rig.h"

#include "app_simple/widgets/delivery_note_import_dialog.h"
#include "app_simple/widgets/position_snapshot_dialog.h"
#include "features/dashboard/presentation/pages/adjustment_page.h"
#include "features/dashboard/presentation/pages/position_page.h"
#include "features/dashboard/presentation/pages/account_tab_view.h"
#include "features/dashboard/presentation/records/adjustment_stock_view.h"
#include "features/dashboard/stock_tab_rows.h"
#include "features/dashboard/presentation/imports/import_data_flow.h"
#include "features/dashboard/presentation/imports/import_menu_entry.h"
#include "features/dashboard/presentation/positions/position_columns.h"
#include "features/dashboard/presentation/imports/post_import_progress_holder.h"
#include "features/fund/presentation/dip/fund_dip_list_dialog.h"
#include "features/fund/presentation/fund_trade_container.h"
#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_page.h"
#include "features/fund/presentation/snapshot/fund_position_snapshot_dialog.h"
#include "features/kline/presentation/stock_chart_dialog.h"
#include "presentation/mobile/pages/mobile_stock_trade_import_page.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/placeholder_page.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "support/test_main.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// These ids key the statistics replies and choose the holding that the server returns:
// oneHoldingOf() answers with a fund for kChangesFund and with a stock for any other id.
constexpr qint64 kChangesStock = 1;
constexpr qint64 kChangesFund = 6;
// Serves both as the route and as the object name of the page built for it, which is how shownOf()
// finds that page later.
const QString kTradeRecordsRoute = QStringLiteral("/trade/record");

// Every way the main screen has to change an account's data on the server.
enum class AccountChange {
    Dividend,
    StopLoss,
    SellFromAHolding,
    Buy,
    Transfer,
    TradesImportedFromTheChart,
    PositionSnapshot,
    DeliveryNote,
    FeeCorrection,
    TradeRecordsPage,
    FundSubscription,
    FundPlans,
    FundTradeFromAHolding,
    FundPlansOfAHolding,
    FundSnapshot,
};

// The first three figures differ before and after a change: 1000, 100 and 10 become 2000, 200 and
// 20. The total and today's profit stay at 1.5 and 0.5 throughout, so a test can't tell old from
// new by them.
QJsonObject headerFigures(double netAsset, double cashBalance, double holdingProfit)
{
    return QJsonObject{{"netAsset", netAsset},
                       {"cashBalance", cashBalance},
                       {"holdingProfitLoss", holdingProfit},
                       {"totalProfitLoss", 1.5},
                       {"todayProfitLoss", 0.5}};
}

// One holding per account: a stock in the stock account, a fund in the fund account.
FakeReply oneHoldingOf(const RecordedRequest &request)
{
    // The account comes from the query string, although the request is a POST.
    const qint64 accountId = request.queryValue("accountId").toLongLong();
    const bool fund = accountId == kChangesFund;
    // The id is derived from the account so that the two holdings never share one: account 1 gives
    // 11 and account 6 gives 61.
    return FakeReply::envelope(QJsonArray{QJsonObject{{"id", accountId * 10 + 1},
                                                      {"accountId", accountId},
                                                      {"stockCode", fund ? "000001" : "600519"},
                                                      {"stockName", fund ? "华夏成长" : "贵州茅台"},
                                                      {"firstBuyTime", qint64(1700000000000)},
                                                      {"holdQuantity", 100},
                                                      {"averageCost", 10000},
                                                      {"currentPrice", 11000},
                                                      {"currentMarketValue", 1100000}}});
}

// The trades of a stock under its row: one buy, and a second one once the change was made.
QJsonArray tradesOfTheHolding(bool changed)
{
    // The trades differ in id and day only. The second day lies 86400000 ms after the first, which
    // is exactly one day.
    const auto buy = [](qint64 id, qint64 day) {
        return QJsonObject{{"id", id},           {"tradeType", 1},      {"tradePrice", 10000},
                           {"tradeQuantity", 100}, {"fee", 5000},        {"tradeDate", day}};
    };
    QJsonArray trades{buy(1, 1700000000000)};
    // The old trade stays in the list, so the tests can tell the two states apart by the count
    // alone: 1 before the change, 2 after it.
    if (changed)
        trades.append(buy(2, 1700086400000));
    return trades;
}

// One trade of the stock account as its trade records tab lists it, whose fee may be corrected.
QJsonArray oneAdjustment()
{
    // The list holds exactly one trade, and correctTheFee() waits for that single row before it
    // right-clicks it.
    return QJsonArray{QJsonObject{{"id", 41},         {"accountId", kChangesStock}, {"stockCode", "600519"},
                                  {"stockName", "贵州茅台"}, {"tradeType", 1},      {"tradeQuantity", 100},
                                  {"tradePrice", 10000}, {"totalFee", 5120},
                                  {"tradeDate", qint64(1700000000000)}}};
}

// A shown window of kind T, or a shown widget of kind T in one, by object name when given.
template<typename T>
T *shownOf(const QString &name = {})
{
    // Searches the top-level windows one by one: the window itself first, then its descendants.
    // Hidden ones are skipped, because a closed dialog may still exist as an object. Returns null
    // when nothing matches, which lets callers poll it with QTRY_VERIFY until the window opens.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (auto *found = qobject_cast<T *>(window); found && (name.isEmpty() || window->objectName() == name))
            return found;
        for (T *found : window->findChildren<T *>(name)) {
            if (found->isVisible())
                return found;
        }
    }
    return nullptr;
}

// Finds the overlay around a shown widget of kind T, for tests that close the overlay themselves.
// Null both when no such widget is shown and when its window is not an OverlayDialog.
template<typename T>
OverlayDialog *overlayOf()
{
    T *content = shownOf<T>();
    return content ? qobject_cast<OverlayDialog *>(content->window()) : nullptr;
}

} // namespace

// Lets the enum travel through QVariant as a test data column, for addColumn() and QFETCH. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AccountChange)

// Whatever saved a change of an account's data, the header shows the server's figures of the account
// afterwards.
class StatisticsAfterChangesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DashboardPageRig> m_rig;

    // Valid from init() to cleanup() only, since m_rig is empty outside a test run.
    DashboardPageRig &rig() { return *m_rig; }
    DashboardPage *page() { return m_rig->page; }
    AccountTabView *tabView() { return page()->findChild<AccountTabView *>(); }

    // From here on the server's statistics of the account, and its trades, are those after the change.
    void changeTheServersFigures(qint64 accountId)
    {
        // Call this after the dialog or page of the change is open and before the step that ends
        // it. Called later, the page could already have read the old figures again; called
        // earlier, a read unrelated to the change could bring in the new ones and the test would
        // prove nothing.
        rig().statisticsReplies.insert(accountId, FakeReply::envelope(headerFigures(2000, 200, 20)));
        // The flag is not tied to an account: from now on any request for trades gets the longer
        // list.
        m_tradesChanged = true;
    }

    // Opens the page with both accounts and leaves the given one selected, with its old figures on
    // screen. Replies that a test wants to differ from those of init() must be set before this
    // call.
    void openOn(qint64 accountId)
    {
        rig().accounts = QJsonArray{DashboardPageRig::account(kChangesStock, "甲账户"),
                                    DashboardPageRig::account(kChangesFund, "基金账户", 6)};
        rig().open();
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(kChangesStock));
        // The page starts on the stock account, so only the fund account needs a click.
        if (accountId != kChangesStock)
            QTest::mouseClick(rig().accountButton(accountId), Qt::LeftButton);
        // Waiting for the old figures matters: seeing 2000 later shows a change only if 1000 was
        // there first.
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥1000.000"));
        QCOMPARE(rig().figure(QStringLiteral("持仓盈亏")), QStringLiteral("¥10.000"));
        // Replaces the progress timing on each call, so a test that wants its own timing has to
        // set it after openOn().
        page()->findChild<ImportDataFlow *>("importDataFlow")->setProgressTiming(quickProgress());
        // The trade records page stands in for the one the application routes to.
        Navigator::of(page())->setRoutes({{kTradeRecordsRoute, [](const QVariant &) {
                                               auto *records = new PlaceholderPage(QStringLiteral("交易记录"));
                                               records->setObjectName(kTradeRecordsRoute);
                                               return records;
                                           }}});
    }

    // A pause that finishes at once, so the progress after an import runs through without real
    // waiting. The other members of the timing keep their defaults.
    static PostImportProgressController::Timing quickProgress()
    {
        PostImportProgressController::Timing timing;
        timing.pause = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
        return timing;
    }

    // Right-clicks the first row of the holdings tab and chooses the menu entry.
    void chooseFromHoldingMenu(const QString &entry)
    {
        QWidget *holdings = tabView()->page(0);
        QVERIFY(holdings);
        auto *view = holdings->findChild<FluentTableView *>();
        QTRY_VERIFY(view->model()->rowCount() > 0);
        // The kind of holdings page decides both the column to click and the object name of the
        // menu, so the same helper serves stock and fund accounts.
        const bool fund = qobject_cast<FundPositionPage *>(holdings) != nullptr;
        const int column = fund ? int(FundPositionColumns::Week) : int(PositionColumns::Code);
        // visualRect() gives viewport coordinates, which is why the event goes to the viewport and
        // not to the view itself.
        const QPoint at = view->visualRect(view->model()->index(0, column)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        // sendEvent() returns only after the event is handled, so the page has to pop the menu up
        // without blocking; otherwise the code below could not pick an entry.
        QApplication::sendEvent(view->viewport(), &event);
        const QString menuName = fund ? QStringLiteral("fundPositionMenu") : QStringLiteral("positionMenu");
        QMenu *menu = nullptr;
        // The lookup is repeated on each try, since the menu may be created only in answer to the
        // right-click.
        QTRY_VERIFY((menu = holdings->findChild<QMenu *>(menuName)) && menu->isVisible());
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                // Triggering an action from code does not close the popup, hence the explicit
                // close.
                action->trigger();
                menu->close();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no entry %1").arg(entry)));
    }

    // The same place means different things per account: place 0 leads to the buy dialog in the
    // stock account and to the fund trade in the fund account, place 2 to the transfer dialog or
    // to the fund plans.
    void clickAction(int place)
    {
        QTest::mouseClick(page()->findChild<QPushButton *>(QStringLiteral("actionButton%1").arg(place)),
                          Qt::LeftButton);
    }

    // Picks an entry by its position from the top: 0 for the position snapshot, 1 for the delivery
    // note. This fits the stock account; in the fund account the import button leads straight to
    // the snapshot dialog.
    void chooseImport(int entry)
    {
        QTest::mouseClick(page()->findChild<QPushButton *>("importButton"), Qt::LeftButton);
        QList<ImportMenuEntry *> entries;
        QTRY_COMPARE((entries = page()->window()->findChildren<ImportMenuEntry *>()).size(), 2);
        // findChildren() follows the object tree, not the layout, so the entries are sorted by
        // height to make the index mean the visible order.
        std::sort(entries.begin(), entries.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        // An entry may be disabled at first. The delivery note can be chosen only once the account
        // snapshot is known, so the click waits for it.
        QTRY_VERIFY(entries.at(entry)->isVisible() && entries.at(entry)->isEnabled());
        QTest::mouseClick(entries.at(entry), Qt::LeftButton);
    }

    // Runs the change as the user makes it; the server's figures change with its last step.
    void make(AccountChange change)
    {
        const qint64 stock = kChangesStock;
        const qint64 fund = kChangesFund;
        // There is no default case, so a compiler that checks switches over enums can point out a
        // value added without its steps. Such a value would change nothing, and the header would
        // stay at its old figures.
        switch (change) {
        case AccountChange::Dividend:
            chooseFromHoldingMenu(QStringLiteral("录入除权"));
            return typeThenPress({"DividendEntryDialog", "amountField", "150", "confirmButton"}, stock);
        case AccountChange::StopLoss:
            chooseFromHoldingMenu(QStringLiteral("设置止损提醒"));
            return typeThenPress({"StopLossDialog", "priceField", "9.5", "saveButton"}, stock);
        case AccountChange::SellFromAHolding:
            chooseFromHoldingMenu(QStringLiteral("卖出"));
            return acceptTrade(stock);
        case AccountChange::Buy:
            clickAction(0);
            return acceptTrade(stock);
        case AccountChange::Transfer:
            clickAction(2);
            return typeThenPress({"TransferInOutDialog", "amountField", "50", "confirmButton"}, stock);
        case AccountChange::TradesImportedFromTheChart: {
            chooseFromHoldingMenu(QStringLiteral("查看K线图"));
            StockChartDialog *chart = nullptr;
            QTRY_VERIFY((chart = shownOf<StockChartDialog>()));
            QPushButton *import = nullptr;
            QTRY_VERIFY((import = chart->findChild<QPushButton *>("importTradesButton")) && import->isVisible());
            import->click();
            MobileStockTradeImportPage *importPage = nullptr;
            QTRY_VERIFY((importPage = shownOf<MobileStockTradeImportPage>()));
            // The import page is closed with the result true instead of importing anything: what
            // is under test is how the screens behind it react to a finished import.
            changeTheServersFigures(stock);
            Navigator::of(importPage)->pop(true);
            // The chart is closed only once the import page has gone, in the order a user would
            // have to do it.
            QTRY_VERIFY(!shownOf<MobileStockTradeImportPage>());
            chart->findChild<QPushButton *>("closeButton")->click();
            return;
        }
        case AccountChange::PositionSnapshot: {
            chooseImport(0);
            QTRY_VERIFY(overlayOf<PositionSnapshotDialog>());
            changeTheServersFigures(stock);
            // Ends the overlay with true, the result of a saved import, without filling in the
            // dialog. The delivery note and the fund snapshot below are ended the same way.
            overlayOf<PositionSnapshotDialog>()->pop(true);
            return;
        }
        case AccountChange::DeliveryNote: {
            chooseImport(1);
            QTRY_VERIFY(overlayOf<DeliveryNoteImportDialog>());
            changeTheServersFigures(stock);
            overlayOf<DeliveryNoteImportDialog>()->pop(true);
            return;
        }
        case AccountChange::FeeCorrection:
            return correctTheFee(stock);
        case AccountChange::TradeRecordsPage: {
            QTest::mouseClick(page()->findChild<QPushButton *>("tradeRecordsButton"), Qt::LeftButton);
            PlaceholderPage *records = nullptr;
            QTRY_VERIFY((records = shownOf<PlaceholderPage>(kTradeRecordsRoute)));
            changeTheServersFigures(stock);
            // Popped without a result, unlike the imports: the dashboard is not told whether
            // anything was changed there and has to read the figures again on return alone.
            Navigator::of(records)->pop();
            return;
        }
        case AccountChange::FundSubscription:
            clickAction(0);
            return recordFundTrade(fund);
        case AccountChange::FundPlans:
            clickAction(2);
            return closePlans(fund);
        case AccountChange::FundTradeFromAHolding:
            chooseFromHoldingMenu(QStringLiteral("加仓"));
            return recordFundTrade(fund);
        case AccountChange::FundPlansOfAHolding:
            chooseFromHoldingMenu(QStringLiteral("定投"));
            return closePlans(fund);
        case AccountChange::FundSnapshot: {
            QTest::mouseClick(page()->findChild<QPushButton *>("importButton"), Qt::LeftButton);
            QTRY_VERIFY(overlayOf<FundPositionSnapshotDialog>());
            changeTheServersFigures(fund);
            overlayOf<FundPositionSnapshotDialog>()->pop(true);
            return;
        }
        }
    }

    // What typeThenPress() needs to find its way in a dialog: three object names and the text to
    // type. The callers fill it by position, so the order of the members must not change.
    struct DialogEntry
    {
        const char *dialog;
        const char *field;
        const char *text;
        const char *button;
    };

    // Types into the field of the dialog as it opens and presses its button.
    void typeThenPress(const DialogEntry &entry, qint64 accountId)
    {
        QWidget *dialog = nullptr;
        QTRY_VERIFY((dialog = shownOf<QWidget>(QLatin1String(entry.dialog))));
        // Key clicks go through the field as typing does, so its validator and input signals take
        // part. The text is added to whatever the field already holds.
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QLatin1String(entry.field)), entry.text);
        // Switched between typing and pressing, because the press is what sends the change.
        changeTheServersFigures(accountId);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(entry.button)), Qt::LeftButton);
    }

    // Corrects the fee of the trade that the trade records tab lists, through its menu.
    void correctTheFee(qint64 accountId)
    {
        tabView()->setCurrentIndex(2);
        auto *records = qobject_cast<AdjustmentPage *>(tabView()->page(2));
        QVERIFY(records);
        AdjustmentStockView *view = records->stockView();
        // The tab fills when the server's reply arrives; without the wait there would be no row to
        // right-click.
        QTRY_COMPARE(view->shownRows().size(), 1);
        auto *table = view->findChild<FluentTableView *>();
        QTRY_VERIFY(table->isVisible());
        const QPoint at = table->visualRect(table->model()->index(0, 2)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = view->findChild<QMenu *>("feeMenu")) && menu->isVisible());
        // Takes the menu's first action by position, so the fee correction has to stay at the top
        // of that menu.
        menu->actions().first()->trigger();
        menu->close();
        QLineEdit *fee = nullptr;
        QTRY_VERIFY((fee = shownOf<QLineEdit>(QStringLiteral("feeField"))));
        // setText() replaces the content of the field, whereas typing would add to it.
        fee->setText(QStringLiteral("1.5"));
        changeTheServersFigures(accountId);
        // The confirm button is found by its label within the field's own window, so a change of
        // the label has to be made here too.
        for (QPushButton *button : fee->window()->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("确定"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    void acceptTrade(qint64 accountId)
    {
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownOf<QDialog>(QStringLiteral("BuySellDialog"))));
        changeTheServersFigures(accountId);
        // Accepts the dialog directly, with no fields filled in and no button pressed. The rows
        // that use this check what the page does after an accepted trade, not how the dialog
        // validates or sends one.
        dialog->accept();
    }

    void recordFundTrade(qint64 accountId)
    {
        FundTradeContainer *trade = nullptr;
        QTRY_VERIFY((trade = shownOf<FundTradeContainer>()));
        changeTheServersFigures(accountId);
        // Emits the container's own signal with true, as for a recorded trade, so that whoever
        // opened it closes it and reacts. No form is filled in.
        emit trade->closeRequested(true);
    }

    // The plan list saves as it goes: whatever was done in it, it ends by being closed.
    void closePlans(qint64 accountId)
    {
        QTRY_VERIFY(overlayOf<FundDipListDialog>());
        changeTheServersFigures(accountId);
        // Closes without a result, so the page can't make its new read depend on one.
        overlayOf<FundDipListDialog>()->pop();
    }

private slots:
    // Runs before each test function and each of its data rows, so no account, reply or cached
    // figure carries over from one row to the next.
    void init()
    {
        m_rig = std::make_unique<DashboardPageRig>();
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
        // Both accounts start with the same old figures, which lets openOn() wait for ¥1000.000
        // whichever account it is given.
        for (const qint64 accountId : {kChangesStock, kChangesFund})
            rig().statisticsReplies.insert(accountId, FakeReply::envelope(headerFigures(1000, 100, 10)));
        FakeJournalServer &server = rig().server();
        server.setHandler("POST", DashboardPageRig::api("/dashboard/positions"), &oneHoldingOf);
        server.setReply("POST", DashboardPageRig::api("/stock/dividend/add"), FakeReply::envelope(QJsonValue::Null));
        server.setReply("POST", DashboardPageRig::api("/stock/fund/transferInOut"), FakeReply::envelope(true));
        server.setReply("GET", DashboardPageRig::api("/stock/base/kline"),
                        FakeReply::envelope(DashboardPageRig::quietKLineRows()));
        server.setReply("POST", DashboardPageRig::api("/dashboard/adjustments"),
                        FakeReply::envelope(oneAdjustment()));
        server.setReply("PUT", DashboardPageRig::api("/stock/trade/edit"), FakeReply::envelope(true));
        // The flag belongs to the test object, which outlives the rig, so it has to be reset for
        // each run.
        m_tradesChanged = false;
        // A handler and not a fixed reply: it reads the flag at the time of each request, so the
        // answer changes as soon as changeTheServersFigures() is called.
        server.setHandler("POST", DashboardPageRig::api("/dashboard/positions/tradeRecord"),
                          [this](const RecordedRequest &) {
                              return FakeReply::envelope(tradesOfTheHolding(m_tradesChanged));
                          });
        server.setReply("POST", DashboardPageRig::api("/dashboard/recalculateSnapshots"),
                        FakeReply::envelope(QJsonObject{{"snapshotCount", 1}}));
        // A snapshot is present, so that the delivery note can be chosen.
        server.setReply("GET", DashboardPageRig::api("/account/snapshot"),
                        FakeReply::envelope(QJsonObject{{"totalAsset", 5}}));
    }

    void cleanup()
    {
        // The rig is stopped while it still exists, and destroyed after that.
        rig().stop();
        m_rig.reset();
    }

    void theHeaderShowsTheServersFiguresAfterAChange_data()
    {
        // The account goes with the change because make() expects the right one to be selected:
        // fund changes look for menus and dialogs that belong to the fund account.
        QTest::addColumn<AccountChange>("change");
        QTest::addColumn<qint64>("accountId");
        QTest::newRow("dividend of a holding") << AccountChange::Dividend << kChangesStock;
        QTest::newRow("stop-loss of a holding") << AccountChange::StopLoss << kChangesStock;
        QTest::newRow("sell from a holding") << AccountChange::SellFromAHolding << kChangesStock;
        QTest::newRow("buy") << AccountChange::Buy << kChangesStock;
        QTest::newRow("transfer") << AccountChange::Transfer << kChangesStock;
        QTest::newRow("trades imported from the chart") << AccountChange::TradesImportedFromTheChart << kChangesStock;
        QTest::newRow("position snapshot") << AccountChange::PositionSnapshot << kChangesStock;
        QTest::newRow("delivery note") << AccountChange::DeliveryNote << kChangesStock;
        QTest::newRow("fee correction") << AccountChange::FeeCorrection << kChangesStock;
        QTest::newRow("trade records page") << AccountChange::TradeRecordsPage << kChangesStock;
        QTest::newRow("fund subscription") << AccountChange::FundSubscription << kChangesFund;
        QTest::newRow("fund plans") << AccountChange::FundPlans << kChangesFund;
        QTest::newRow("fund trade from a holding") << AccountChange::FundTradeFromAHolding << kChangesFund;
        QTest::newRow("plans of a fund holding") << AccountChange::FundPlansOfAHolding << kChangesFund;
        QTest::newRow("fund snapshot") << AccountChange::FundSnapshot << kChangesFund;
    }

    void theHeaderShowsTheServersFiguresAfterAChange()
    {
        QFETCH(AccountChange, change);
        QFETCH(qint64, accountId);
        openOn(accountId);

        make(change);

        // Retried, since the new figures arrive some time after the change. For a stock row the
        // header goes from 10, 1000 and 100 to 20, 2000 and 200.
        QTRY_COMPARE(rig().figure(QStringLiteral("持仓盈亏")), QStringLiteral("¥20.000"));
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥2000.000"));
        // Compared once without waiting: the balance comes in the same reply as the net asset,
        // which has already been shown. Fund rows leave this figure out.
        if (accountId == kChangesStock)
            QCOMPARE(rig().figure(QStringLiteral("资金余额")), QStringLiteral("¥200.000"));
    }

    void theTradesUnderARowAreReadAgainAfterAChange_data()
    {
        // Changes of the stock account only, so there is no account column. The stop-loss is not
        // among them.
        QTest::addColumn<AccountChange>("change");
        QTest::newRow("dividend of a holding") << AccountChange::Dividend;
        QTest::newRow("sell from a holding") << AccountChange::SellFromAHolding;
        QTest::newRow("buy") << AccountChange::Buy;
        QTest::newRow("transfer") << AccountChange::Transfer;
        QTest::newRow("trades imported from the chart") << AccountChange::TradesImportedFromTheChart;
        QTest::newRow("position snapshot") << AccountChange::PositionSnapshot;
        QTest::newRow("delivery note") << AccountChange::DeliveryNote;
        QTest::newRow("fee correction") << AccountChange::FeeCorrection;
        QTest::newRow("trade records page") << AccountChange::TradeRecordsPage;
    }

    // Given a holding whose row shows its one trade, when a change of the account is saved, then the row
    // shows the trades as the server has them after it.
    void theTradesUnderARowAreReadAgainAfterAChange()
    {
        QFETCH(AccountChange, change);
        openOn(kChangesStock);
        auto *holdings = qobject_cast<PositionPage *>(tabView()->page(0));
        QVERIFY(holdings);
        // Unfolds the first row, which has to show its trades before the change; the later count
        // of 2 can then come only from a second read.
        StockTabRows::toggle(holdings, 0);
        QTRY_COMPARE(StockTabRows::trades(holdings, 0).size(), 1);

        make(change);

        // Read from the holdings page itself, whichever tab is in front: the fee correction, for
        // instance, leaves the trade records tab selected.
        QTRY_COMPARE(StockTabRows::trades(holdings, 0).size(), 2);
    }

    // The post-import progress of a delivery note runs on while the user looks at another account: the
    // imported account's figures cached before the import are not shown when the user comes back.
    void anImportEndingWhileAnotherAccountIsShown()
    {
        // Set before openOn() and different from the stock account's 1000, so that each figure on
        // screen tells which account it belongs to.
        rig().statisticsReplies.insert(kChangesFund, FakeReply::envelope(headerFigures(500, 50, 5)));
        openOn(kChangesStock);
        PostImportProgressController::Timing held;
        // The lambda is no coroutine itself. It hands a pointer to a static one, whose frame keeps
        // its own copy of the pointer and does not depend on the lambda staying alive.
        held.pause = [this](std::chrono::milliseconds) { return untilReleased(&m_released); };
        page()->findChild<ImportDataFlow *>("importDataFlow")->setProgressTiming(held);
        chooseImport(1);
        QTRY_VERIFY(overlayOf<DeliveryNoteImportDialog>());
        overlayOf<DeliveryNoteImportDialog>()->pop(true);
        // The progress must be under way before the account is switched, or the import would end
        // while its own account is still shown.
        QTRY_VERIFY(PostImportProgressHolder::current());
        QTest::mouseClick(rig().accountButton(kChangesFund), Qt::LeftButton);
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥500.000"));
        // Changed only after the switch, so the stock account's 1000 is the last figure the page
        // has read for it.
        changeTheServersFigures(kChangesStock);

        // Lets the held pauses end, and with them the progress, while the fund account is on
        // screen.
        m_released = true;

        QTRY_VERIFY(!PostImportProgressHolder::current());
        // The end of the import must not put the stock account's figures into the header of the
        // fund account.
        QCOMPARE(rig().netAsset(), QStringLiteral("¥500.000"));
        // Holds back the reply for the stock account, which keeps the moment between the click and
        // the new figures open long enough to look at it.
        rig().statisticsHeld.insert(kChangesStock);
        QTest::mouseClick(rig().accountButton(kChangesStock), Qt::LeftButton);
        // Checked right after the click, with no waiting: a cached 1000 would show up at this
        // point.
        QVERIFY(rig().netAsset() != QStringLiteral("¥1000.000"));
        // Nor while its new figures are on their way.
        QTRY_COMPARE(rig().server().heldCount(), 1);
        QVERIFY(rig().netAsset() != QStringLiteral("¥1000.000"));
        // Lifted before the release, so that further requests for this account are answered at
        // once.
        rig().statisticsHeld.clear();
        rig().server().releaseHeld();
        QTRY_COMPARE(rig().netAsset(), QStringLiteral("¥2000.000"));
    }

private:
    // Looks at the flag every 5 ms. Each co_await gives control back to the event loop, so the
    // test can go on clicking meanwhile. The flag has to outlive the coroutine; here it is a
    // member of the test object.
    static QCoro::Task<> untilReleased(const bool *released)
    {
        while (!*released)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }

    // Set by a single test that runs once, so init() does not touch it.
    bool m_released = false;
    // Whether the server's trades of the holding are those after the change.
    bool m_tradesChanged = false;
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included here, after
// the class, for the meta-object code to be compiled.
VORNIC_TEST_MAIN(StatisticsAfterChangesTest)
#include "tst_statistics_after_changes.moc"
