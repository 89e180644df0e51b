/*
 * Drives the positions tab, and in several cases the closed positions tab beside it, by sending
 * pointer, key and context-menu events to the shown widgets and then reading back the tables, the
 * dialogs and the requests recorded by a fake HTTP server. A typical case serves JSON through
 * m_rig, opens the page and waits until the expected stock codes are displayed before it touches a
 * row, since loading is asynchronous. init() starts the rig and installs default answers for
 * trades and stop-loss, which a case may replace before the request goes out. The private helpers
 * turn an item number into a model row, a cell rectangle or the widget under an expanded row, so
 * the cases need little geometry of their own. cleanup() closes dialogs, stops the rig and forgets
 * sort orders, which would otherwise outlive the page and reach the next case.
 */
#include "features/dashboard/position_page_rig.h"
#include "features/dashboard/order_cards_shown.h"

#include "app_simple/widgets/buy_sell_dialog.h"
#include "app_simple/widgets/dividend_entry_dialog.h"
#include "data/models/trade_record_model.h"
#include "features/ai_prediction/presentation/kronos_prediction_dialog.h"
#include "features/dashboard/presentation/pages/closed_position_page.h"
#include "features/dashboard/presentation/quote_chart/eastmoney_webview_dialog.h"
#include "features/dashboard/presentation/common/order_card.h"
#include "features/dashboard/presentation/positions/position_sort_order_dialog.h"
#include "features/dashboard/presentation/positions/position_trade_table.h"
#include "features/dashboard/presentation/common/sort_order_store.h"
#include "features/dashboard/presentation/positions/stop_loss_dialog.h"
#include "features/dashboard/saved_sort_orders.h"
#include "features/kline/presentation/stock_chart_dialog.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/reorderable_card_list.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/table/adaptive_table.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/table_cell_gestures.h"
#include "support/closed_position_json.h"
#include "support/blocked_folder.h"
#include "support/browser_stand_in.h"
#include "support/posted_work.h"
#include "support/shown_widgets.h"
#include "support/open_dialogs.h"
#include "support/deferred_reply_releases.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <QToolButton>
#include <QToolTip>

using Columns = PositionColumns;

namespace {

// Each constant serves both to install a reply and to look up the recorded requests, so a case
// cannot answer one path and inspect another.
const QString kClosedPath = JournalServerFixture::api("/dashboard/closedPositions");
const QString kStopLossPath = JournalServerFixture::api("/dashboard/position/stopLoss");
const QString kDividendPath = JournalServerFixture::api("/stock/dividend/add");
// The columns of the trades under a row that show a tooltip: the positions tab's "大盘条件", the closed
// positions tab's "备注".
constexpr int kPositionTradeMarketColumn = 7;
// Equal to the constant above only by coincidence: the two belong to different tables, so a change
// of one table's layout touches one of them.
constexpr int kClosedTradeRemarkColumn = 7;

// One trade of a stock as the position endpoint sends it; the price tells the stocks apart.
QJsonObject trade(int type, double price, qint64 profit = 0, qint64 amount = 0, const QJsonValue &remark = {})
{
    // Money is in thousandths of a currency unit: a price of 2000 is displayed as ¥2.000 and the
    // fixed fee of 5000 as ¥5.000.
    QJsonObject json{{"tradeType", type},    {"tradePrice", price},   {"tradeQuantity", 100},
                     {"fee", 5000},          {"tradeProfit", profit}, {"tradeAmount", amount},
                     {"tradeDate", qint64(1700000000000)}};
    // The default argument is a null value, not an undefined one, so a trade built without a
    // remark still carries the tradeRemark key, holding null. Passing an undefined value is what
    // leaves the key out.
    if (!remark.isUndefined())
        json.insert("tradeRemark", remark);
    return json;
}

// The name starts with 已清, while the rig names its open positions 股票 plus the code, so the name
// shown in a dialog tells which tab it was opened from.
QJsonObject closedPosition(qint64 id, const QString &code)
{
    return ClosedPositionJson{.id = id,
                              .accountId = PositionPageRig::accountId,
                              .stockCode = code,
                              .stockName = QStringLiteral("已清") + code}
        .json();
}

// A visible top-level dialog of that name.
template<typename T = QWidget>
T *openDialog(const QString &name)
{
    // The search stops at the first visible match. If that widget is not a T the cast gives null,
    // and later widgets of the same name are not tried.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // A dialog that was closed but waits for its deletion can still be in the list, hence the
        // visibility check.
        if (widget->isVisible() && widget->objectName() == name)
            return qobject_cast<T *>(widget);
    }
    return nullptr;
}

// Finds the chart as a descendant of a visible top-level window, since findChild() does not
// consider the window itself. A chart inside a hidden window does not count, so null means that
// none is on screen.
StockChartDialog *openChart()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto *chart = widget->findChild<StockChartDialog *>())
            return chart;
    }
    return nullptr;
}

// Same lookup as openChart(), for the forecast. Null is a normal answer, which lets cases poll it
// with QTRY_VERIFY and also use it to show that nothing was opened.
KronosPredictionDialog *openPrediction()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto *dialog = widget->findChild<KronosPredictionDialog *>())
            return dialog;
    }
    return nullptr;
}

// Goes through the buttons of all visible windows and returns the first with exactly this caption.
// The caption must therefore be unique among what is on screen, and a change of the wording makes
// the lookup return null.
QAbstractButton *visibleButton(const QString &text)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        for (QAbstractButton *button : widget->findChildren<QAbstractButton *>()) {
            if (button->text() == text && button->isVisible())
                return button;
        }
    }
    return nullptr;
}

// Passes a null parent on as null instead of dereferencing it. The result may thus be null for two
// reasons, a missing parent or a missing button.
QAbstractButton *buttonNamed(QWidget *parent, const QString &name)
{
    return parent ? parent->findChild<QAbstractButton *>(name) : nullptr;
}

} // namespace

// Qt Test runs all the slots on one object, so the members keep their values from case to case.
// init() and cleanup() run around each case, and around each row of a case with data.
class PositionPageActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // When this check fails Qt Test does not run the case itself, so no case works against a
        // server that is not there.
        QVERIFY2(m_rig.start(), qPrintable(m_rig.errorString()));
        m_browser.opened.clear();
        // Each stock's trades carry a price of its own: 1000 times the last digit of its code.
        m_heldTradesCode.clear();
        // The lambda reads m_heldTradesCode when a request arrives, not when it is installed, so a
        // case can start and stop holding answers later. For 600002 the price is 2 * 1000.0 =
        // 2000, on a buy and on a sell with a profit of 500 on an amount of 10000.
        m_rig.fixture.server->setHandler("POST", PositionPageRig::tradeRecordsPath, [this](const RecordedRequest &r) {
            const QString code = r.queryValue("stockCode");
            const double price = code.right(1).toInt() * 1000.0;
            const FakeReply reply = FakeReply::envelope(QJsonArray{trade(1, price), trade(2, price, 500, 10000)});
            return code == m_heldTradesCode ? FakeReply(reply).heldBack() : reply;
        });
        // Clearing a stop-loss needs nothing from the answer but its success, so an envelope with
        // null data is enough.
        m_rig.fixture.server->setReply("POST", kStopLossPath, FakeReply::envelope(QJsonValue::Null));
    }

    void cleanup()
    {
        // Needs the rig's root window to tell it from the dialogs, so it comes before the rig is
        // stopped.
        OpenDialogs::closeAllBut(m_rig.root.get());
        forgetSavedSortOrders();
        m_rig.stop();
        // Orders that could not be stored live in memory for the rest of the run, and forgetting
        // the stored ones does not reach them. Without this call the order of one case would be
        // applied to the pages of the next, which use the same account.
        SortOrderStore::forgetUnsaved();
    }

    // --- The user's own order ---------------------------------------------------------------------

    void theOrderDialogListsTheRowsAsShown()
    {
        // A market value of 12345600 thousandths is 12345.6, which the card shows rounded as
        // ¥12346. The second position keeps the rig's default value, shown as ¥1100.
        m_rig.servePositions(QJsonArray{
            PositionPageRig::position(1, "600001", {{"holdQuantity", 100}, {"currentMarketValue", 12345600}}),
            PositionPageRig::position(2, "600002", {{"holdQuantity", 300}})});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600001", "600002"}));
        // The first click on this header puts the larger quantity first, 300 before 100. That
        // reverses the served order, so the dialog can only pass by taking the rows as displayed.
        m_rig.clickHeader(Columns::Quantity);
        QCOMPARE(m_rig.codes(), (QStringList{"600002", "600001"}));

        QTest::mouseClick(buttonNamed(m_rig.page, "positionOrderButton"), Qt::LeftButton);

        auto *dialog = waitForDialog<PositionSortOrderDialog>("PositionSortOrderDialog");
        QVERIFY(dialog);
        // Each text is title, subtitle and place joined by "|", as cardTexts() builds it.
        QCOMPARE(cardTexts(dialog), (QStringList{"股票600002|600002  ×300股  市值 ¥1100|#1",
                                                 "股票600001|600001  ×100股  市值 ¥12346|#2"}));
    }

    void aSavedOrderIsStoredAppliedAndClearsTheColumnSort()
    {
        // The order is stored per user, under a key that contains the id from the token, so the
        // token must be there before anything is saved.
        await(StorageUtils::saveToken(PositionPageRig::tokenWithId(17)));
        m_rig.servePositions(threePositions());
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600001", "600002", "600003"}));
        // A column sort is active when the dialog opens, for two reasons: the cards start from the
        // sorted order, and saving has a sort to clear.
        m_rig.clickHeader(Columns::Code);
        QCOMPARE(m_rig.codes(), (QStringList{"600003", "600002", "600001"}));
        auto *dialog = openOrderDialog();

        // The last card dragged by its handle to the top.
        dragCard(dialog, 2, 0);
        // The places are numbered from the top after the drop. They belong to the position in the
        // list and do not travel with the dragged card.
        QCOMPARE(cardPlaces(dialog), (QStringList{"#1", "#2", "#3"}));
        QTest::mouseClick(buttonNamed(dialog, "saveButton"), Qt::LeftButton);

        // The cards were 600003, 600002, 600001; moving index 2 to index 0 gives 600001, 600003,
        // 600002.
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600001", "600003", "600002"}));
        // -1 stands for no sorted column. With the code column still sorting, the saved order
        // would not be visible.
        QCOMPARE(m_rig.table()->sortColumn(), -1);
        QTRY_VERIFY(ShownWidgets::noteShown(QStringLiteral("持仓排列顺序已保存")));
        QCOMPARE(await(StorageUtils::getPositionSortOrder(PositionPageRig::accountId)),
                 std::optional<QStringList>(QStringList{"600001", "600003", "600002"}));
        // Reads the raw preference as well, because a change of key or format made in both the
        // getter and the setter would pass the check above and yet lose the orders users have
        // already stored.
        QCOMPARE(StorageUtils::preferences().value("pc_sort_position_17_12").toString(),
                 QStringLiteral(R"(["600001","600003","600002"])"));
    }

    // Without a user id in the token nothing can be stored: the order still applies for the run, and the
    // user is told it was not saved.
    void anOrderThatCannotBeStoredIsReportedAndStillApplies()
    {
        // No token is saved first, unlike in the case before; that alone is what makes storing
        // impossible here.
        m_rig.servePositions(threePositions());
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600001", "600002", "600003"}));
        auto *dialog = openOrderDialog();

        // Moves the first card to the end without a drag, giving 600002, 600003, 600001. The drag
        // by the handle has its own case.
        dialog->list()->moveCard(0, 2);
        QTest::mouseClick(buttonNamed(dialog, "saveButton"), Qt::LeftButton);

        QTRY_COMPARE(m_rig.codes(), (QStringList{"600002", "600003", "600001"}));
        QTRY_VERIFY(ShownWidgets::noteShown(QStringLiteral("持仓排列顺序未能保存，仅在本次运行中有效")));
        // Checked after the other note was seen, so the save is known to have reached its end and
        // a success note would already have had its chance.
        QVERIFY(!ShownWidgets::noteShown(QStringLiteral("持仓排列顺序已保存")));

        // A new tab of the same account in the same run keeps it.
        delete m_rig.page;
        // The page object was deleted and nothing was stored, so the order seen now can only come
        // from memory that outlives the page.
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600002", "600003", "600001"}));
    }

    // Given an order stored before, when a new one cannot be stored (the preference folder has become a
    // file), then the new order applies for the rest of the run, in a tab opened again too, and the older
    // one still stored does not come back.
    void anOrderThatCannotBeStoredOutlivesTheOneStoredBefore()
    {
        await(StorageUtils::saveToken(PositionPageRig::tokenWithId(17)));
        // Stored before the page opens, so the first list already comes up reversed. This is the
        // older order that must not return later.
        await(StorageUtils::savePositionSortOrder(PositionPageRig::accountId, {"600003", "600002", "600001"}));
        m_rig.servePositions(threePositions());
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600003", "600002", "600001"}));
        // The folder is taken from the preferences themselves, so the block hits the place where
        // they are really written on this platform.
        const QString folder = QFileInfo(StorageUtils::preferences().fileName()).absolutePath();
        // A named object and not a temporary, so that the block lasts through the save and the
        // reopening of the page.
        const BlockedFolder blocked(folder);
        // If the folder could not be blocked the save would succeed and the case would prove
        // nothing, so it stops here.
        QVERIFY(blocked.blocked());
        auto *dialog = openOrderDialog();

        dialog->list()->moveCard(0, 2);
        QTest::mouseClick(buttonNamed(dialog, "saveButton"), Qt::LeftButton);

        // The list was 600003, 600002, 600001; with its first card moved to the end it is 600002,
        // 600001, 600003. This differs from both the served and the stored order, so neither can
        // be mistaken for it.
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600002", "600001", "600003"}));
        QTRY_VERIFY(ShownWidgets::noteShown(QStringLiteral("持仓排列顺序未能保存，仅在本次运行中有效")));
        delete m_rig.page;
        // The stored order is still 600003 first. The reopened page must prefer the order in
        // memory to the one it can read from the preferences.
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600002", "600001", "600003"}));
    }

    void cancellingLeavesTheOrderAsItWas()
    {
        // With a token present an order could be stored, so the missing preference at the end is
        // due to the cancelling and not to a missing user id.
        await(StorageUtils::saveToken(PositionPageRig::tokenWithId(17)));
        m_rig.servePositions(threePositions());
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600001", "600002", "600003"}));
        auto *dialog = openOrderDialog();
        dragCard(dialog, 2, 0);

        QTest::mouseClick(buttonNamed(dialog, "cancelButton"), Qt::LeftButton);

        // The dialog has to be gone before the order is compared, or the check could run ahead of
        // whatever the closing sets off.
        QTRY_VERIFY(!openDialog("PositionSortOrderDialog"));
        QCOMPARE(m_rig.codes(), (QStringList{"600001", "600002", "600003"}));
        // std::nullopt means that nothing was stored at all, which is different from a stored
        // empty list.
        QCOMPARE(await(StorageUtils::getPositionSortOrder(PositionPageRig::accountId)), std::nullopt);
    }

    // A name of 200 characters and one read from the right: every card keeps its width and its place in
    // view, the long names cut with "…" after a whole start and whole in their tooltips.
    void theOrderDialogShowsLongAndRightToLeftNamesInItsCards()
    {
        // The third name is the one the rig gives by default. It stands for an ordinary card next
        // to the two difficult ones, and the names are in the same order as the cards.
        const QStringList names{OrderCardsShown::longName(), OrderCardsShown::rightToLeftName(), "股票600003"};
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600001", {{"stockName", names.at(0)}}),
                                        PositionPageRig::position(2, "600002", {{"stockName", names.at(1)}}),
                                        PositionPageRig::position(3, "600003")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600001", "600002", "600003"}));

        auto *dialog = openOrderDialog();

        QString fault;
        // The condition assigns the fault on every try, so the failure message tells what was
        // wrong at the last one. An empty text means that no fault was found.
        QTRY_VERIFY2((fault = OrderCardsShown::faultOfCards(dialog->list(), names)).isEmpty(), qPrintable(fault));
    }

    // A server may list tens of thousands of positions: the order dialog has cards for the first hundred,
    // says how many more there are, and keeps those after the cards in their order.
    void theOrderOfManyPositionsHasCardsForTheFirstHundred()
    {
        await(StorageUtils::saveToken(PositionPageRig::tokenWithId(17)));
        QJsonArray positions;
        QStringList codes;
        for (int index = 0; index < 250; ++index) {
            // The codes run from 600000 to 600249 and are collected in the served order, as the
            // expected list for the comparisons below.
            codes.append(QString::number(600000 + index));
            positions.append(PositionPageRig::position(index + 1, codes.last()));
        }
        m_rig.servePositions(positions);
        m_rig.open();
        QTRY_COMPARE(m_rig.codes().size(), 250);
        auto *dialog = openOrderDialog();
        // 250 positions less the 100 cards leave the 150 that the note under the list has to name.
        QCOMPARE(dialog->list()->count(), 100);
        QCOMPARE(dialog->findChild<QLabel *>("leftOutNote")->text(),
                 QStringLiteral("另有 150 个持仓未列出，排在以上持仓之后，顺序不变"));

        dialog->list()->moveCard(2, 0);
        QTest::mouseClick(buttonNamed(dialog, "saveButton"), Qt::LeftButton);

        // Repeats the card's move on the expected list: it now starts 600002, 600000, 600001,
        // 600003.
        codes.move(2, 0);
        QTRY_COMPARE(m_rig.codes().mid(0, 4), codes.mid(0, 4));
        // The comparison covers all 250 codes, so it also shows that the 150 without a card were
        // stored behind the others in unchanged order.
        QCOMPARE(await(StorageUtils::getPositionSortOrder(PositionPageRig::accountId)),
                 std::optional<QStringList>(codes));
    }

    void anEmptyListShowsItsText()
    {
        // The dialog is built directly, without a page or a served list. The save callback has to
        // be a coroutine, and it finishes at once because nothing is saved here.
        PositionSortOrderDialog dialog(m_rig.root.get(), {}, [](QList<StockPosition>) -> QCoro::Task<> {
            co_return;
        });
        auto *empty = dialog.findChild<QLabel *>("emptyText");
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("暂无持仓"));
    }

    // --- Trades under the rows --------------------------------------------------------------------

    void aRowLoadsItsTradesOnceAndShowsThem()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600002")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600002"});

        // Three clicks on the same sign: expand, collapse, expand again. Each step is awaited
        // before the next, so that no click falls on a row which is still changing.
        toggle(0);
        QTRY_COMPARE(tradePrices(0), (QList<double>{2000, 2000}));
        toggle(0);
        QTRY_VERIFY(!detailOf(0));
        toggle(0);

        QTRY_COMPARE(tradePrices(0), (QList<double>{2000, 2000}));
        // One request for two expansions: the trades loaded first are kept while the row is
        // collapsed.
        QCOMPARE(tradeRequests(), QStringList{"600002"});
        const PositionTradeTable *table = tradeTable(0);
        // The first record is a buy and has no profit to show. The second is a sell whose profit
        // of 500 thousandths is ¥0.500 and whose rate is 500 / 10000, that is 5%.
        QCOMPARE(PositionTradeTable::cellText(table->records().at(0), 4), QStringLiteral("-"));
        QCOMPARE(PositionTradeTable::cellText(table->records().at(1), 4), QStringLiteral("¥0.500"));
        QCOMPARE(PositionTradeTable::cellText(table->records().at(1), 5), QStringLiteral("+5.00%"));
        QCOMPARE(PositionTradeTable::cellText(table->records().at(1), 1), QStringLiteral("¥2.000"));
        QCOMPARE(PositionTradeTable::cellText(table->records().at(1), 3), QStringLiteral("¥5.000"));
    }

    void subTableCells_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // The rate is the profit divided by the amount, so an amount of 0 has to give "-" and not
        // a division by zero.
        QTest::newRow("sell without amount has no rate") << trade(2, 1000, 500, 0) << 5 << "-";
        // -250 / 10000 is -0.025, shown as -2.50% with its sign.
        QTest::newRow("losing sell") << trade(2, 1000, -250, 10000) << 5 << "-2.50%";
        QTest::newRow("buy") << trade(1, 1000) << 0 << "买入";
        // A type that is neither 1 nor 2 still needs a word in this column; type 5 gets that of a
        // sell.
        QTest::newRow("dividend shows as a sell") << trade(5, 1000) << 0 << "卖出";
        // An empty remark and a null one are told apart: the empty text stays empty, the null one
        // becomes "-".
        QTest::newRow("empty remark") << trade(1, 1000, 0, 0, QString()) << 9 << "";
        QTest::newRow("missing remark") << trade(1, 1000) << 9 << "-";
        QJsonObject indicators = trade(1, 1000);
        // Added by hand because trade() has no parameter for it. Several entries are joined with a
        // comma and a blank.
        indicators.insert("marketIndicators", QJsonArray{"放量", "突破"});
        QTest::newRow("conditions") << indicators << 7 << "放量, 突破";
        QTest::newRow("no conditions") << trade(1, 1000) << 8 << "-";
    }

    void subTableCells()
    {
        QFETCH(QJsonObject, json);
        QFETCH(int, column);
        QFETCH(QString, text);

        // Goes through fromJson() first, so reading the fields and formatting the cell are checked
        // together, with no page involved.
        QCOMPARE(PositionTradeTable::cellText(TradeRecordModel::fromJson(json), column), text);
    }

    // The expand sign and the "Ai推演" badge are painted into their cells: they answer the pointer where they
    // are drawn and nowhere else in the cell, and a long press on them is no tap and opens nothing.
    void theSignAndTheBadgeAnswerWhereTheyAreDrawn()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600002")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600002"});
        QWidget *viewport = m_rig.view()->viewport();
        const QRect sign = cellRect(0, Columns::Action);
        const QRect badge = cellRect(0, Columns::Prediction);
        // Four pixels in from the cell's corner: still inside the cell, but off the sign drawn in
        // its middle. The point beside the badge is chosen the same way at the left edge.
        const QPoint besideSign = sign.topLeft() + QPoint(4, 4);
        const QPoint besideBadge(badge.left() + 4, badge.center().y());

        // Moves to a neighbouring pixel first, because a pointer already at the place would cause
        // no move event and the cursor would not be worked out again.
        const auto cursorAt = [viewport](QPoint at) {
            QTest::mouseMove(viewport, at + QPoint(1, 0));
            QTest::mouseMove(viewport, at);
            return viewport->cursor().shape();
        };
        QCOMPARE(cursorAt(sign.center()), Qt::PointingHandCursor);
        QCOMPARE(cursorAt(besideSign), Qt::ArrowCursor);
        QCOMPARE(cursorAt(badge.center()), Qt::PointingHandCursor);
        QCOMPARE(cursorAt(besideBadge), Qt::ArrowCursor);

        QTest::mouseClick(viewport, Qt::LeftButton, {}, besideSign);
        QVERIFY(!detailOf(0));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, besideBadge);
        // A click on the badge leads to the consent question or straight to the forecast, so both
        // have to be absent.
        QVERIFY(!visibleButton(QStringLiteral("同意，进入")) && !openPrediction());

        // Shortens the hold so the case does not wait for the usual time of a long press.
        m_rig.page->gestures()->setHoldTime(std::chrono::milliseconds(50));
        // The spy exists before the press, so the signal cannot be missed.
        QSignalSpy held(m_rig.page->gestures(), &TableCellGestures::longPressed);
        QTest::mousePress(viewport, Qt::LeftButton, {}, sign.center());
        // The button is released only after the long press was reported. A release before that
        // would count as a tap and expand the row.
        QTRY_COMPARE(held.size(), 1);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, sign.center());
        QVERIFY(!detailOf(0));
        QVERIFY(!openDialog("StopLossDialog"));

        // The counterpart to the checks before: a plain click at the very same point does expand
        // the row, so the point was right and the long press was what kept it closed.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, sign.center());
        QVERIFY(detailOf(0));
    }

    // A failed load says so under its row, never "无交易记录"; "重试" there, or the next expansion, asks again.
    void aFailedLoadIsToldAndAskedAgainOnTheNextExpansion()
    {
        // Takes the place of the trade answers from init(), and is set before the row is expanded,
        // so the first load already fails.
        m_rig.fixture.server->setReply("POST", PositionPageRig::tradeRecordsPath,
                                       FakeReply::envelope(QJsonValue::Null, 500, "服务繁忙"));
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600002")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600002"});

        toggle(0);

        QTRY_VERIFY(detailState(m_rig.view(), 0));
        QTRY_COMPARE(detailState(m_rig.view(), 0)->state(), LoadStateView::State::Error);
        QCOMPARE(detailState(m_rig.view(), 0)->errorMessage(), QStringLiteral("加载交易记录失败: 服务繁忙"));
        // A failure must not look like a stock without trades, which would tell the user something
        // untrue.
        QVERIFY(!detailOf(0)->findChild<QLabel *>("noTradesText"));
        // Collapses and expands again. Unlike trades that arrived, a failed load is not kept, so
        // the second expansion sends a new request.
        toggle(0);
        toggle(0);
        QTRY_COMPARE(tradeRequests().size(), 2);

        // The second failure has to be shown before the good answer is installed below, otherwise
        // the second request might get it and there would be no retry button to press.
        QTRY_COMPARE(detailState(m_rig.view(), 0)->state(), LoadStateView::State::Error);
        m_rig.fixture.server->setReply("POST", PositionPageRig::tradeRecordsPath,
                                       FakeReply::envelope(QJsonArray{trade(1, 1000)}));
        auto *retry = detailOf(0)->findChild<QPushButton *>("retryButton");
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(tradePrices(0).size(), 1);
        // The first expansion, the second expansion and the retry make three; nothing was asked in
        // between.
        QCOMPARE(tradeRequests().size(), 3);
    }

    void anExpandedRowLoadsItsTradesBehindASpinner_data()
    {
        QTest::addColumn<bool>("closedTab");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<LoadStateView::State>("shown");
        QTest::addColumn<QString>("note");
        const FakeReply trades = FakeReply::envelope(QJsonArray{trade(1, 1000), trade(2, 1000, 500, 10000)});
        const FakeReply none = FakeReply::envelope(QJsonArray{});
        const FakeReply failed = FakeReply::envelope(QJsonValue::Null, 500, "服务繁忙");
        // Two tabs times three outcomes give six rows, so both tabs are held to the same
        // behaviour.
        for (const bool closedTab : {false, true}) {
            const char *tab = closedTab ? "closed positions" : "positions";
            QTest::addRow("%s: trades", tab) << closedTab << trades << LoadStateView::State::Content << QString();
            QTest::addRow("%s: none", tab) << closedTab << none << LoadStateView::State::Empty << QString();
            QTest::addRow("%s: failed", tab) << closedTab << failed << LoadStateView::State::Error
                                             << QStringLiteral("加载交易记录失败: 服务繁忙");
        }
    }

    // Under an expanded row of either tab a spinner turns until the stock's trades are in; then the trades
    // show, "无交易记录" when there are none, or why they could not be had.
    void anExpandedRowLoadsItsTradesBehindASpinner()
    {
        QFETCH(bool, closedTab);
        QFETCH(FakeReply, reply);
        QFETCH(LoadStateView::State, shown);
        QFETCH(QString, note);
        // The trades come once the spinner was seen.
        m_rig.fixture.server->setReply("POST", PositionPageRig::tradeRecordsPath, FakeReply(reply).heldBack());
        // Set by openTradesUnderRow() to the table of the tab under test; it stays null if the
        // page never got its rows.
        FluentTableView *view = nullptr;
        openTradesUnderRow(closedTab, view);
        // A failed check inside the helper returns from the helper only. Without this test the
        // case would go on with a null view or a row that is not expanded.
        if (QTest::currentTestFailed())
            return;

        QVERIFY(detailState(view, 0));
        QCOMPARE(detailState(view, 0)->state(), LoadStateView::State::Loading);
        QVERIFY(detailState(view, 0)->findChild<Spinner *>());
        // The request must have reached the server before the release, since releasing earlier
        // would free nothing and the spinner would stay.
        QTRY_COMPARE(m_rig.fixture.server->heldCount(), 1);
        m_rig.fixture.server->releaseHeld();
        QTRY_COMPARE(m_rig.fixture.server->answeredTo("POST", PositionPageRig::tradeRecordsPath).size(), 1);
        QTRY_COMPARE(detailState(view, 0)->state(), shown);
        // The spinner has to be gone from the detail, not merely covered by what replaced it.
        QVERIFY(!detailState(view, 0)->findChild<Spinner *>());
        // The tabs use different tables for the trades, so either one counts as a list being
        // shown.
        const bool listed = detailState(view, 0)->findChild<PositionTradeTable *>()
                            || detailState(view, 0)->findChild<FluentTableBase *>("closedTradeTable");
        // Compares both ways: the table must be there for trades, and must be absent when there
        // are none or the load failed.
        QCOMPARE(listed, shown == LoadStateView::State::Content);
        QCOMPARE(bool(detailState(view, 0)->findChild<QLabel *>("noTradesText")), shown == LoadStateView::State::Empty);
        if (!note.isEmpty())
            QCOMPARE(detailState(view, 0)->errorMessage(), note);
    }

    void aStockOfHundredsOfTradesReachesItsLastTrade_data()
    {
        QTest::addColumn<bool>("closedTab");
        QTest::newRow("positions") << false;
        QTest::newRow("closed positions") << true;
    }

    // 295 trades of one stock, an active user's ETF: the trades under the row scroll under their header to the
    // last one, and the pointer resting on it shows that trade's conditions (the positions tab) or its remark
    // (the closed positions tab).
    void aStockOfHundredsOfTradesReachesItsLastTrade()
    {
        QFETCH(bool, closedTab);
        QJsonArray trades;
        for (int number = 1; number <= 295; ++number) {
            // Remark and condition both carry the trade's number, so the tooltip of either tab
            // identifies the very trade it belongs to.
            QJsonObject json = trade(1, 2000, 0, 0, QStringLiteral("第%1笔").arg(number));
            json.insert("marketIndicators", QJsonArray{QStringLiteral("条件%1").arg(number)});
            trades.append(json);
        }
        m_rig.fixture.server->setReply("POST", PositionPageRig::tradeRecordsPath, FakeReply::envelope(trades));
        FluentTableView *view = nullptr;
        openTradesUnderRow(closedTab, view);
        if (QTest::currentTestFailed())
            return;
        // The detail may be replaced at any redraw, so it is looked up afresh on each try, and
        // tested for null before its state is read.
        QTRY_VERIFY(detailState(view, 0) && detailState(view, 0)->state() == LoadStateView::State::Content);

        // The trades' own scrolling list, the widget that draws the last trade's cell that answers the pointer,
        // and that cell in it. The page makes the detail anew when it draws its rows again (as when the
        // dividend markers come), so each look finds them again.
        struct LastTrade
        {
            QAbstractScrollArea *list = nullptr;
            QWidget *surface = nullptr;
            QRect cell;
        };
        // Gives an empty LastTrade while no detail exists; callers have to test its list before
        // using it.
        const auto lastTrade = [view, closedTab] {
            LoadStateView *detail = detailState(view, 0);
            if (!detail)
                return LastTrade{};
            if (closedTab) {
                FluentTableView *list = detail->findChild<FluentTableBase *>("closedTradeTable")->view();
                // Item 294 is the 295th trade, counted from 0. The model translates the item to a
                // row, since the two need not be equal.
                const auto *rows = qobject_cast<const FluentTableModel *>(list->model());
                return LastTrade{list, list->viewport(),
                                 list->visualRect(rows->index(rows->rowOfItem(294), kClosedTradeRemarkColumn))};
            }
            auto *table = detail->findChild<PositionTradeTable *>();
            // This table is the scroll area and the surface that answers the pointer at once, and
            // the rectangle is used in the table's own coordinates, not the viewport's.
            return LastTrade{table, table, table->cellRect(294, kPositionTradeMarketColumn)};
        };
        // In the list's view and in the positions table's, as the user scrolls both to their ends (the row is
        // the table's last).
        const auto lastInView = [view, &lastTrade] {
            // The outer table is scrolled first, then the list inside it. Both are set again on
            // every try, because a redraw may change their ranges.
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            if (QAbstractScrollArea *list = lastTrade().list)
                list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            // Read again after the scrolling, which has moved the cell.
            const LastTrade last = lastTrade();
            if (!last.list || last.cell.isEmpty())
                return false;
            // Global coordinates make the cell comparable with two viewports that have different
            // origins.
            const QRect onScreen(last.surface->mapToGlobal(last.cell.topLeft()), last.cell.size());
            const auto shows = [&onScreen](const QWidget *viewport) {
                return QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()).contains(onScreen);
            };
            // The whole cell has to lie in both viewports. A cell in view of its own list can
            // still be cut off by the positions table around it.
            return shows(last.list->viewport()) && shows(view->viewport());
        };
        QVERIFY2(QTest::qWaitFor(lastInView, TestWait::limitMs), "the last trade is brought into view");

        // The pointer rests on the cell; when the cell is made anew it moves onto it again (a pointer that
        // stays put moves nothing, so it comes from a pixel aside).
        const QString shown = closedTab ? QStringLiteral("第295笔") : QStringLiteral("条件295");
        // Turns null by itself when the widget is destroyed by a redraw. The next try then sees a
        // different surface and moves the pointer again.
        QPointer<QWidget> restsOn;
        const auto restOnLast = [&lastTrade, &lastInView, &shown, &restsOn] {
            const LastTrade last = lastTrade();
            // While there is no detail both pointers are null and equal, so nothing is moved. Once
            // the pointer rests on the current surface it is left alone, which gives the tooltip
            // time to appear.
            if (last.surface != restsOn && lastInView()) {
                restsOn = last.surface;
                // lastInView() has just scrolled, so the place read before it may be out of date.
                const LastTrade shownNow = lastTrade();
                QTest::mouseMove(shownNow.surface, shownNow.cell.center() + QPoint(1, 1));
                QTest::mouseMove(shownNow.surface, shownNow.cell.center());
            }
            return QToolTip::text() == shown;
        };
        QVERIFY2(QTest::qWaitFor(restOnLast, TestWait::limitMs), qPrintable(QToolTip::text()));
    }

    void theTradesUnderARowKeepTheirPlaceWhenTheRowsAreDrawnAgain_data()
    {
        QTest::addColumn<bool>("closedTab");
        QTest::newRow("positions") << false;
        QTest::newRow("closed positions") << true;
    }

    // The tab draws its rows anew at every change (a reload, the dividend markers): the trades under an
    // expanded row stay where the user scrolled them.
    void theTradesUnderARowKeepTheirPlaceWhenTheRowsAreDrawnAgain()
    {
        QFETCH(bool, closedTab);
        QJsonArray trades;
        // Forty trades, enough for the list to need its scroll bar; without a range to scroll
        // there would be no place to keep.
        for (int number = 1; number <= 40; ++number)
            trades.append(trade(1, 2000, 0, 0, QStringLiteral("第%1笔").arg(number)));
        m_rig.fixture.server->setReply("POST", PositionPageRig::tradeRecordsPath, FakeReply::envelope(trades));
        FluentTableView *view = nullptr;
        openTradesUnderRow(closedTab, view);
        if (QTest::currentTestFailed())
            return;
        // Answers null until the trades are shown, so a detail which is still loading is never
        // taken for the list.
        const auto list = [view, closedTab]() -> QAbstractScrollArea * {
            LoadStateView *detail = detailState(view, 0);
            if (!detail || detail->state() != LoadStateView::State::Content)
                return nullptr;
            if (closedTab)
                return detail->findChild<FluentTableBase *>("closedTradeTable")->view();
            return detail->findChild<PositionTradeTable *>();
        };
        QTRY_VERIFY(list() && list()->verticalScrollBar()->maximum() > 0);
        // The rows drawn for the dividend markers come first.
        QVERIFY(PostedWork::run());
        // A guarded pointer to the present list, used below to notice when the redraw destroys it.
        const QPointer<QAbstractScrollArea> scrolled = list();
        scrolled->verticalScrollBar()->setValue(scrolled->verticalScrollBar()->maximum());
        const int place = scrolled->verticalScrollBar()->value();

        // Asks the bloc for the same account again, a reload with unchanged data, so that only the
        // redrawing can affect the place.
        if (closedTab)
            m_rig.bloc().add(FetchClosedPositions{PositionPageRig::accountId});
        else
            m_rig.bloc().add(FetchPositions{PositionPageRig::accountId});

        // The old list has to be gone first. Otherwise the comparison below would pass at once on
        // the list that was scrolled by hand.
        QTRY_VERIFY(!scrolled);
        QTRY_VERIFY(list() && list()->verticalScrollBar()->value() == place);
    }

    // Both tabs ask the one bloc at once; each takes only its own answers, and the trades stay with their
    // stock when the rows move.
    void tradesFollowTheirStockWithBothTabsAlive()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600001"),
                                        PositionPageRig::position(2, "600002")});
        m_rig.fixture.server->setReply("POST", kClosedPath,
                                       FakeReply::envelope(QJsonArray{closedPosition(9, "000003")}));
        m_rig.open();
        // The second page is for the same account and stands in the same window, so the answers
        // for both come from the one bloc while both are alive.
        auto *closed = new ClosedPositionPage(PositionPageRig::accountId);
        m_rig.root->layout()->addWidget(closed);
        closed->show();
        QTRY_COMPARE(m_rig.codes(), (QStringList{"600001", "600002"}));
        QTRY_COMPARE(closed->shownRows().size(), 1);

        // The first stock's trades come last.
        m_heldTradesCode = QStringLiteral("600001");
        toggle(0);
        toggle(1);
        toggleClosed(closed, 0);

        // The second row and the closed position get their trades while the first stock's answer
        // is still held, so the answers arrive in another order than they were asked for.
        QTRY_COMPARE(tradePrices(1), (QList<double>{2000, 2000}));
        QTRY_VERIFY(closedTradeTable(closed, 0));
        QTRY_COMPARE(m_rig.fixture.server->heldCount(), 1);
        // Holding ends before the release, so that no later request for this stock gets stuck as
        // well.
        m_heldTradesCode.clear();
        m_rig.fixture.server->releaseHeld();
        QTRY_COMPARE(tradePrices(0), (QList<double>{1000, 1000}));
        QCOMPARE(closedTradeTable(closed, 0)->property("stockCode").toString(), QStringLiteral("000003"));
        // 3 * 1000.0 from the last digit of 000003: the closed tab got its own answer and not one
        // of the other two.
        QCOMPARE(closedTradeTable(closed, 0)->items().first().tradePrice, 3000.0);
        QCOMPARE(tradeRequests().size(), 3);

        // The server lists the stocks the other way round: each keeps its own trades.
        m_rig.servePositions(QJsonArray{PositionPageRig::position(2, "600002"),
                                        PositionPageRig::position(1, "600001")});
        // Lets the page's own timer do the reload soon, instead of asking the bloc for it.
        m_rig.page->setReloadInterval(std::chrono::milliseconds(10));
        QTRY_COMPARE(shownCodes(), (QStringList{"600002", "600001"}));
        // Back to the usual interval, so no further reload redraws the rows during the checks that
        // follow.
        m_rig.page->setReloadInterval(PositionPage::defaultReloadInterval);
        QTRY_COMPARE(tradePrices(0), (QList<double>{2000, 2000}));
        QCOMPARE(tradePrices(1), (QList<double>{1000, 1000}));
        // Still three, one for each stock: the moved rows took their loaded trades along instead
        // of asking again.
        QCOMPARE(tradeRequests().size(), 3);

        // The chart of a row gets that stock's trades.
        clickName(1);
        QTRY_VERIFY(openChart());
        // The reference points into the open dialog and is valid only as long as that dialog
        // lives.
        const StockChartDialog::Arguments &chart = openChart()->arguments();
        QCOMPARE(chart.stockCode, QStringLiteral("600001"));
        QVERIFY(chart.trades);
        QCOMPARE(chart.trades->size(), 2);
        // The tab keeps thousandths; the chart reads currency units.
        QCOMPARE(chart.trades->first().tradePrice, 1.0);
        QCOMPARE(chart.accountId, PositionPageRig::accountId);
    }

    void aColumnSortCollapsesEveryRow()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600002")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600002"});
        toggle(0);
        QTRY_VERIFY(tradeTable(0));

        // One click on a header is enough, even with a single row whose place cannot change.
        m_rig.clickHeader(Columns::Code);

        QTRY_VERIFY(!detailOf(0));
        toggle(0);
        // A second request after the sort: here the loaded trades are dropped with the collapse,
        // unlike when the user collapses the row by its sign.
        QTRY_COMPARE(tradeRequests().size(), 2);
    }

    // --- Row actions ------------------------------------------------------------------------------

    // The chart shows in the window; closing it leaves the table as it was.
    void aTapOnTheCodeOpensTheQuoteChart()
    {
        // Set up before the tap, so that the chart loads from the local server.
        serveQuoteChart();
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "sz000001")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"sz000001"});

        QTest::mouseClick(m_rig.view()->viewport(), Qt::LeftButton, {}, cellCentre(0, Columns::Code));

        QTRY_VERIFY(quoteChart());
        // Guarded, because the dialog is deleted after closing and the wait below watches for
        // that.
        const QPointer<EastMoneyWebViewDialog> chart = quoteChart();
        QCOMPARE(chart->stockCode(), QStringLiteral("sz000001"));
        QCOMPARE(chart->stockName(), QStringLiteral("股票sz000001"));
        QCOMPARE(chart->chartUrl().path(), QStringLiteral("/basic/h5chart-iframe.html"));
        // The market prefix is cut from the code, sz000001 to 000001, and the market parameter
        // stays empty.
        QCOMPARE(chart->chartUrl().query(), QStringLiteral("code=000001&market=&type=r"));
        QTRY_VERIFY(!chart->isLoading());
        QTest::mouseClick(chart->findChild<QToolButton *>("closeButton"), Qt::LeftButton);
        QTRY_VERIFY(!chart);
        QVERIFY(m_rig.view()->isVisible());
        QCOMPARE(m_rig.codes(), QStringList{"sz000001"});
        // The chart is shown inside the program, so nothing may have been handed to the system
        // browser.
        QVERIFY(m_browser.opened.isEmpty());
    }

    void aTapOnAClosedPositionsCodeOpensTheQuoteChart()
    {
        serveQuoteChart();
        m_rig.fixture.server->setReply("POST", kClosedPath,
                                       FakeReply::envelope(QJsonArray{closedPosition(9, "600003")}));
        // m_rig.open() is not called here, as no positions tab is needed, so the window has to be
        // shown by hand for clicks to work.
        m_rig.root->show();
        auto *closed = new ClosedPositionPage(PositionPageRig::accountId);
        m_rig.root->layout()->addWidget(closed);
        closed->show();
        QTRY_COMPARE(closed->shownRows().size(), 1);

        auto *view = closed->findChild<FluentTableView *>();
        const auto *closedModel = qobject_cast<const FluentTableModel *>(view->model());
        // Column 1 is the code in the closed positions table, whose columns are not those of
        // PositionColumns.
        const QRect code = view->visualRect(closedModel->index(closedModel->rowOfItem(0), 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, code.center());

        QTRY_VERIFY(quoteChart());
        QCOMPARE(quoteChart()->stockName(), QStringLiteral("已清600003"));
        QCOMPARE(quoteChart()->chartUrl().query(), QStringLiteral("code=600003&market=&type=r"));
    }

    void aTapOnTheNameOfARowNeverExpandedHandsNoTrades()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(7, "600519")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});

        clickName(0);

        QTRY_VERIFY(openChart());
        const StockChartDialog::Arguments &chart = openChart()->arguments();
        QCOMPARE(chart.stockName, QStringLiteral("股票600519"));
        // No list at all, as opposed to an empty one: the chart can tell trades not loaded yet
        // from a stock without trades.
        QVERIFY(!chart.trades);
        QVERIFY(chart.position);
        QCOMPARE(chart.position->id, 7);
    }

    void theBadgeOpensThePredictionWithTheMarket()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "hk00700")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"hk00700"});

        QTest::mouseClick(m_rig.view()->viewport(), Qt::LeftButton, {}, cellCentre(0, Columns::Prediction));

        // No preference store here: the consent is asked, and agreeing opens the dialog all the same.
        QTRY_VERIFY(visibleButton(QStringLiteral("同意，进入")));
        // Triggers the button directly; a real click through the window is the subject of
        // theNextClickAfterADialogReachesItsTarget().
        visibleButton(QStringLiteral("同意，进入"))->click();

        QTRY_VERIFY(openPrediction());
        // The market comes from the prefix of the code, "hk" for hk00700, while the code itself is
        // handed on with its prefix.
        QCOMPARE(openPrediction()->market(), QStringLiteral("hk"));
        QCOMPARE(openPrediction()->stockCode(), QStringLiteral("hk00700"));
    }

    // However a dialog over the tab closes, the window behind is active again and the next click reaches
    // what it is aimed at: the row's "Ai推演" badge, which opens the consent or the forecast once more.
    void theNextClickAfterADialogReachesItsTarget_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("way");

        // The second column is read in three ways by the case: "Escape" is a key, "closeButton" an
        // object name, and anything else the caption of a button.
        QTest::newRow("consent, Escape") << "consent" << "Escape";
        QTest::newRow("consent, 不同意") << "consent" << "不同意";
        QTest::newRow("forecast, Escape") << "forecast" << "Escape";
        QTest::newRow("forecast, close button") << "forecast" << "closeButton";
        QTest::newRow("k-line chart, close button") << "kline" << "closeButton";
    }

    void theNextClickAfterADialogReachesItsTarget()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, way);
        // Stored as not agreed, so the consent is asked in each row whatever an earlier row has
        // chosen.
        await(StorageUtils::saveAiTermsAgreed(false));
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});
        QVERIFY(QTest::qWaitForWindowExposed(m_rig.root.get()));
        // The case checks later that this window becomes active again, which means something only
        // if it was active at the start.
        QTRY_VERIFY(m_rig.root->isActiveWindow());
        // Taken in window coordinates before a dialog opens, and used again afterwards, just as a
        // user aims twice at the same spot.
        const QPoint onBadge = m_rig.view()->viewport()->mapTo(m_rig.root.get(), cellCentre(0, Columns::Prediction));

        QWidget *shown = nullptr;
        if (dialog == QLatin1String("kline")) {
            const std::optional<PositionCell> cell = m_rig.page->cellOf(0, Columns::MarketValue);
            // Only the first line of this cell, the name, opens the chart, so the click goes to
            // the middle of that line and not of the cell.
            const QPoint onName = cellRect(0, Columns::MarketValue).topLeft() + cell->firstLineRect().center();
            clickInWindow(m_rig.view()->viewport(), onName);
            QTRY_VERIFY(openChart());
            shown = openChart();
        } else {
            clickInWindow(m_rig.root.get(), onBadge);
            QTRY_VERIFY(visibleButton(QStringLiteral("同意，进入")));
            shown = visibleButton(QStringLiteral("同意，进入"));
            // The forecast is reached through the consent, so its rows agree first and then
            // continue with the dialog that follows.
            if (dialog == QLatin1String("forecast")) {
                clickInWindow(shown, shown->rect().center());
                QTRY_VERIFY(openPrediction());
                shown = openPrediction();
            }
        }
        QTRY_VERIFY(shown->isActiveWindow());
        // The dialog may delete itself as it closes.
        const QPointer<QWidget> overlay = shown->window();

        // The key goes to the window and not to a chosen widget, so it takes the route of a real
        // key press. The guarded pointer is still valid here, as nothing has closed the dialog
        // yet.
        if (way == QLatin1String("Escape"))
            QTest::keyClick(overlay->windowHandle(), Qt::Key_Escape);
        else if (way == QLatin1String("closeButton"))
            clickInWindow(shown->findChild<QAbstractButton *>(way), {});
        else
            clickInWindow(visibleButton(way), {});
        // Deleted or merely hidden both count as closed.
        QTRY_VERIFY(!overlay || !overlay->isVisible());
        QTRY_VERIFY(m_rig.root->isActiveWindow());

        clickInWindow(m_rig.root.get(), onBadge);
        // Rows that agreed may get the forecast at once, the others are asked for the consent
        // again. Either one proves that the click arrived.
        QTRY_VERIFY(visibleButton(QStringLiteral("同意，进入")) || openPrediction());
    }

    void theMenuOffersItsEntriesWhereAsked()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});

        rightClick(cellCentre(0, Columns::Remark));
        QTRY_VERIFY(menu());
        QStringList entries;
        // Separators are kept in the list as "|", so the grouping of the entries is checked along
        // with their order.
        for (QAction *action : menu()->actions())
            entries.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(entries, (QStringList{"买入", "卖出", "|", "设置止损提醒", "查看K线图", "录入除权"}));
        menu()->close();
        QTRY_VERIFY(!menu());

        // The market value under the name and the expand button's column open nothing. The page is asked for
        // a menu while the click is delivered and shows one at once, so once both requests have reached it, a
        // menu that was to open is open.
        QSignalSpy asked(m_rig.page->gestures(), &TableCellGestures::contextMenuRequested);
        const QRect valueCell = cellRect(0, Columns::MarketValue);
        // Eight pixels above the cell's lower edge lies the second line, the market value; the
        // name in the first line is left out on purpose.
        rightClick(QPoint(valueCell.center().x(), valueCell.bottom() - 8));
        rightClick(cellCentre(0, Columns::Action) + QPoint(25, 20));
        QTRY_COMPARE(asked.size(), 2);
        QVERIFY(!menu());
    }

    void aSellFromTheMenuIsLimitedToTheHoldingAndABuyIsNot_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("hint");
        // The number is the place among the entries without separators: 0 buy, 1 sell, 2
        // stop-loss, 3 chart, 4 dividend.
        QTest::newRow("卖出") << 1 << "最多可卖出 300 股";
        QTest::newRow("买入") << 0 << "请输入数量(股)";
    }

    void aSellFromTheMenuIsLimitedToTheHoldingAndABuyIsNot()
    {
        QFETCH(int, entry);
        QFETCH(QString, hint);
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519", {{"holdQuantity", 300}})});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});

        chooseFromMenu(0, entry);

        QTRY_VERIFY(openDialog("BuySellDialog"));
        // Only the sell names a limit, the 300 shares of the served holding.
        QTRY_COMPARE(openDialog("BuySellDialog")->findChild<QLineEdit *>("quantityEdit")->placeholderText(), hint);
    }

    // A saved trade reloads the positions and the main screen's figures.
    void aSavedTradeReloadsPositionsAndFigures()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600519")});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});
        // Spy and request count are both taken before the dialog is accepted, so that what follows
        // can be credited to the saved trade.
        QSignalSpy changed(&m_rig.bloc(), &DashboardBloc::tradesChanged);
        const qsizetype before = m_rig.positionRequests();
        chooseFromMenu(0, 0);
        QTRY_VERIFY(openDialog<QDialog>("BuySellDialog"));

        // Accepting the dialog stands for a trade that was saved; no form is filled in and no
        // trade is sent.
        openDialog<QDialog>("BuySellDialog")->accept();

        QTRY_COMPARE(changed.size(), 1);
        // More than before, not exactly one more, because the page also reloads by its own timer.
        QTRY_VERIFY(m_rig.positionRequests() > before);
    }

    void aLongPressOnTheCodeOpensTheStopLossAndASaveReloads()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(5, "600519", {{"stopLossPrice", 9800}})});
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});
        m_rig.page->gestures()->setHoldTime(std::chrono::milliseconds(50));
        QSignalSpy changed(&m_rig.bloc(), &DashboardBloc::tradesChanged);

        QTest::mousePress(m_rig.view()->viewport(), Qt::LeftButton, {}, cellCentre(0, Columns::Code));
        // The dialog opens while the button is still down, so the release comes only afterwards.
        QTRY_VERIFY(openDialog("StopLossDialog"));
        QTest::mouseRelease(m_rig.view()->viewport(), Qt::LeftButton, {}, cellCentre(0, Columns::Code));
        QVERIFY(m_browser.opened.isEmpty());
        auto *dialog = openDialog("StopLossDialog");
        // 9800 thousandths are shown as 9.800 in the field.
        QCOMPARE(dialog->findChild<QLineEdit *>("priceField")->text(), QStringLiteral("9.800"));
        const qsizetype before = m_rig.positionRequests();

        QTest::mouseClick(buttonNamed(dialog, "clearButton"), Qt::LeftButton);

        QTRY_VERIFY(!openDialog("StopLossDialog"));
        // The query holds the position's id and no price at all, which is how a cleared stop-loss
        // is sent.
        QCOMPARE(m_rig.fixture.server->requestsTo("POST", kStopLossPath).first().rawQuery,
                 QStringLiteral("positionId=5"));
        QTRY_VERIFY(m_rig.positionRequests() > before);
        // Exactly one signal: neither the press nor the release counted as a change of its own.
        QCOMPARE(changed.size(), 1);
    }

    // Given a recorded trade whose reload of the positions (the stop-loss as it was then) is still on its
    // way, when the user clears the stop-loss, then the reload after the clearing shows it cleared, and
    // the older answer, read before the clearing, does not bring it back.
    void aReloadAskedBeforeAStopLossIsClearedDoesNotBringItBack()
    {
        int asked = 0;
        m_rig.fixture.server->setHandler("POST", PositionPageRig::positionsPath, [&asked](const RecordedRequest &) {
            ++asked;
            // Request 1 comes from opening the tab and request 2 from the recorded trade, both
            // with the stop-loss. From request 3 on, after the clearing, the field is missing.
            const QJsonObject fields = asked <= 2 ? QJsonObject{{"stopLossPrice", 9800}} : QJsonObject{};
            const FakeReply reply = FakeReply::envelope(QJsonArray{PositionPageRig::position(5, "600519", fields)});
            // Only the second answer is held, so that it arrives after the third although it was
            // asked for earlier.
            return asked == 2 ? FakeReply(reply).heldBack() : reply;
        });
        m_rig.open();
        QTRY_COMPARE(m_rig.texts(Columns::StopLoss), QStringList{"9.800"});
        chooseFromMenu(0, 0);
        QTRY_VERIFY(openDialog<QDialog>("BuySellDialog"));
        openDialog<QDialog>("BuySellDialog")->accept();
        QTRY_COMPARE(m_rig.fixture.server->heldCount(), 1);

        chooseFromMenu(0, 2);
        QTRY_VERIFY(openDialog("StopLossDialog"));
        QTest::mouseClick(buttonNamed(openDialog("StopLossDialog"), "clearButton"), Qt::LeftButton);
        // The third answer is in and shown while the second is still on hold, which sets up the
        // order the case is about.
        QTRY_COMPARE(m_rig.texts(Columns::StopLoss), QStringList{"-"});

        // Created before the release, so that the delivery of the held answer is recorded.
        const DeferredReplyReleases releases;
        m_rig.fixture.server->releaseHeld();
        QTRY_VERIFY(releases.paths().contains(QUrl(PositionPageRig::positionsPath).path()));
        // The old answer has arrived but may still be queued for handling. Without running that
        // work the comparison below could pass before the answer had any chance to do harm.
        QVERIFY(PostedWork::run());
        QCOMPARE(m_rig.texts(Columns::StopLoss), QStringList{"-"});
    }

    // A dividend reloads the positions and the dividend markers, and the main screen's figures.
    void aSavedDividendReloadsPositionsAndMarkers()
    {
        m_rig.servePositions(QJsonArray{PositionPageRig::position(5, "600519")});
        m_rig.fixture.server->setReply("POST", kDividendPath, FakeReply::envelope(QJsonValue::Null));
        // The answer is made from m_dividends at the time of the request, so changing the member
        // changes what the next reload brings.
        m_rig.fixture.server->setPrefixHandler("GET", JournalServerFixture::api("/stock/dividend/list/"),
                                               [this](const RecordedRequest &) {
                                                   return FakeReply::envelope(m_dividends);
                                               });
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600519"});
        QSignalSpy changed(&m_rig.bloc(), &DashboardBloc::tradesChanged);
        chooseFromMenu(0, 4);
        QTRY_VERIFY(openDialog("DividendEntryDialog"));
        auto *dialog = openDialog("DividendEntryDialog");
        QCOMPARE(dialog->findChild<QLabel *>("stockLabel")->text(), QStringLiteral("股票600519 (600519)"));
        dialog->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("150"));
        // Filled only now, after the tab has loaded without dividends, so a marker can appear only
        // if the markers are loaded again after the save.
        m_dividends = QJsonArray{QJsonObject{{"id", 1}}};

        QTest::mouseClick(buttonNamed(dialog, "confirmButton"), Qt::LeftButton);

        QTRY_VERIFY(!openDialog("DividendEntryDialog"));
        const QJsonObject sent = m_rig.fixture.server->requestsTo("POST", kDividendPath).first().jsonBody().toObject();
        QCOMPARE(sent.value("positionId").toInteger(), 5);
        QCOMPARE(sent.value("accountId").toInteger(), PositionPageRig::accountId);
        QTRY_COMPARE(markerCount(), 1);
        // Waited for separately, since the markers and the signal need not come in a fixed order.
        QTRY_COMPARE(changed.size(), 1);
    }

private:
    // Opens the positions tab of one stock, or the closed positions tab of one, and expands the row, whose
    // trades the case has served.
    void openTradesUnderRow(bool closedTab, FluentTableView *&view)
    {
        // The positions tab is opened for either choice; for the closed one the second page is
        // added next to it. Being void lets the helper use the QTRY_ macros, but a failure ends
        // only the helper, so callers have to test QTest::currentTestFailed().
        m_rig.servePositions(QJsonArray{PositionPageRig::position(1, "600002")});
        m_rig.fixture.server->setReply("POST", kClosedPath,
                                       FakeReply::envelope(QJsonArray{closedPosition(9, "000003")}));
        m_rig.open();
        QTRY_COMPARE(m_rig.codes(), QStringList{"600002"});
        view = m_rig.view();
        if (!closedTab) {
            toggle(0);
            return;
        }
        auto *closed = new ClosedPositionPage(PositionPageRig::accountId);
        m_rig.root->layout()->addWidget(closed);
        closed->show();
        QTRY_COMPARE(closed->shownRows().size(), 1);
        // Looked up while the row is still collapsed, when the trades' own table, which has a view
        // of this type too, is not there yet.
        view = closed->findChild<FluentTableView *>();
        toggleClosed(closed, 0);
    }

    static QJsonArray threePositions()
    {
        return {PositionPageRig::position(1, "600001"), PositionPageRig::position(2, "600002"),
                PositionPageRig::position(3, "600003")};
    }

    // None when it did not open in time.
    template<typename T>
    static T *waitForDialog(const char *name)
    {
        T *dialog = nullptr;
        // The assignment is the condition: the last try leaves the dialog in the captured pointer,
        // and null counts as not opened.
        const bool opened = QTest::qWaitFor([&dialog, name] { return (dialog = openDialog<T>(QLatin1String(name))); },
                                            TestWait::limitMs);
        return opened ? dialog : nullptr;
    }

    PositionSortOrderDialog *openOrderDialog()
    {
        QTest::mouseClick(buttonNamed(m_rig.page, "positionOrderButton"), Qt::LeftButton);
        auto *dialog = waitForDialog<PositionSortOrderDialog>("PositionSortOrderDialog");
        // The Qt Test macros return without a value and cannot be used in a function that returns
        // a pointer. Callers use the result unchecked, so a missing dialog ends the whole run.
        if (!dialog)
            qFatal("the order dialog did not open");
        return dialog;
    }

    // Follows the current order of the list, so it has to be called again after a move; an earlier
    // result would still have the old order.
    static QList<OrderCard *> cards(PositionSortOrderDialog *dialog)
    {
        QList<OrderCard *> result;
        for (int index = 0; index < dialog->list()->count(); ++index)
            result.append(qobject_cast<OrderCard *>(dialog->list()->cardAt(index)));
        return result;
    }

    // One text per card in the form title|subtitle|place, for example "股票600002|600002  ×300股  市值
    // ¥1100|#1".
    static QStringList cardTexts(PositionSortOrderDialog *dialog)
    {
        QStringList texts;
        for (OrderCard *card : cards(dialog)) {
            texts.append(card->findChild<QLabel *>("orderCardTitle")->text() + u'|'
                         + card->findChild<QLabel *>("orderCardSubtitle")->text() + u'|' + card->placeText());
        }
        return texts;
    }

    static QStringList cardPlaces(PositionSortOrderDialog *dialog)
    {
        QStringList places;
        for (OrderCard *card : cards(dialog))
            places.append(card->placeText());
        return places;
    }

    // Presses the card's handle, moves over the target card's upper part, and lets go.
    static void dragCard(PositionSortOrderDialog *dialog, int from, int to)
    {
        QWidget *handle = cards(dialog).at(from)->handle();
        QWidget *target = dialog->list()->cardAt(to);
        // Press, move and release all go to the handle, because a widget that was pressed keeps
        // receiving the mouse until the release.
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
        // The target's point is converted through global coordinates into the handle's own. Two
        // pixels below the upper edge is well within the upper part of the card, so the drop lands
        // at its place and not behind it.
        const QPoint over = handle->mapFromGlobal(target->mapToGlobal(QPoint(10, 2)));
        QTest::mouseMove(handle, over);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, over);
    }

    // The codes of the rows in display order, whatever is expanded beneath them.
    QStringList shownCodes() const
    {
        QStringList codes;
        // Reads the page's positions and not the table's rows, so details between the rows do not
        // matter.
        for (const StockPosition &position : m_rig.page->positions())
            codes.append(position.stockCode);
        return codes;
    }

    const FluentTableModel *model() const { return qobject_cast<const FluentTableModel *>(m_rig.view()->model()); }

    // An item is a position, counted from 0, while an expanded detail takes a model row of its
    // own. With item 0 expanded, item 1 is at row 2, so rows must be found through rowOfItem()
    // each time.
    QRect cellRect(int item, int column) const
    {
        return m_rig.view()->visualRect(model()->index(model()->rowOfItem(item), column));
    }

    QPoint cellCentre(int item, int column) const { return cellRect(item, column).center(); }

    // Clicks the painted sign, which expands or collapses depending on the present state. The
    // posted work is run afterwards so that the page has reacted before the caller looks.
    void toggle(int item) const
    {
        QTRY_VERIFY(model()->rowOfItem(item) >= 0);
        QTest::mouseClick(m_rig.view()->viewport(), Qt::LeftButton, {}, cellCentre(item, Columns::Action));
        QVERIFY(PostedWork::run());
    }

    // The widget under an expanded row, null when the row is collapsed.
    QWidget *detailOf(int item) const
    {
        const int row = model()->rowOfItem(item) + 1;
        // For the last item collapsed the next row lies past the end, so the bound is tested
        // before the kind of row.
        if (row >= model()->rowCount() || !model()->isDetailRow(row))
            return nullptr;
        return m_rig.view()->indexWidget(model()->index(row, 0));
    }

    // Null both for a collapsed row and for one whose trades are loading, empty or failed, so
    // callers wait for it or test it.
    PositionTradeTable *tradeTable(int item) const
    {
        QWidget *detail = detailOf(item);
        return detail ? detail->findChild<PositionTradeTable *>() : nullptr;
    }

    // An empty list stands for no table as well as for no trades, which lets QTRY_COMPARE poll it
    // from the moment of the click.
    QList<double> tradePrices(int item) const
    {
        QList<double> prices;
        if (const PositionTradeTable *table = tradeTable(item)) {
            for (const TradeRecord &record : table->records())
                prices.append(record.tradePrice);
        }
        return prices;
    }

    // Includes repeated codes, so the cases can count how often a stock was asked for.
    QStringList tradeRequests() const
    {
        QStringList codes;
        for (const RecordedRequest &request :
             m_rig.fixture.server->requestsTo("POST", PositionPageRig::tradeRecordsPath))
            codes.append(request.queryValue("stockCode"));
        return codes;
    }

    static void toggleClosed(ClosedPositionPage *page, int item)
    {
        auto *view = page->findChild<FluentTableView *>();
        auto *closedModel = qobject_cast<const FluentTableModel *>(view->model());
        // In this tab the expand sign is a real button inside a cell widget of column 0, so the
        // click goes to that button and not to a point of the viewport.
        QWidget *cell = view->indexWidget(closedModel->index(closedModel->rowOfItem(item), 0));
        QVERIFY(cell);
        QTest::mouseClick(cell->findChild<QToolButton *>("expandButton"), Qt::LeftButton);
        QVERIFY(PostedWork::run());
    }

    // The load state of the detail under the item's row, none while the row is not expanded.
    static LoadStateView *detailState(FluentTableView *view, int item)
    {
        // Works on the view it is given, so it serves both tabs; detailOf() knows only the
        // positions tab.
        const auto *rows = qobject_cast<const FluentTableModel *>(view->model());
        const int row = rows->rowOfItem(item) + 1;
        if (row >= rows->rowCount() || !rows->isDetailRow(row))
            return nullptr;
        return qobject_cast<LoadStateView *>(view->indexWidget(rows->index(row, 0)));
    }

    static AdaptiveTable<TradeRecord> *closedTradeTable(ClosedPositionPage *page, int)
    {
        // A class template cannot have a meta-object of its own, so the table is searched by its
        // base class and object name. The cast relies on that name being used only for a table of
        // TradeRecord.
        return static_cast<AdaptiveTable<TradeRecord> *>(page->findChild<FluentTableBase *>("closedTradeTable"));
    }

    // A click as the window system delivers it, through the window, at `at` in `widget` (its middle
    // when null).
    static void clickInWindow(QWidget *widget, QPoint at)
    {
        // Sent to the window handle, the click is routed by Qt like a real one and ends at
        // whatever lies on top at that point. A click sent straight to a widget would reach it
        // even beneath an overlay.
        QVERIFY(widget);
        QWidget *window = widget->window();
        // QPoint(0, 0) is the null point, so the exact upper left corner cannot be asked for; it
        // means the middle.
        const QPoint point = at.isNull() ? widget->rect().center() : at;
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, point));
    }

    void clickName(int item) const
    {
        const std::optional<PositionCell> cell = m_rig.page->cellOf(item, Columns::MarketValue);
        QVERIFY(cell);
        // The line's rectangle is relative to the cell, hence the addition of the cell's corner.
        const QPoint at = cellRect(item, Columns::MarketValue).topLeft() + cell->firstLineRect().center();
        QTest::mouseClick(m_rig.view()->viewport(), Qt::LeftButton, {}, at);
    }

    void rightClick(QPoint at) const
    {
        QWidget *viewport = m_rig.view()->viewport();
        // The context-menu event is made here, because whether a right press or its release leads
        // to one depends on the platform. sendEvent() delivers it before returning.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    }

    QMenu *menu() const
    {
        // A menu that was closed but not yet deleted is treated as none.
        QMenu *found = m_rig.page->findChild<QMenu *>("positionMenu");
        return found && found->isVisible() ? found : nullptr;
    }

    void chooseFromMenu(int item, int entry) const
    {
        rightClick(cellCentre(item, Columns::Code));
        QTRY_VERIFY(menu());
        // Guarded, because the triggered entry may cause the menu to be deleted before it is
        // closed below.
        const QPointer<QMenu> shown = menu();
        QList<QAction *> actions;
        for (QAction *action : shown->actions()) {
            // Separators are skipped, so entry 2 is the stop-loss although it is the fourth action
            // of the menu.
            if (!action->isSeparator())
                actions.append(action);
        }
        // Triggering an action from code does not close the menu as a click would, so it is closed
        // by hand afterwards.
        actions.at(entry)->trigger();
        if (shown)
            shown->close();
    }

    int markerCount() const
    {
        const std::optional<PositionCell> cell = m_rig.page->cellOf(0, Columns::MarketValue);
        // -1 for a missing cell is kept apart from 0, a cell without markers.
        return cell ? int(cell->content().markers.size()) : -1;
    }

    // The quote-chart page on the rig's plain-http loopback server.
    void serveQuoteChart()
    {
        m_rig.ai->setReply("GET", QStringLiteral("/basic/h5chart-iframe.html"),
                           FakeReply::raw(200, "<html><body>chart</body></html>", "text/html"));
        // Changes only the host in a copy of the current settings, so everything else the rig has
        // configured stays in force.
        AppConfig config = AppConfig::current();
        config.quoteChartHost = m_rig.ai->baseOrigin();
        AppConfig::setCurrent(config);
    }

    // Null once the dialog is hidden or deleted, so it can be polled for opening.
    static EastMoneyWebViewDialog *quoteChart()
    {
        return openDialog<EastMoneyWebViewDialog>(QStringLiteral("eastMoneyWebViewDialog"));
    }

    PositionPageRig m_rig;
    // Records what would have gone to the system browser; init() empties it, so a case sees only
    // its own entries.
    BrowserStandIn m_browser;
    // The dividends the server lists at the next request. Empty until a case fills it.
    QJsonArray m_dividends;
    // The stock whose trades' answers wait for the test (FakeJournalServer::releaseHeld).
    QString m_heldTradesCode;
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the output of
// moc has to be included after it, below.
VORNIC_TEST_MAIN(PositionPageActionsTest)
#include "tst_position_page_actions.moc"
