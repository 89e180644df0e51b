#include "tst_dashboard_page_rig.h"

#include "app_simple/widgets/buy_sell_dialog.h"
#include "app_simple/widgets/dividend_entry_dialog.h"
#include "app_simple/widgets/trade_form_field.h"
#include "app_simple/widgets/transfer_in_out_dialog.h"
#include "core/network/shared_http_client.h"
#include "core/utils/day_key.h"
#include "features/dashboard/presentation/actions/dashboard_action_bar.h"
#include "features/dashboard/presentation/actions/sell_position_selector.h"
#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_page.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_rows.h"
#include "features/dashboard/presentation/pages/account_tab_view.h"
#include "features/dashboard/presentation/pages/review_diary_page.h"
#include "features/dashboard/presentation/review/review_diary_dialog.h"
#include "features/dashboard/review_diary_json.h"
#include "features/dashboard/sell_selector_rows.h"
#include "features/dashboard/stock_tab_rows.h"
#include "features/fund/presentation/fund_trade_container.h"
#include "features/kline/presentation/stock_chart_dialog.h"
#include "presentation/mobile/pages/mobile_fund_detail_page.h"
#include "shared/navigation/navigator.h"
#include "shared/notifications/reminder_alert_dialog.h"
#include "shared/widgets/account_name_line.h"
#include "shared/widgets/modal_backdrop.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/table/fluent_table.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "support/client_replies.h"
#include "support/closed_position_json.h"
#include "support/error_dialog_probe.h"
#include "support/posted_work.h"
#include "support/open_dialogs.h"
#include "support/settled_click.h"
#include "support/posted_work.h"
#include "support/test_main.h"
#include "trade/presentation/trade_edit_arguments.h"
#include "trade/presentation/trade_edit_page.h"
#include "trade/presentation/trade_record_page.h"
#include "trade/presentation/widgets/trade_record_filters.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace {

constexpr qint64 kTradingStockAccount = 1;
constexpr qint64 kTradingFundAccount = 6;
// A second stock account, holding a stock the first holds too.
constexpr qint64 kOtherStockAccount = 2;
const QString kHeldPositionsPath = DashboardPageRig::api("/dashboard/positions");
const QString kHeldClosedPath = DashboardPageRig::api("/dashboard/closedPositions");
const QString kHeldDiariesPath = DashboardPageRig::api("/dashboard/reviewDiaries");
const QString kRecordTradePath = DashboardPageRig::api("/stock/trade/buyOrSell");
const QString kStockTradesPath = DashboardPageRig::api("/dashboard/positions/tradeRecord");
const QString kFundTradesPath = DashboardPageRig::api("/stock/trade/list");
const QString kTradeRecordsPath = kFundTradesPath;
const QString kEditRecordPath = DashboardPageRig::api("/stock/trade/edit");
const QString kDeleteRecordPath = DashboardPageRig::api("/stock/trade/delete");
// The tabs of a stock account, and of a fund account, that the tests open.
constexpr int kTradingHoldingsTab = 0;
constexpr int kTradingRecordsTab = 2;
constexpr int kTradingFundClosedTab = 3;
constexpr int kTradingClosedTab = 4;
constexpr int kTradingReviewTab = 5;

QJsonObject closedStockOfTheJournal(const QString &code, const QString &name)
{
    return ClosedPositionJson{.accountId = kTradingStockAccount, .stockCode = code, .stockName = name}.json();
}

// A shown window of kind T, or a shown widget of kind T in one.
template <typename T> T *visibleOfKind()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (auto *found = qobject_cast<T *>(window))
            return found;
        for (T *found : window->findChildren<T *>()) {
            if (found->isVisible())
                return found;
        }
    }
    return nullptr;
}

} // namespace

// What the main screen offers and shows after the user recorded a trade: the sell's holdings, a fund
// redemption's holdings, today's review and the trades under a row are those after it, whichever list
// the shared bloc delivered last. The fake server keeps a small journal that the recorded trades change.
class HoldingsAfterTradesTest : public QObject
{
    Q_OBJECT

    struct Holding
    {
        QString name;
        qint64 quantity = 0;
    };

    std::unique_ptr<DashboardPageRig> m_rig;
    // Per account, what it holds by code; per stock, its trades; the stock account's reviews.
    QHash<qint64, QMap<QString, Holding>> m_holdings;
    QHash<QString, QJsonArray> m_trades;
    QJsonArray m_reviews;
    QJsonArray m_closed;
    // The answers of these paths wait for the test (FakeJournalServer::releaseHeld) while listed.
    QSet<QString> m_held;
    // The server refuses the positions while set.
    bool m_positionsFail = false;

    DashboardPageRig &rig() { return *m_rig; }
    DashboardPage *page() { return m_rig->page; }
    AccountTabView *tabView() { return page()->findChild<AccountTabView *>(); }

    FakeReply answer(const QString &path, const QJsonValue &data) const
    {
        const FakeReply reply = FakeReply::envelope(data);
        return m_held.contains(path) ? FakeReply(reply).heldBack() : reply;
    }

    void hold(qint64 accountId, const QString &code, const QString &name, qint64 quantity)
    {
        m_holdings[accountId].insert(code, Holding{name, quantity});
        appendTrade(code, 1, quantity);
    }

    void appendTrade(const QString &code, int tradeType, qint64 quantity)
    {
        QJsonArray &trades = m_trades[code];
        trades.append(QJsonObject{{"id", trades.size() + 1},
                                  {"tradeType", tradeType},
                                  {"tradePrice", 12500},
                                  {"tradeQuantity", quantity},
                                  {"fee", 5000},
                                  {"tradeDate", qint64(1700000000000) + trades.size() * 86'400'000LL}});
    }

    // The journal takes the trade the client recorded.
    void record(const QJsonObject &body)
    {
        const qint64 accountId = body.value("accountId").toInteger();
        const QString code = body.value("stockCode").toString();
        const int tradeType = body.value("tradeType").toInt();
        const qint64 quantity = body.value("tradeQuantity").toInteger();
        Holding &holding = m_holdings[accountId][code];
        holding.name = body.value("stockName").toString();
        holding.quantity += tradeType == 1 ? quantity : -quantity;
        if (holding.quantity <= 0)
            m_holdings[accountId].remove(code);
        appendTrade(code, tradeType, quantity);
    }

    QJsonArray positionsOf(qint64 accountId) const
    {
        QJsonArray positions;
        const QMap<QString, Holding> held = m_holdings.value(accountId);
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            positions.append(QJsonObject{{"id", accountId * 1000 + positions.size()},
                                         {"accountId", accountId},
                                         {"stockCode", it.key()},
                                         {"stockName", it->name},
                                         {"firstBuyTime", qint64(1700000000000)},
                                         {"holdQuantity", it->quantity},
                                         {"averageCost", 12500},
                                         {"currentPrice", 12500},
                                         {"currentMarketValue", it->quantity * 12500}});
        }
        return positions;
    }

    void serveTheJournal()
    {
        FakeJournalServer &server = rig().server();
        server.setHandler("POST", kHeldPositionsPath, [this](const RecordedRequest &request) {
            if (m_positionsFail) {
                const FakeReply refused = FakeReply::envelope(QJsonValue::Null, 500, "服务繁忙");
                return m_held.contains(kHeldPositionsPath) ? FakeReply(refused).heldBack() : refused;
            }
            return answer(kHeldPositionsPath, positionsOf(request.queryValue("accountId").toLongLong()));
        });
        server.setHandler("POST", kRecordTradePath, [this](const RecordedRequest &request) {
            record(request.jsonBody().toObject());
            return FakeReply::envelope(true);
        });
        server.setHandler("POST", kStockTradesPath, [this](const RecordedRequest &request) {
            return FakeReply::envelope(m_trades.value(request.queryValue("stockCode")));
        });
        // A fund's trades as the trade list gives them.
        server.setHandler("GET", kFundTradesPath, [this](const RecordedRequest &request) {
            QJsonArray rows;
            for (const QJsonValue &trade : m_trades.value(request.queryValue("stockCode"))) {
                const QJsonObject fields = trade.toObject();
                const QDateTime day = QDateTime::fromMSecsSinceEpoch(fields.value("tradeDate").toInteger());
                rows.append(QJsonObject{{"tradeType", fields.value("tradeType")},
                                        {"tradeDate", day.toString("yyyy-MM-dd HH:mm:ss")},
                                        {"quantity", fields.value("tradeQuantity")},
                                        {"amount", 1500.0},
                                        {"totalFee", 7.5},
                                        {"isDeleted", 0}});
            }
            return answer(kFundTradesPath, rows);
        });
        server.setHandler("POST", kHeldClosedPath,
                          [this](const RecordedRequest &) { return answer(kHeldClosedPath, m_closed); });
        // The market's reviews (asked without an account) are none and never wait.
        server.setHandler("POST", kHeldDiariesPath, [this](const RecordedRequest &request) {
            if (request.queryValue("accountId").isEmpty())
                return FakeReply::envelope(QJsonArray{});
            return answer(kHeldDiariesPath, m_reviews);
        });
        server.setHandler("POST", DashboardPageRig::api("/review/log/add"), [this](const RecordedRequest &) {
            m_reviews.append(reviewDiaryJson(88, kTradingStockAccount, DayKey::today()));
            return FakeReply::envelope(88);
        });
        server.setHandler("GET", DashboardPageRig::api("/stock/base/search"),
                          [this](const RecordedRequest &) {
                              QJsonArray hits;
                              for (const auto &[code, name] :
                                   {std::pair{"600519", "贵州茅台"}, std::pair{"600036", "招商银行"}})
                                  hits.append(QJsonObject{{"id", hits.size() + 1},
                                                          {"stockCode", code},
                                                          {"stockName", name},
                                                          {"stockSymbol", code},
                                                          {"marketType", 1}});
                              return FakeReply::envelope(hits);
                          });
        server.setReply("GET", DashboardPageRig::api("/stock/base/latestPrice"), FakeReply::envelope(12500));
        server.setReply("GET", DashboardPageRig::api("/stock/trade/calculateFee"), FakeReply::envelope(5000));
        server.setReply(
            "GET", DashboardPageRig::api("/stock/base/fund/nav"),
            FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 1200}, {"date", 20260305}}));
        server.setReply("GET", DashboardPageRig::api("/stock/base/kline"),
                        FakeReply::envelope(DashboardPageRig::quietKLineRows()));
    }

    void openOn(qint64 accountId)
    {
        rig().accounts = QJsonArray{DashboardPageRig::account(kTradingStockAccount, "甲账户"),
                                    DashboardPageRig::account(kTradingFundAccount, "基金账户", 6),
                                    DashboardPageRig::account(kOtherStockAccount, "乙账户")};
        for (const qint64 account : {kTradingStockAccount, kTradingFundAccount, kOtherStockAccount})
            rig().statisticsReplies.insert(account,
                                           FakeReply::envelope(DashboardPageRig::statistics(1000, 1e6)));
        rig().open();
        // The bar waits for held holdings as long as the test holds them, however slow the machine.
        page()->findChild<DashboardActionBar *>()->setPositionsWait(std::chrono::minutes(10));
        QTRY_VERIFY2(page()->selectedAccountId() == kTradingStockAccount, "the first account is selected");
        if (accountId != kTradingStockAccount)
            QTest::mouseClick(rig().accountButton(accountId), Qt::LeftButton);
        QTRY_VERIFY2(page()->selectedAccountId() == accountId, "the account is selected");
        // The cash that a buy may spend comes with the figures.
        QTRY_VERIFY2(rig().netAsset() == QStringLiteral("¥1000.000"), "the account's figures are shown");
    }

    void clickAction(int place)
    {
        QTest::mouseClick(page()->findChild<QPushButton *>(QStringLiteral("actionButton%1").arg(place)),
                          Qt::LeftButton);
    }

    QPushButton *actionButton(int place)
    {
        return page()->findChild<QPushButton *>(QStringLiteral("actionButton%1").arg(place));
    }

    // The clicked button turns its ring in place of its label, and no button of the bar takes a click.
    void verifyTheBarWaits(int place)
    {
        QWidget *ring = actionButton(place)->findChild<QWidget *>(QStringLiteral("openerWaitRing"));
        QVERIFY2(ring && ring->isVisible(), "the clicked button turns its ring");
        for (int other = 0; other < 4; ++other)
            QVERIFY2(!actionButton(other)->isEnabled(), "the bar takes no click while it waits");
    }

    // `held` 贵州茅台 held in the trading account and shown, and a buy of `bought` more recorded while the
    // holdings after it are held back by the server.
    void buyDuringTheReload(qint64 held, const char *bought)
    {
        hold(kTradingStockAccount, "600519", "贵州茅台", held);
        openOn(kTradingStockAccount);
        QTRY_VERIFY2(shownQuantity("600519") == held, "the holdings are shown");
        m_held.insert(kHeldPositionsPath);
        recordTrade(1, "600519", bought);
        QTRY_VERIFY2(rig().server().heldCount() >= 1, "the holdings are asked for after the buy");
    }

    // 100 贵州茅台 held, a buy of 100 more recorded, and 卖出 clicked while the holdings after it are held back.
    void clickSellDuringTheReloadAfterABuy()
    {
        buyDuringTheReload(100, "100");
        clickAction(1);
    }

    void verifyTheSaleOffersTheHoldingsAfterTheBuy()
    {
        QTRY_VERIFY2(selector() && selector()->isVisible(), "the sell's selector opens once the holdings come");
        QCOMPARE(sellSelectorRows(selector()), QStringList{"贵州茅台 (600519) | 持仓: 200 股"});
    }

    // The bar's wait has ended: every button takes a click again and the clicked one shows its label.
    void verifyTheBarNoLongerWaits(int place, const QString &label)
    {
        QWidget *ring = actionButton(place)->findChild<QWidget *>(QStringLiteral("openerWaitRing"));
        QVERIFY2(!ring || !ring->isVisible(), "the clicked button turns its ring no more");
        QCOMPARE(actionButton(place)->text(), label);
        for (int other = 0; other < 4; ++other)
            QVERIFY2(actionButton(other)->isEnabled(), "the bar takes clicks again");
    }

    // A click on the name of the item's row in a holdings tab, which opens the stock's k-line chart or the
    // fund's detail page over the tab.
    void clickTheHoldingsName(QWidget *tab, int item)
    {
        auto *funds = qobject_cast<FundPositionPage *>(tab);
        const int column = funds ? int(FundPositionColumns::Name) : int(PositionColumns::MarketValue);
        QRect cell;
        QTRY_VERIFY2(!(cell = StockTabRows::visibleCell(tab, item, column)).isEmpty(), "the name is shown");
        const QRect name = funds ? funds->cellOf(item, column)->firstLineRect()
                                 : qobject_cast<PositionPage *>(tab)->cellOf(item, column)->firstLineRect();
        QTest::mouseClick(StockTabRows::view(tab)->viewport(), Qt::LeftButton, {}, cell.topLeft() + name.center());
    }

    // The dialog shown over the window that holds a page of kind T.
    template <typename T> static OverlayDialog *overlayHolding()
    {
        T *page = visibleOfKind<T>();
        return page ? qobject_cast<OverlayDialog *>(page->window()) : nullptr;
    }

    // What the dialog over the window shows of `part` behind its panel, as pictured when it opened.
    static QImage picturedBehind(OverlayDialog *over, QWidget *part)
    {
        const QRect area(part->mapTo(part->window(), QPoint(0, 0)), part->size());
        QWidget *panel = over->panel();
        panel->hide();
        const QImage picture = over->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
        panel->show();
        return picture;
    }

    // `part` as the window shows it now, dimmed as a dialog over it shows it.
    static QImage dimmedNow(QWidget *part)
    {
        const QRect area(part->mapTo(part->window(), QPoint(0, 0)), part->size());
        return ModalBackdrop::dimmedPicture(part->window()).copy(area).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // Lets every held answer go, now that the step that needed it held is asserted.
    void releaseTheHeld()
    {
        m_held.clear();
        rig().server().releaseHeld();
    }

    // The fund account holding one fund, its tab listing it.
    void showTheHeldFund()
    {
        hold(kTradingFundAccount, "110011", "易方达蓝筹", 5'000'000);
        openOn(kTradingFundAccount);
        QTRY_VERIFY2(fundsTab() && fundsTab()->shownPositions().size() == 1, "the fund is listed");
    }

    // Opens the redemption through 同步减仓 (`step` names the opening), its NAV in and the shares typed.
    void openRedemption(const QString &shares, const char *step, FundTradeContainer *&trade)
    {
        clickAction(1);
        QTRY_VERIFY2((trade = visibleOfKind<FundTradeContainer>()), step);
        QTRY_VERIFY2(trade->rules().nav().has_value(), "the NAV is in");
        QTest::keyClicks(trade->findChild<QLineEdit *>("fundSharesEdit"), shares);
    }

    static void confirmRedemption(FundTradeContainer *trade)
    {
        QTest::mouseClick(trade->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
        QTRY_VERIFY2(!visibleOfKind<FundTradeContainer>(), "the redemption is recorded");
    }

    FundPositionPage *fundsTab()
    {
        return qobject_cast<FundPositionPage *>(tabView()->page(kTradingHoldingsTab));
    }

    // A click on the expand sign of the fund's row, once the sign is in view.
    void toggleFundRow(int item)
    {
        FluentTableView *view = fundsTab()->table()->view();
        const auto *model = qobject_cast<const FluentTableModel *>(view->model());
        const auto sign = [&] {
            return view->visualRect(model->index(model->rowOfItem(item), FundPositionColumns::Action));
        };
        QTRY_VERIFY2(model->rowOfItem(item) >= 0 && view->viewport()->rect().contains(sign()),
                     "the fund's expand sign is in view");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, sign().center());
    }

    // The count of trades shown under the expanded fund row; empty while none are shown.
    QString fundTradeCount()
    {
        for (QLabel *count : fundsTab()->findChildren<QLabel *>(QStringLiteral("tradeCount"))) {
            if (count->isVisible())
                return count->text();
        }
        return {};
    }

    void showTab(int index)
    {
        QTest::mouseClick(tabView()->findChild<QTabBar *>(), Qt::LeftButton, {},
                          tabView()->findChild<QTabBar *>()->tabRect(index).center());
        QTRY_VERIFY2(tabView()->page(index) && tabView()->page(index)->isVisible(),
                     "the tab is shown");
    }

    // The quantity the holdings tab shows for the stock; 0 when it lists none.
    qint64 shownQuantity(const QString &code)
    {
        auto *holdings = qobject_cast<PositionPage *>(tabView()->page(kTradingHoldingsTab));
        if (!holdings)
            return -1;
        for (const StockPosition &position : holdings->positions()) {
            if (position.stockCode == code)
                return position.holdQuantity;
        }
        return 0;
    }

    PositionPage *holdingsTab()
    {
        return qobject_cast<PositionPage *>(tabView()->page(kTradingHoldingsTab));
    }

    // Right-clicks the item's row of a holdings tab and chooses the entry of its menu, as a user does.
    void chooseFromRowMenu(QWidget *tab, int item, const QString &entry)
    {
        const bool funds = qobject_cast<FundPositionPage *>(tab) != nullptr;
        const int column = funds ? int(FundPositionColumns::Week) : int(PositionColumns::Code);
        QRect cell;
        QTRY_VERIFY2(!(cell = StockTabRows::visibleCell(tab, item, column)).isEmpty(), "the row is shown");
        QWidget *viewport = StockTabRows::view(tab)->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), viewport->mapToGlobal(cell.center()));
        QApplication::sendEvent(viewport, &event);
        const QString name = funds ? QStringLiteral("fundPositionMenu") : QStringLiteral("positionMenu");
        QPointer<QMenu> menu;
        QTRY_VERIFY2((menu = tab->findChild<QMenu *>(name)) && menu->isVisible(), "the row's menu opens");
        for (QAction *action : menu->actions()) {
            if (action->text() != entry)
                continue;
            action->trigger();
            if (menu)
                menu->close();
            return;
        }
        QFAIL(qPrintable("the row's menu offers no " + entry));
    }

    // The ring a holdings tab turns beside its count while a row's trade waits for the holdings.
    static bool rowWaits(QWidget *tab)
    {
        auto *ring = tab->findChild<QWidget *>(QStringLiteral("rowTradeWaitRing"));
        return ring && ring->isVisible();
    }

    // Whether any trade dialog, or the sale's selector, is open.
    static bool aTradeOpened()
    {
        return selector() || tradeDialog() || visibleOfKind<FundTradeContainer>()
            || visibleOfKind<DividendEntryDialog>();
    }

    // The held reload of the account's holdings is let go, and taken in by the client: once its list is
    // the newest the bloc knows, whatever waited for it has ended and opened what it was to open.
    void releaseTheHoldingsOf(qint64 accountId, const QString &code, qint64 quantity)
    {
        releaseTheHeld();
        const auto takenIn = [this, accountId, &code, quantity] {
            const std::optional<PositionsLoaded> newest = rig().dashboardBloc().latestState<PositionsLoaded>(accountId);
            if (!newest)
                return false;
            for (const StockPosition &position : newest->positions) {
                if (position.stockCode == code)
                    return position.holdQuantity == quantity;
            }
            return quantity == 0;
        };
        QTRY_VERIFY2(takenIn(), "the holdings after the trade come");
        QVERIFY(PostedWork::run());
    }

    // The account named by the visible dialog that records, as its line names it.
    static QString namedAccount()
    {
        const AccountNameLine *line = visibleOfKind<AccountNameLine>();
        if (!line || !line->text().endsWith(line->accountName()))
            return {};
        return line->accountName();
    }

    static SellPositionSelector *selector() { return visibleOfKind<SellPositionSelector>(); }
    static BuySellDialog *tradeDialog() { return visibleOfKind<BuySellDialog>(); }

    // Prices the trade in the open buy or sell dialog and presses the button that records it.
    static void priceAndRecord(const QString &quantity, const char *button)
    {
        BuySellDialog *dialog = tradeDialog();
        QVERIFY(dialog);
        for (const auto &[name, text] :
             {std::pair{"priceEdit", QStringLiteral("12.5")}, std::pair{"quantityEdit", quantity}}) {
            auto *field = dialog->findChild<QLineEdit *>(name);
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, text);
        }
        QTRY_VERIFY2(!dialog->findChild<QWidget *>("feeSpinner")->isVisible(), "the fee is estimated");
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        QTRY_VERIFY2(!tradeDialog(), "the trade is recorded");
    }

    // Records the trade as the user does: a buy through 买入 and the stock search, a sale through 卖出
    // and the holdings selector.
    void recordTrade(int tradeType, const QString &code, const QString &quantity)
    {
        if (tradeType == 1) {
            clickAction(0);
            QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the buy opens");
            auto *search = tradeDialog()->findChild<QLineEdit *>("stockSearchEdit");
            search->setFocus();
            QTest::keyClicks(search, code);
            QAbstractItemView *hits = nullptr;
            QModelIndex hit;
            const auto offered = [&] {
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    if (top->objectName() == QLatin1String("stockSuggestions") && top->isVisible())
                        hits = qobject_cast<QAbstractItemView *>(top);
                }
                for (int row = 0; hits && row < hits->model()->rowCount(); ++row) {
                    if (hits->model()->index(row, 0).data().toString().contains(code))
                        hit = hits->model()->index(row, 0);
                }
                return hit.isValid();
            };
            QTRY_VERIFY2(offered(), "the search offers the stock");
            QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualRect(hit).center());
            priceAndRecord(quantity, "impulseButton");
        } else {
            clickAction(1);
            QTRY_VERIFY2(selector() && selector()->isVisible(), "the sell's selector opens");
            chooseInSelector(code);
            QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the sell opens");
            priceAndRecord(quantity, "confirmButton");
        }
        // The bar's flow ends by showing the trade records and reporting the change.
        QTRY_VERIFY2(tabView()->currentIndex() == kTradingRecordsTab, "the trade records are shown");
    }

    static void chooseInSelector(const QString &code)
    {
        QListView *list = selector()->list();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (!index.data().toString().contains(code))
                continue;
            list->scrollTo(index);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            return;
        }
        QFAIL(qPrintable("the selector does not offer " + code));
    }

    // Lets the closed positions come once the newest positions are visibleOfKind: their answer then replaces
    // the positions as the bloc's current state before any later event begins.
    void releaseTheClosedPositions()
    {
        QTRY_VERIFY2(rig().server().heldCount() >= 1, "the closed positions are asked for");
        m_held.clear();
        rig().server().releaseHeld();
        QTRY_VERIFY2(rig().dashboardBloc().latestState<ClosedPositionsLoaded>(kTradingStockAccount),
                     "the closed positions come");
    }

    // The account's buys of 贵州茅台 by id, as 交易记录 lists them and edits or deletes them: the account holds
    // what they add up to.
    void serveTheTradeRecordsOf(qint64 accountId, QMap<qint64, qint64> buys)
    {
        auto records = std::make_shared<QMap<qint64, qint64>>(std::move(buys));
        const auto holdWhatTheyAddUpTo = [this, accountId, records] {
            qint64 held = 0;
            for (const qint64 quantity : std::as_const(*records))
                held += quantity;
            m_holdings[accountId].insert("600519", Holding{QStringLiteral("贵州茅台"), held});
        };
        const auto recordJson = [accountId](qint64 id, qint64 quantity) {
            return QJsonObject{{"id", id},          {"accountId", accountId}, {"stockCode", "600519"},
                               {"stockName", "贵州茅台"}, {"tradeType", "买入"},  {"price", 12.5},
                               {"quantity", quantity},     {"amount", quantity * 12.5}, {"fee", 5},
                               {"stampDuty", 0},           {"totalCost", quantity * 12.5 + 5},
                               {"tradeDate", "2030-01-02 10:00:00"}};
        };
        holdWhatTheyAddUpTo();
        FakeJournalServer &server = rig().server();
        server.setHandler("GET", kTradeRecordsPath, [accountId, records, recordJson](const RecordedRequest &request) {
            QJsonArray rows;
            if (request.queryValue("accountId").toLongLong() == accountId) {
                for (auto it = records->cbegin(); it != records->cend(); ++it)
                    rows.append(recordJson(it.key(), it.value()));
            }
            return FakeReply::envelope(rows);
        });
        server.setHandler("PUT", kEditRecordPath, [records, recordJson, holdWhatTheyAddUpTo](const RecordedRequest &request) {
            const qint64 id = request.queryValue("id").toLongLong();
            records->insert(id, request.jsonBody().toObject().value("quantity").toInteger());
            holdWhatTheyAddUpTo();
            return FakeReply::envelope(recordJson(id, records->value(id)));
        });
        server.setHandler("DELETE", kDeleteRecordPath, [this, records, holdWhatTheyAddUpTo](const RecordedRequest &request) {
            records->remove(request.queryValue("id").toLongLong());
            holdWhatTheyAddUpTo();
            return answer(kDeleteRecordPath, QJsonValue::Null);
        });
    }

    // The main screen's journal pages, as the application routes to them.
    void routeTheJournalPages()
    {
        Navigator::of(page())->setRoutes(
            {{QStringLiteral("/trade/record"), [](const QVariant &) { return new TradeRecordPage; }},
             {QStringLiteral("/stock/trade/buyOrSell"), [](const QVariant &argument) {
                  return new TradeEditPage(argument.value<TradeEditArguments>());
              }}});
    }

    // 交易记录's account picker set to the account, as a user picks it.
    static void pickInTheTradeRecords(TradeRecordPage *records, qint64 accountId)
    {
        QComboBox *accounts = records->filters()->accountList();
        int found = -1;
        const auto listed = [&] {
            for (int index = 0; index < accounts->count(); ++index) {
                if (accounts->itemData(index).toLongLong() == accountId)
                    found = index;
            }
            return found >= 0;
        };
        QTRY_VERIFY2(listed(), "the trade records' picker lists the account");
        accounts->setCurrentIndex(found);
    }

    // The button of the open dialog that shows a label of `text`.
    static QPushButton *buttonOfDialogShowing(const QString &text, const QString &buttonText)
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || !qobject_cast<OverlayDialog *>(window))
                continue;
            for (const QLabel *label : window->findChildren<QLabel *>()) {
                if (label->text() == text)
                    return OpenDialogs::buttonBeside(label, buttonText);
            }
        }
        return nullptr;
    }

    static QPushButton *shownButton(QWidget *root, const QString &name)
    {
        for (QPushButton *button : root->findChildren<QPushButton *>(name)) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }

    // The line a holdings tab or the k-line chart shows over a holding from before a change whose reload
    // failed; none while it is hidden.
    static QWidget *staleLine(QWidget *in)
    {
        auto *line = in->findChild<QWidget *>(QStringLiteral("staleHoldingsNotice"));
        return line && line->isVisible() ? line : nullptr;
    }

    static QString staleLineText(QWidget *in)
    {
        QWidget *line = staleLine(in);
        auto *text = line ? line->findChild<QLabel *>(QStringLiteral("noticeText")) : nullptr;
        return text ? text->text() : QString();
    }

    // The line's 重试; none while the line is hidden.
    static QPushButton *staleLineRetry(QWidget *in)
    {
        QWidget *line = staleLine(in);
        return line ? line->findChild<QPushButton *>(QStringLiteral("noticeRetryButton")) : nullptr;
    }

    // The quantity the account's holdings tab shows for the stock or fund.
    qint64 shownHolding(bool funds, const QString &code)
    {
        if (!funds)
            return shownQuantity(code);
        for (const StockPosition &position : fundsTab()->shownPositions()) {
            if (position.stockCode == code)
                return position.holdQuantity;
        }
        return 0;
    }

    // The reminder's alert over the screen closed as a user closes it.
    void closeTheAlert(const QString &title)
    {
        QPushButton *button = nullptr;
        QTRY_VERIFY2((button = buttonOfDialogShowing(title, QStringLiteral("下次再说"))), qPrintable(title + " is shown"));
        const QPointer<QWidget> dialog = button->window();
        if (!SettledClick::clickWhenSettled(button, "the alert is closed"))
            return;
        QTRY_VERIFY2(!dialog || !dialog->isVisible(), qPrintable("下次再说 closes " + title));
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<DashboardPageRig>();
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
        m_holdings.clear();
        m_trades.clear();
        m_reviews = {};
        m_closed = {};
        m_held.clear();
        m_positionsFail = false;
        serveTheJournal();
    }

    void cleanup()
    {
        OpenDialogs::closeAllBut(rig().host.get());
        rig().stop();
        m_rig.reset();
    }

    void theSaleOffersTheHoldingsAfterTheLastTrade_data()
    {
        QTest::addColumn<int>("tradeType");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<qint64>("shownAfter");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("cap");
        QTest::newRow("after a buy of a held stock")
            << 1 << "600519"
            << "100" << qint64(200)
            << QStringList{"五粮液 (000858) | 持仓: 500 股", "贵州茅台 (600519) | 持仓: 200 股"}
            << "最多可卖出 200 股";
        QTest::newRow("after selling all of a stock")
            << 2 << "000858"
            << "500" << qint64(0) << QStringList{"贵州茅台 (600519) | 持仓: 100 股"} << "最多可卖出 100 股";
    }

    // Given 100 贵州茅台 and 500 五粮液, when a trade is recorded and the holdings tab shows its result, then
    // 卖出 offers the holdings as they are now and caps the sale of 贵州茅台 at what is held now.
    void theSaleOffersTheHoldingsAfterTheLastTrade()
    {
        QFETCH(int, tradeType);
        QFETCH(QString, code);
        QFETCH(QString, quantity);
        QFETCH(qint64, shownAfter);
        QFETCH(QStringList, offered);
        QFETCH(QString, cap);
        hold(kTradingStockAccount, "600519", "贵州茅台", 100);
        hold(kTradingStockAccount, "000858", "五粮液", 500);
        openOn(kTradingStockAccount);
        QTRY_VERIFY2(shownQuantity("600519") == 100, "the holdings are shown");

        m_held.insert(kHeldClosedPath);
        recordTrade(tradeType, code, quantity);
        QTRY_VERIFY2(shownQuantity(code) == shownAfter, "the holdings after the trade are shown");
        releaseTheClosedPositions();

        clickAction(1);
        QTRY_VERIFY2(selector() && selector()->isVisible(), "the sell's selector opens");
        QCOMPARE(sellSelectorRows(selector()), offered);
        chooseInSelector("600519");
        QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the sell opens");
        QCOMPARE(tradeDialog()->findChild<QLineEdit *>("quantityEdit")->placeholderText(), cap);
    }

    // Given a buy whose reload of the holdings has not answered yet, when 卖出 is clicked, then it waits for
    // the reload, its button turning its ring, and offers the holdings after the buy, capped at them.
    void theSaleWaitsForTheHoldingsAfterATrade()
    {
        clickSellDuringTheReloadAfterABuy();
        QVERIFY2(!selector(), "卖出 offers nothing before the holdings after the buy come");
        verifyTheBarWaits(1);
        releaseTheHeld();

        verifyTheSaleOffersTheHoldingsAfterTheBuy();
        chooseInSelector("600519");
        QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the sell opens");
        QCOMPARE(tradeDialog()->findChild<QLineEdit *>("quantityEdit")->placeholderText(),
                 QStringLiteral("最多可卖出 200 股"));
    }

    // Given a sale waiting for the holdings after a trade, when a reminder's alert comes up by itself over the
    // screen meanwhile, then the wait goes on, for the user left nothing, and the sale's selector opens with
    // the holdings after the trade once they come.
    void aReminderRaisedDuringAWaitLeavesItWaiting()
    {
        clickSellDuringTheReloadAfterABuy();
        verifyTheBarWaits(1);

        ReminderAlertDialog alerts;
        alerts.open(page(), QStringLiteral("止损提醒"), {QStringLiteral("贵州茅台 已跌破止损价")}, {});
        QPointer<OverlayDialog> alert;
        QTRY_VERIFY2((alert = page()->window()->findChild<OverlayDialog *>(QStringLiteral("reminderAlertDialog")))
                         && alert->isVisible(),
                     "the alert comes up");
        verifyTheBarWaits(1);
        if (QTest::currentTestFailed())
            return;
        releaseTheHoldingsOf(kTradingStockAccount, "600519", 200);

        verifyTheSaleOffersTheHoldingsAfterTheBuy();
        delete alert;
    }

    // Given a row's buy whose reload of the holdings is held, when 卖出's wait for it runs out under a reminder's
    // alert, then the reload answered after the failure was said shows in the table once the dialogs are
    // closed, and nothing more is asked for it.
    void aReloadAnsweredAfterAWaitRanOutUnderAnAlertIsShown()
    {
        hold(kTradingStockAccount, "600519", "贵州茅台", 110);
        openOn(kTradingStockAccount);
        QTRY_VERIFY2(shownQuantity("600519") == 110, "the holdings are shown");
        chooseFromRowMenu(holdingsTab(), 0, QStringLiteral("买入"));
        QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the row's buy opens");
        m_held.insert(kHeldPositionsPath);
        priceAndRecord("10", "impulseButton");
        QTRY_VERIFY2(rig().server().heldCount() == 1, "the holdings are asked for after the buy");

        // The wait's limit is short only here, where it runs out; the alert comes up before it has.
        page()->findChild<DashboardActionBar *>()->setPositionsWait(std::chrono::milliseconds(1));
        clickAction(1);
        ReminderAlertDialog alerts;
        alerts.open(page(), QStringLiteral("复盘提醒"), {QStringLiteral("您今天还未复盘喔!")}, {});
        QTRY_COMPARE(ErrorDialogProbe::message(), QStringLiteral("提示：持仓加载失败，请重试"));
        const ClientReplies replies;
        releaseTheHoldingsOf(kTradingStockAccount, "600519", 120);
        alerts.open(page(), QStringLiteral("止损提醒"), {QStringLiteral("贵州茅台 已跌破止损价")}, {});

        // Closed as a user closes them, the one on top first.
        for (const auto &[shown, closing] : {std::pair{QStringLiteral("止损提醒"), QStringLiteral("下次再说")},
                                             std::pair{QStringLiteral("操作失败"), QStringLiteral("确定")},
                                             std::pair{QStringLiteral("复盘提醒"), QStringLiteral("下次再说")}}) {
            QPushButton *button = nullptr;
            QTRY_VERIFY2((button = buttonOfDialogShowing(shown, closing)), qPrintable(shown + " is shown"));
            const QPointer<QWidget> dialog = button->window();
            if (!SettledClick::clickWhenSettled(button, "a dialog on top is closed"))
                return;
            QTRY_VERIFY2(!dialog || !dialog->isVisible(), qPrintable(closing + " closes " + shown));
        }
        QVERIFY(PostedWork::run());

        QCOMPARE(shownQuantity("600519"), 120);
        QCOMPARE(replies.madeTo("POST", kHeldPositionsPath), 0);
    }

    void aTableLeftOnTheHoldingFromBeforeATradeSaysSo_data()
    {
        QTest::addColumn<bool>("funds");
        QTest::addColumn<bool>("timedOut");
        QTest::newRow("stocks, the reload refused under an alert") << false << false;
        QTest::newRow("stocks, the reload past the client's time limit") << false << true;
        QTest::newRow("funds, the reload refused under an alert") << true << false;
        QTest::newRow("funds, the reload past the client's time limit") << true << true;
    }

    // Given a holdings tab on screen, when a row's trade is recorded and the reload of the holdings after it
    // fails while a reminder's alert is up (the server refuses it, or it takes longer than the client waits),
    // then the rows from before the trade stay and a line over them says so; its 重试 loads the holdings
    // after the trade, and the line goes.
    void aTableLeftOnTheHoldingFromBeforeATradeSaysSo()
    {
        QFETCH(bool, funds);
        QFETCH(bool, timedOut);
        const QString code = funds ? QStringLiteral("110011") : QStringLiteral("600519");
        QWidget *tab = nullptr;
        if (funds) {
            showTheHeldFund();
            tab = fundsTab();
            chooseFromRowMenu(tab, 0, QStringLiteral("减仓"));
            FundTradeContainer *trade = nullptr;
            QTRY_VERIFY2((trade = visibleOfKind<FundTradeContainer>()), "the row's redemption opens");
            QTRY_VERIFY2(trade->rules().nav().has_value(), "the NAV is in");
            QTest::keyClicks(trade->findChild<QLineEdit *>("fundSharesEdit"), "1000");
        } else {
            hold(kTradingStockAccount, "600519", "贵州茅台", 110);
            openOn(kTradingStockAccount);
            tab = holdingsTab();
            chooseFromRowMenu(tab, 0, QStringLiteral("买入"));
            QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the row's buy opens");
        }
        const qint64 before = shownHolding(funds, code);
        QVERIFY(before > 0);
        m_held.insert(kHeldPositionsPath);
        if (timedOut)
            JournalServerFixture::useTimeouts(std::chrono::seconds(1));
        else
            m_positionsFail = true;
        const ClientReplies asked;
        if (funds)
            confirmRedemption(visibleOfKind<FundTradeContainer>());
        else
            priceAndRecord("10", "impulseButton");
        const qint64 after = m_holdings.value(funds ? kTradingFundAccount : kTradingStockAccount).value(code).quantity;
        QVERIFY(after != before);
        // The answer held past the time limit never comes: the client may give up before the server sees it.
        if (timedOut)
            QTRY_VERIFY2(asked.madeTo("POST", kHeldPositionsPath) >= 1, "the holdings are asked for after the trade");
        else
            QTRY_VERIFY2(rig().server().heldCount() == 1, "the holdings are asked for after the trade");
        ReminderAlertDialog alerts;
        alerts.open(page(), QStringLiteral("复盘提醒"), {QStringLiteral("您今天还未复盘喔!")}, {});
        // The refusal is let go under the alert; the time limit runs out on its own.
        if (!timedOut)
            releaseTheHeld();

        QTRY_VERIFY2(staleLine(tab), "a line over the rows says they are from before the trade");
        closeTheAlert(QStringLiteral("复盘提醒"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shownHolding(funds, code), before);
        QCOMPARE(staleLineText(tab), QStringLiteral("持仓刷新失败，当前显示的是最近一次变更前的持仓"));

        m_held.clear();
        m_positionsFail = false;
        SharedHttpClient::resetClient(SharedHttpClient::defaultOptions());
        const ClientReplies replies;
        QVERIFY2(staleLineRetry(tab), "the line offers 重试");
        if (!SettledClick::clickWhenSettled(staleLineRetry(tab), "重试 of the line over the rows"))
            return;
        QTRY_VERIFY2(shownHolding(funds, code) == after, "重试 shows the holdings after the trade");
        QVERIFY2(!staleLine(tab), "the line goes with the holdings after the trade");
        QCOMPARE(replies.madeTo("POST", kHeldPositionsPath), 1);
    }

    void aFailedReloadOfTheNewestHoldingsSaysNothingMore_data()
    {
        QTest::addColumn<bool>("funds");
        QTest::newRow("stocks, the tab's timed reload") << false;
        QTest::newRow("funds, the reload after a subscription left unrecorded") << true;
    }

    // Given the holdings as they are on screen, when a reload with no change before it fails, then the rows
    // stay as they are and no line is shown over them: they are the newest holdings the journal gave.
    void aFailedReloadOfTheNewestHoldingsSaysNothingMore()
    {
        QFETCH(bool, funds);
        const QString code = funds ? QStringLiteral("110011") : QStringLiteral("600519");
        if (funds) {
            showTheHeldFund();
        } else {
            hold(kTradingStockAccount, "600519", "贵州茅台", 110);
            openOn(kTradingStockAccount);
            QTRY_VERIFY2(shownQuantity("600519") == 110, "the holdings are shown");
        }
        QWidget *tab = funds ? static_cast<QWidget *>(fundsTab()) : holdingsTab();
        const qint64 before = shownHolding(funds, code);
        m_positionsFail = true;
        QSignalSpy settled(&rig().dashboardBloc(), &DashboardBloc::positionsSettled);
        const ClientReplies replies;
        if (funds) {
            chooseFromRowMenu(tab, 0, QStringLiteral("加仓"));
            FundTradeContainer *trade = nullptr;
            QTRY_VERIFY2((trade = visibleOfKind<FundTradeContainer>()), "the row's subscription opens");
            if (!SettledClick::clickWhenSettled(trade->findChild<QPushButton *>("cancelButton"), "取消 is clicked"))
                return;
        } else {
            // Short only until the tab has asked once.
            holdingsTab()->setReloadInterval(std::chrono::milliseconds(1));
            QTRY_VERIFY2(replies.madeTo("POST", kHeldPositionsPath) >= 1, "the tab reloads the holdings");
            holdingsTab()->setReloadInterval(PositionPage::defaultReloadInterval);
        }
        QTRY_VERIFY2(replies.madeTo("POST", kHeldPositionsPath) >= 1
                         && replies.underWayTo("POST", kHeldPositionsPath) == 0 && !settled.isEmpty(),
                     "the reload fails");
        QVERIFY(PostedWork::run());

        QCOMPARE(shownHolding(funds, code), before);
        QVERIFY2(!staleLine(tab), "no line is shown over the newest holdings");
    }

    // Given a buy whose reload of the holdings has not answered yet and the stock's k-line chart opened over
    // the table meanwhile, when the reload fails, then the chart says its holding is from before the trade;
    // its 重试 shows the holding after it, and the line goes.
    void theChartSaysWhenItsHoldingIsFromBeforeATrade()
    {
        hold(kTradingStockAccount, "600519", "贵州茅台", 110);
        openOn(kTradingStockAccount);
        chooseFromRowMenu(holdingsTab(), 0, QStringLiteral("买入"));
        QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the row's buy opens");
        m_held.insert(kHeldPositionsPath);
        m_positionsFail = true;
        priceAndRecord("10", "impulseButton");
        QTRY_VERIFY2(rig().server().heldCount() == 1, "the holdings are asked for after the buy");
        clickTheHoldingsName(holdingsTab(), 0);
        StockChartDialog *chart = nullptr;
        QTRY_VERIFY2((chart = visibleOfKind<StockChartDialog>()), "the k-line chart opens");
        const auto heldShown = [chart] {
            return chart->findChild<QLabel *>(QStringLiteral("positionValue4"))->text();
        };
        QTRY_COMPARE(heldShown(), QStringLiteral("110股"));
        QVERIFY2(!staleLine(chart), "no line while the reload is on its way");

        releaseTheHeld();
        QTRY_VERIFY2(staleLine(chart), "a line under the holding says it is from before the trade");
        QCOMPARE(heldShown(), QStringLiteral("110股"));
        m_positionsFail = false;
        QVERIFY2(staleLineRetry(chart), "the line offers 重试");
        if (!SettledClick::clickWhenSettled(staleLineRetry(chart), "重试 of the line under the holding"))
            return;

        QTRY_COMPARE(heldShown(), QStringLiteral("120股"));
        QVERIFY2(!staleLine(chart), "the line goes with the holding after the trade");
        QTRY_COMPARE(shownQuantity("600519"), 120);
    }

    // Given a redemption whose reload of the holdings has not answered yet, when 同步减仓 is clicked, then it
    // waits for the reload and offers the holding after the redemption.
    void theRedemptionWaitsForTheHoldingsAfterATrade()
    {
        showTheHeldFund();
        FundTradeContainer *trade = nullptr;
        openRedemption("1000", "the redemption opens", trade);
        if (QTest::currentTestFailed())
            return;
        m_held.insert(kHeldPositionsPath);
        confirmRedemption(trade);
        const qint64 heldNow = m_holdings.value(kTradingFundAccount).value("110011").quantity;
        QVERIFY(heldNow < 5'000'000);
        QTRY_VERIFY2(rig().server().heldCount() >= 1, "the holdings are asked for after the redemption");
        clickAction(1);
        QVERIFY2(!visibleOfKind<FundTradeContainer>(), "同步减仓 offers nothing before the holdings come");
        verifyTheBarWaits(1);
        releaseTheHeld();

        QTRY_VERIFY2((trade = visibleOfKind<FundTradeContainer>()), "the next redemption opens once they come");
        QVERIFY(trade->rules().selectedPosition());
        QCOMPARE(trade->rules().selectedPosition()->holdQuantity, heldNow);
    }

    // Given a fund's row expanded to its trades, when the fund is redeemed through 同步减仓, then the row
    // shows its trades after the redemption.
    void theTradesUnderAFundRowFollowATrade()
    {
        showTheHeldFund();
        toggleFundRow(0);
        QTRY_VERIFY2(fundTradeCount() == QStringLiteral("1条"), "the fund's trade is shown under its row");
        FundTradeContainer *trade = nullptr;
        openRedemption("1000", "the redemption opens", trade);
        if (QTest::currentTestFailed())
            return;
        confirmRedemption(trade);
        QTRY_VERIFY2(fundTradeCount() == QStringLiteral("2条"), "the row shows the fund's trades after the redemption");
    }

    // Given a fund's row expanded while its trades are on their way, when the fund is redeemed before they
    // come, then the answer asked before the redemption is never shown: the row waits for the trades read
    // after it.
    void aFundRowNeverShowsTradesAskedBeforeATrade()
    {
        showTheHeldFund();
        m_held.insert(kFundTradesPath);
        const ClientReplies replies;
        toggleFundRow(0);
        QTRY_VERIFY2(rig().server().heldCount() == 1, "the fund's trades are asked for");
        FundTradeContainer *trade = nullptr;
        openRedemption("1000", "the redemption opens", trade);
        if (QTest::currentTestFailed())
            return;
        // The holdings reloaded after the redemption wait too: the row's state is the reads' alone.
        m_held.insert(kHeldPositionsPath);
        confirmRedemption(trade);

        QTRY_VERIFY2(replies.madeTo("GET", kFundTradesPath) == 2, "the trades are asked for again after the redemption");
        QTRY_VERIFY2(replies.underWayTo("GET", kFundTradesPath) == 1, "only the read asked after it is under way");
        QVERIFY(PostedWork::run());
        QVERIFY2(fundsTab()->tradeRows()->isLoading("110011"), "the row waits for the trades read after the redemption");
        QCOMPARE(fundTradeCount(), QString());
        for (const QWidget *failure : fundsTab()->findChildren<QWidget *>(QStringLiteral("errorView")))
            QVERIFY2(!failure->isVisible(), "no failure is shown for the read asked before it");
        // The holdings after the redemption say the fund changed: its expanded row reads its trades once more,
        // whichever answer comes first.
        releaseTheHoldingsOf(kTradingFundAccount, "110011", m_holdings.value(kTradingFundAccount).value("110011").quantity);
        QTRY_VERIFY2(replies.underWayTo("GET", kFundTradesPath) == 0 && fundTradeCount() == QStringLiteral("2条"),
                     "the row shows the fund's trades after the redemption");
        QVERIFY(PostedWork::run());
        QCOMPARE(fundTradeCount(), QStringLiteral("2条"));
    }

    // Given a fund redemption whose reload of the holdings comes while the closed funds' tab loads, then
    // the next redemption offers the holding as it is after the first.
    void aRedemptionOffersTheHoldingsAfterTheLastTrade()
    {
        showTheHeldFund();
        FundPositionPage *funds = fundsTab();
        FundTradeContainer *trade = nullptr;
        openRedemption("1000", "the redemption opens", trade);
        if (QTest::currentTestFailed())
            return;
        m_held = {kHeldPositionsPath};
        confirmRedemption(trade);
        const qint64 heldNow = m_holdings.value(kTradingFundAccount).value("110011").quantity;
        QVERIFY(heldNow < 5'000'000);
        QTRY_VERIFY2(rig().server().heldCount() == 1, "the holdings are asked for after the redemption");

        m_held.insert(kHeldClosedPath);
        showTab(kTradingFundClosedTab);
        QTRY_VERIFY2(rig().server().heldCount() == 2, "the closed funds are asked for");
        m_held.clear();
        rig().server().releaseFirstHeld();
        QTRY_VERIFY2(funds->shownPositions().value(0).holdQuantity == heldNow,
                     "the holdings after the redemption are shown");
        rig().server().releaseHeld();
        QTRY_VERIFY2(rig().dashboardBloc().latestState<ClosedPositionsLoaded>(kTradingFundAccount),
                     "the closed funds come");

        clickAction(1);
        QTRY_VERIFY2((trade = visibleOfKind<FundTradeContainer>()), "the next redemption opens");
        QVERIFY(trade->rules().selectedPosition());
        QCOMPARE(trade->rules().selectedPosition()->holdQuantity, heldNow);
    }

    // Given yesterday's review on screen, when today's is written and its reload comes while the closed
    // positions' tab loads, then 复盘日记 edits today's review instead of writing another.
    void theReviewButtonEditsTodaysReviewOfTheNewestList()
    {
        const QDate yesterday = Clock::now().date().addDays(-1);
        m_reviews = QJsonArray{reviewDiaryJson(202, kTradingStockAccount, DayKey::of(yesterday))};
        openOn(kTradingStockAccount);
        showTab(kTradingReviewTab);
        auto *reviews = qobject_cast<ReviewDiaryPage *>(tabView()->page(kTradingReviewTab));
        QTRY_VERIFY2(reviews->expansion().size() == 1, "yesterday's review is shown");
        clickAction(3);
        ReviewDiaryDialog *dialog = nullptr;
        QTRY_VERIFY2((dialog = visibleOfKind<ReviewDiaryDialog>()), "the review opens");
        QVERIFY(!dialog->editedId());
        dialog->descriptionBox()->setPlainText(QStringLiteral("今日平稳"));
        dialog->sentimentBox()->setCurrentIndex(1);
        emit dialog->sentimentBox()->activated(1);
        m_held = {kHeldDiariesPath};
        QTest::mouseClick(dialog->findChild<QPushButton *>("saveReviewButton"), Qt::LeftButton);
        QTRY_VERIFY2(!visibleOfKind<ReviewDiaryDialog>(), "the review is saved");
        QTRY_VERIFY2(rig().server().heldCount() == 1, "the reviews are asked for again");

        m_held.insert(kHeldClosedPath);
        showTab(kTradingClosedTab);
        QTRY_VERIFY2(rig().server().heldCount() == 2, "the closed positions are asked for");
        m_held.clear();
        rig().server().releaseFirstHeld();
        QTRY_VERIFY2(reviews->expansion().size() == 2, "today's review is shown");
        rig().server().releaseHeld();
        QTRY_VERIFY2(rig().dashboardBloc().latestState<ClosedPositionsLoaded>(kTradingStockAccount),
                     "the closed positions come");

        clickAction(3);
        QTRY_VERIFY2((dialog = visibleOfKind<ReviewDiaryDialog>()), "the review opens again");
        QCOMPARE(dialog->editedId(), std::optional<qint64>(88));
    }

    void theTradesUnderARowFollowATrade_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("before");
        QTest::newRow("a holding") << kTradingHoldingsTab << "600519" << 1;
        QTest::newRow("a closed position") << kTradingClosedTab << "600036" << 2;
    }

    // Given a row of the stock's trades, when a trade of the stock is recorded, then the row shows the
    // trades after it, collapsing and expanding reads nothing more, and its k-line chart gets them.
    void theTradesUnderARowFollowATrade()
    {
        QFETCH(int, tab);
        QFETCH(QString, code);
        QFETCH(int, before);
        hold(kTradingStockAccount, "600519", "贵州茅台", 100);
        appendTrade("600036", 1, 100);
        appendTrade("600036", 2, 100);
        m_closed = QJsonArray{closedStockOfTheJournal("600036", "招商银行")};
        openOn(kTradingStockAccount);
        showTab(tab);
        QWidget *rows = tabView()->page(tab);
        StockTabRows::toggle(rows, 0);
        QTRY_VERIFY2(StockTabRows::trades(rows, 0).size() == before, "the stock's trades are shown under its row");
        const auto readsOf = [this, &code] {
            qsizetype count = 0;
            for (const RecordedRequest &request : rig().server().requestsTo("POST", kStockTradesPath))
                count += request.queryValue("stockCode") == code ? 1 : 0;
            return count;
        };
        QCOMPARE(readsOf(), 1);

        recordTrade(1, code, "100");
        showTab(tab);

        QTRY_VERIFY2(StockTabRows::trades(rows, 0).size() == before + 1, "the row shows the trades after the trade");
        QCOMPARE(readsOf(), 2);
        StockTabRows::toggle(rows, 0);
        QVERIFY(!StockTabRows::detail(rows, 0));
        StockTabRows::toggle(rows, 0);
        QCOMPARE(StockTabRows::trades(rows, 0).size(), before + 1);
        const int nameColumn = tab == kTradingHoldingsTab ? int(PositionColumns::MarketValue) : 2;
        QRect name;
        QTRY_VERIFY2(!(name = StockTabRows::visibleCell(rows, 0, nameColumn)).isEmpty(), "the name is shown");
        QPoint at = name.center();
        if (auto *holdings = qobject_cast<PositionPage *>(rows))
            at = name.topLeft() + holdings->cellOf(0, PositionColumns::MarketValue)->firstLineRect().center();
        QTest::mouseClick(StockTabRows::view(rows)->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY2(visibleOfKind<StockChartDialog>(), "the k-line chart opens");
        QCOMPARE(visibleOfKind<StockChartDialog>()->arguments().stockCode, code);
        QVERIFY(visibleOfKind<StockChartDialog>()->arguments().trades);
        QCOMPARE(visibleOfKind<StockChartDialog>()->arguments().trades->size(), before + 1);
        QCOMPARE(readsOf(), 2);
    }

    // Given a buy whose reload of the holdings has not answered yet, when the stock's name is clicked at once,
    // then the k-line chart shows the holding the table shows, and the holding after the buy once the reload
    // lands, as the table does.
    void theChartsHoldingFollowsTheReloadAfterATrade()
    {
        buyDuringTheReload(540, "10");
        showTab(kTradingHoldingsTab);
        QCOMPARE(shownQuantity("600519"), 540);
        auto *holdings = holdingsTab();
        QRect name;
        QTRY_VERIFY2(!(name = StockTabRows::visibleCell(holdings, 0, PositionColumns::MarketValue)).isEmpty(),
                     "the name is shown");
        const QPoint at = name.topLeft() + holdings->cellOf(0, PositionColumns::MarketValue)->firstLineRect().center();
        QTest::mouseClick(StockTabRows::view(holdings)->viewport(), Qt::LeftButton, {}, at);
        StockChartDialog *chart = nullptr;
        QTRY_VERIFY2((chart = visibleOfKind<StockChartDialog>()), "the k-line chart opens");
        const auto heldShown = [chart] {
            return chart->findChild<QLabel *>(QStringLiteral("positionValue4"))->text();
        };
        QTRY_COMPARE(heldShown(), QStringLiteral("540股"));

        releaseTheHoldingsOf(kTradingStockAccount, "600519", 550);

        QTRY_COMPARE(heldShown(), QStringLiteral("550股"));
        QTRY_COMPARE(shownQuantity("600519"), 550);
    }

    void aWaitEndsOnceItsAccountOrTabIsLeft_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("leaving");
        QTest::newRow("卖出, the overview") << "卖出" << "overview";
        QTest::newRow("买入, another account") << "买入" << "account";
        QTest::newRow("同步减仓, another account") << "同步减仓" << "account";
        QTest::newRow("同步减仓, the overview") << "同步减仓" << "overview";
        QTest::newRow("a row's 卖出, another tab") << "row 卖出" << "tab";
        QTest::newRow("a row's 卖出, another account") << "row 卖出" << "account";
        QTest::newRow("a fund row's 减仓, another tab") << "row 减仓" << "tab";
        QTest::newRow("a fund row's 减仓, another account") << "row 减仓" << "account";
        QTest::newRow("a row's 买入, another account") << "row 买入" << "account";
        QTest::newRow("a row's 录入除权, another tab") << "row 录入除权" << "tab";
        QTest::newRow("卖出, another page") << "卖出" << "page";
        QTest::newRow("同步减仓, another page") << "同步减仓" << "page";
        QTest::newRow("a row's 卖出, another page") << "row 卖出" << "page";
        QTest::newRow("a fund row's 减仓, another page") << "row 减仓" << "page";
        QTest::newRow("卖出, the stock's k-line chart") << "卖出" << "name";
        QTest::newRow("a row's 卖出, the stock's k-line chart") << "row 卖出" << "name";
        QTest::newRow("a row's 录入除权, the stock's k-line chart") << "row 录入除权" << "name";
        QTest::newRow("同步减仓, the fund's detail page") << "同步减仓" << "name";
        QTest::newRow("a fund row's 减仓, the fund's detail page") << "row 减仓" << "name";
    }

    // Given a trade whose reload of the holdings has not answered yet and an opening waiting for that
    // reload, when the user leaves the account or the tab it was asked for, or opens a page over the tab
    // (the name of a row: the stock's k-line chart, the fund's detail page), then the wait ends at once, its
    // ring gone from the window and from the picture of it behind the page, and, once the holdings come,
    // nothing opens, over the page or after it closes.
    void aWaitEndsOnceItsAccountOrTabIsLeft()
    {
        QFETCH(QString, opener);
        QFETCH(QString, leaving);
        const bool fund = opener.contains(QStringLiteral("减仓"));
        const bool row = opener.startsWith(QStringLiteral("row"));
        const qint64 account = fund ? kTradingFundAccount : kTradingStockAccount;
        const QString code = fund ? QStringLiteral("110011") : QStringLiteral("600519");
        hold(kTradingStockAccount, "600519", "贵州茅台", 100);
        hold(kOtherStockAccount, "600519", "贵州茅台", 460);
        hold(kTradingFundAccount, "110011", "易方达蓝筹", 5'000'000);
        openOn(account);
        if (fund) {
            QTRY_VERIFY2(fundsTab() && fundsTab()->shownPositions().size() == 1, "the fund is listed");
            FundTradeContainer *trade = nullptr;
            openRedemption("1000", "the redemption opens", trade);
            if (QTest::currentTestFailed())
                return;
            m_held.insert(kHeldPositionsPath);
            confirmRedemption(trade);
        } else {
            QTRY_VERIFY2(shownQuantity("600519") == 100, "the holdings are shown");
            m_held.insert(kHeldPositionsPath);
            recordTrade(1, "600519", "100");
            if (row || leaving == QStringLiteral("name"))
                showTab(kTradingHoldingsTab);
        }
        QTRY_VERIFY2(rig().server().heldCount() >= 1, "the holdings are asked for after the trade");
        const qint64 heldNow = m_holdings.value(account).value(code).quantity;
        // The tab goes with the account it belongs to.
        const QPointer<QWidget> tab = tabView()->page(kTradingHoldingsTab);

        const int place = opener == QStringLiteral("买入") ? 0 : 1;
        const QString label = actionButton(place)->text();
        if (row) {
            chooseFromRowMenu(tab, 0, opener.mid(4));
            QVERIFY2(rowWaits(tab), "the tab turns its ring while the row's trade waits");
        } else {
            clickAction(place);
            verifyTheBarWaits(place);
        }
        QVERIFY2(!aTradeOpened(), "nothing opens before the holdings after the trade come");
        // Where the wait shows its ring: the clicked button, or the tab's line beside its count.
        QWidget *ringPlace = row ? tab->findChild<QWidget *>(QStringLiteral("rowTradeWaitRing"))->parentWidget()
                                 : actionButton(place);

        if (leaving == QStringLiteral("account")) {
            const qint64 other = fund ? kTradingStockAccount : kOtherStockAccount;
            QTest::mouseClick(rig().accountButton(other), Qt::LeftButton);
            QTRY_VERIFY2(page()->selectedAccountId() == other, "the other account is shown");
        } else if (leaving == QStringLiteral("overview")) {
            QTest::mouseClick(page()->findChild<QPushButton *>(QStringLiteral("overviewTab")), Qt::LeftButton);
            QTRY_VERIFY2(page()->isShowingOverview(), "the overview is shown");
        } else if (leaving == QStringLiteral("page")) {
            // Another page of the window shown in the main screen's place, as the window's stack does.
            page()->hide();
        } else if (leaving == QStringLiteral("name")) {
            clickTheHoldingsName(tab, 0);
        } else {
            showTab(kTradingRecordsTab);
        }
        QPointer<OverlayDialog> over;
        if (leaving == QStringLiteral("name")) {
            QTRY_VERIFY2((over = fund ? overlayHolding<MobileFundDetailPage>() : overlayHolding<StockChartDialog>()),
                         "the page opens over the tab");
            if (!row)
                verifyTheBarNoLongerWaits(place, label);
            if (QTest::currentTestFailed())
                return;
        }
        if (row && tab)
            QVERIFY2(!rowWaits(tab), "the row's wait ends as its tab is left");
        if (!row && leaving == QStringLiteral("account")) {
            for (int place = 0; place < 4; ++place)
                QVERIFY2(actionButton(place)->isEnabled(), "the bar's wait ends as its account is left");
        }

        if (!row && leaving == QStringLiteral("page")) {
            for (int place = 0; place < 4; ++place)
                QVERIFY2(actionButton(place)->isEnabled(), "the bar's wait ends as its page is left");
        }

        releaseTheHoldingsOf(account, code, heldNow);
        QVERIFY2(!aTradeOpened(), "nothing opens over the screen the user went to");
        if (over) {
            QVERIFY2(picturedBehind(over, ringPlace) == dimmedNow(ringPlace),
                     "the page's picture of the window behind it shows no ring");
            // A click beside the page's panel closes it.
            QTest::mouseClick(over, Qt::LeftButton, {}, QPoint(2, 2));
            QTRY_VERIFY2(!over || !over->isVisible(), "the page closes");
            QVERIFY(PostedWork::run());
            QVERIFY2(!aTradeOpened(), "nothing opens once the page over the tab is closed");
        }
        if (leaving == QStringLiteral("page")) {
            page()->show();
            QVERIFY(QTest::qWaitForWindowExposed(page()->window()));
            QVERIFY(PostedWork::run());
            QVERIFY2(!aTradeOpened(), "nothing opens when the user comes back to the main screen");
        }
    }

    // Given the same stock held in two accounts and a sale waiting for the first account's holdings after a
    // trade, when the user goes to the second account, then nothing opens there once the holdings come,
    // and a sale made on the second account's screen names it and records into it, capped at its holding.
    void aSaleMadeOnAnAccountsScreenRecordsIntoIt()
    {
        hold(kOtherStockAccount, "600519", "贵州茅台", 460);
        clickSellDuringTheReloadAfterABuy();
        verifyTheBarWaits(1);

        QTest::mouseClick(rig().accountButton(kOtherStockAccount), Qt::LeftButton);
        QTRY_VERIFY2(page()->selectedAccountId() == kOtherStockAccount, "the second account is shown");
        releaseTheHoldingsOf(kTradingStockAccount, "600519", 200);
        QVERIFY2(!aTradeOpened(), "the first account's sale does not open over the second's screen");

        clickAction(1);
        QTRY_VERIFY2(selector() && selector()->isVisible(), "the second account's selector opens");
        QCOMPARE(sellSelectorRows(selector()), QStringList{"贵州茅台 (600519) | 持仓: 460 股"});
        QCOMPARE(namedAccount(), QStringLiteral("乙账户"));
        chooseInSelector("600519");
        QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the sale opens");
        QCOMPARE(namedAccount(), QStringLiteral("乙账户"));
        QCOMPARE(tradeDialog()->findChild<QLineEdit *>("quantityEdit")->placeholderText(),
                 QStringLiteral("最多可卖出 460 股"));
        priceAndRecord("100", "confirmButton");

        const QList<RecordedRequest> trades = rig().server().requestsTo("POST", kRecordTradePath);
        QCOMPARE(trades.size(), 2);
        const QJsonObject sale = trades.last().jsonBody().toObject();
        QCOMPARE(sale.value("accountId").toInteger(), kOtherStockAccount);
        QCOMPARE(sale.value("tradeType").toInt(), 2);
        QCOMPARE(m_holdings.value(kOtherStockAccount).value("600519").quantity, 360);
        QCOMPARE(m_holdings.value(kTradingStockAccount).value("600519").quantity, 200);
    }

    void everyTradeDialogNamesItsAccount_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<qint64>("account");
        QTest::addColumn<QString>("name");
        QTest::newRow("买入") << "买入" << kTradingStockAccount << "甲账户";
        QTest::newRow("卖出's selector") << "卖出" << kTradingStockAccount << "甲账户";
        QTest::newRow("转入/转出") << "转入/转出" << kTradingStockAccount << "甲账户";
        QTest::newRow("同步加仓") << "同步加仓" << kTradingFundAccount << "基金账户";
        QTest::newRow("同步减仓") << "同步减仓" << kTradingFundAccount << "基金账户";
        QTest::newRow("a row's 买入") << "row 买入" << kTradingStockAccount << "甲账户";
        QTest::newRow("a row's 卖出") << "row 卖出" << kTradingStockAccount << "甲账户";
        QTest::newRow("a row's 录入除权") << "row 录入除权" << kTradingStockAccount << "甲账户";
        QTest::newRow("a fund row's 加仓") << "row 加仓" << kTradingFundAccount << "基金账户";
        QTest::newRow("a fund row's 减仓") << "row 减仓" << kTradingFundAccount << "基金账户";
    }

    // Every dialog that records names the account it records into.
    void everyTradeDialogNamesItsAccount()
    {
        QFETCH(QString, opener);
        QFETCH(qint64, account);
        QFETCH(QString, name);
        hold(kTradingStockAccount, "600519", "贵州茅台", 100);
        hold(kTradingFundAccount, "110011", "易方达蓝筹", 5'000'000);
        openOn(account);
        const bool fund = account == kTradingFundAccount;
        if (fund)
            QTRY_VERIFY2(fundsTab() && fundsTab()->shownPositions().size() == 1, "the fund is listed");
        else
            QTRY_VERIFY2(shownQuantity("600519") == 100, "the holdings are shown");

        if (opener.startsWith(QStringLiteral("row "))) {
            chooseFromRowMenu(tabView()->page(kTradingHoldingsTab), 0, opener.mid(4));
        } else {
            const QStringList labels = fund ? QStringList{"同步加仓", "同步减仓"}
                                            : QStringList{"买入", "卖出", "转入/转出"};
            clickAction(int(labels.indexOf(opener)));
        }
        const auto opened = [] {
            return selector() || tradeDialog() || visibleOfKind<FundTradeContainer>()
                || visibleOfKind<TransferInOutDialog>() || visibleOfKind<DividendEntryDialog>();
        };
        QTRY_VERIFY2(opened(), "the dialog opens");
        QCOMPARE(namedAccount(), name);
        if (selector()) {
            chooseInSelector("600519");
            QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the sale opens");
            QCOMPARE(namedAccount(), name);
        }
    }

    void theFundRowMenuOffersTheHoldingAfterATrade_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::newRow("加仓, then 减仓") << "加仓" << "1000";
        QTest::newRow("减仓, then 减仓") << "减仓" << "10000";
    }

    // Given a fund trade made through its row whose reload of the holdings has not answered yet, when the
    // row's 减仓 is chosen, then it waits for the reload, the tab turning its ring, and offers the holding
    // after the trade.
    void theFundRowMenuOffersTheHoldingAfterATrade()
    {
        QFETCH(QString, first);
        QFETCH(QString, typed);
        hold(kTradingFundAccount, "161725", "招商中证白酒指数", 30'000'000);
        openOn(kTradingFundAccount);
        QTRY_VERIFY2(fundsTab() && fundsTab()->shownPositions().size() == 1, "the fund is listed");
        FundPositionPage *funds = fundsTab();
        chooseFromRowMenu(funds, 0, first);
        FundTradeContainer *trade = nullptr;
        QTRY_VERIFY2((trade = visibleOfKind<FundTradeContainer>()), "the row's trade opens");
        QTRY_VERIFY2(trade->rules().nav().has_value(), "the NAV is in");
        const char *field = first == QStringLiteral("加仓") ? "fundAmountEdit" : "fundSharesEdit";
        QTest::keyClicks(trade->findChild<QLineEdit *>(field), typed);
        m_held.insert(kHeldPositionsPath);
        confirmRedemption(trade);
        const qint64 heldNow = m_holdings.value(kTradingFundAccount).value("161725").quantity;
        QVERIFY(heldNow != 30'000'000);
        QTRY_VERIFY2(rig().server().heldCount() >= 1, "the holdings are asked for after the trade");

        chooseFromRowMenu(funds, 0, QStringLiteral("减仓"));
        QVERIFY2(rowWaits(funds), "the tab turns its ring while 减仓 waits for the holdings");
        QVERIFY2(!visibleOfKind<FundTradeContainer>(), "减仓 offers nothing before the holdings after the trade");
        releaseTheHeld();

        QTRY_VERIFY2((trade = visibleOfKind<FundTradeContainer>()), "减仓 opens once the holdings come");
        QVERIFY(!rowWaits(funds));
        QVERIFY(trade->rules().selectedPosition());
        QCOMPARE(trade->rules().selectedPosition()->stockCode, QStringLiteral("161725"));
        QCOMPARE(trade->rules().selectedPosition()->holdQuantity, heldNow);
    }

    // Given a sale made through a stock's row whose reload of the holdings has not answered yet, when the
    // row's 卖出 is chosen again, then it waits for the reload and caps the sale at what is held now.
    void theStockRowMenuOffersTheHoldingAfterASale()
    {
        hold(kTradingStockAccount, "600519", "贵州茅台", 300);
        openOn(kTradingStockAccount);
        QTRY_VERIFY2(shownQuantity("600519") == 300, "the holdings are shown");
        PositionPage *holdings = holdingsTab();
        chooseFromRowMenu(holdings, 0, QStringLiteral("卖出"));
        QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "the row's sale opens");
        QCOMPARE(tradeDialog()->findChild<QLineEdit *>("quantityEdit")->placeholderText(),
                 QStringLiteral("最多可卖出 300 股"));
        m_held.insert(kHeldPositionsPath);
        priceAndRecord("100", "confirmButton");
        QTRY_VERIFY2(rig().server().heldCount() >= 1, "the holdings are asked for after the sale");

        chooseFromRowMenu(holdings, 0, QStringLiteral("卖出"));
        QVERIFY2(rowWaits(holdings), "the tab turns its ring while 卖出 waits for the holdings");
        QVERIFY2(!tradeDialog(), "卖出 offers nothing before the holdings after the sale");
        releaseTheHeld();

        QTRY_VERIFY2(tradeDialog() && tradeDialog()->isVisible(), "卖出 opens once the holdings come");
        QCOMPARE(tradeDialog()->findChild<QLineEdit *>("quantityEdit")->placeholderText(),
                 QStringLiteral("最多可卖出 200 股"));
    }

    // Given a redemption whose reload of the holdings fails, when the fund row's 减仓 is chosen, then it says
    // that the holdings did not load and opens nothing.
    void aTradeChangedInTheTradeRecordsIsReportedForItsAccount_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("heldAfter");
        QTest::addColumn<bool>("answeredLate");
        QTest::newRow("a buy edited") << "Edit" << qint64(400) << false;
        QTest::newRow("a buy deleted") << "Delete" << qint64(360) << false;
        QTest::newRow("a buy deleted, answered once the user went back") << "Delete" << qint64(360) << true;
    }

    // Given the second account's holdings loaded while the first is shown, when 交易记录, its own picker on
    // the second account, edits or deletes one of its buys, then, back on the main screen, 卖出 on the second
    // account offers the holding after the change: the change was reported for that account, also when its
    // answer came after the user went back.
    void aTradeChangedInTheTradeRecordsIsReportedForItsAccount()
    {
        QFETCH(QString, change);
        QFETCH(qint64, heldAfter);
        QFETCH(bool, answeredLate);
        hold(kTradingStockAccount, "600519", "贵州茅台", 100);
        serveTheTradeRecordsOf(kOtherStockAccount, {{901, 360}, {902, 100}});
        openOn(kTradingStockAccount);
        QTest::mouseClick(rig().accountButton(kOtherStockAccount), Qt::LeftButton);
        QTRY_VERIFY2(shownQuantity("600519") == 460, "the second account's holdings are shown");
        QTest::mouseClick(rig().accountButton(kTradingStockAccount), Qt::LeftButton);
        QTRY_VERIFY2(shownQuantity("600519") == 100, "the first account is shown again");

        routeTheJournalPages();
        QTest::mouseClick(page()->findChild<QPushButton *>(QStringLiteral("tradeRecordsButton")), Qt::LeftButton);
        TradeRecordPage *records = nullptr;
        QTRY_VERIFY2((records = visibleOfKind<TradeRecordPage>()), "交易记录 opens");
        pickInTheTradeRecords(records, kOtherStockAccount);
        QPushButton *changing = nullptr;
        QTRY_VERIFY2((changing = shownButton(records, QStringLiteral("trade-902-") + change)),
                     "the second account's trades are listed");
        QTest::mouseClick(changing, Qt::LeftButton);
        if (change == QStringLiteral("Edit")) {
            TradeEditPage *form = nullptr;
            QTRY_VERIFY2((form = visibleOfKind<TradeEditPage>()), "the trade's form opens");
            QLineEdit *quantity = form->findChild<TradeFormField *>(QStringLiteral("quantityField"))->lineEdit();
            quantity->setFocus();
            quantity->selectAll();
            QTest::keyClicks(quantity, QStringLiteral("40"));
            QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("saveTradeButton")), Qt::LeftButton);
            QTRY_VERIFY2(OpenDialogs::button(QStringLiteral("返回列表")), "the form says the trade is saved");
            QTest::mouseClick(OpenDialogs::button(QStringLiteral("返回列表")), Qt::LeftButton);
        } else {
            if (answeredLate)
                m_held.insert(kDeleteRecordPath);
            QTRY_VERIFY2(OpenDialogs::button(QStringLiteral("删除")), "the delete is to be confirmed");
            QTest::mouseClick(OpenDialogs::button(QStringLiteral("删除")), Qt::LeftButton);
        }
        QTRY_VERIFY2(m_holdings.value(kOtherStockAccount).value("600519").quantity == heldAfter,
                     "the server took the change");
        QTRY_VERIFY2(records->isVisible() && !visibleOfKind<TradeEditPage>(), "the trade records are shown again");
        const qsizetype listsRead = rig().server().requestsTo("GET", DashboardPageRig::api("/account/list")).size();
        QTest::mouseClick(records->findChild<QWidget *>(QStringLiteral("appBarBack")), Qt::LeftButton);
        QTRY_VERIFY2(page()->isVisible(), "the main screen is shown again");
        QTRY_VERIFY2(rig().server().requestsTo("GET", DashboardPageRig::api("/account/list")).size() > listsRead,
                      "the main screen reads the accounts again on its return");
        if (answeredLate) {
            const QSignalSpy reported(&rig().dashboardBloc(), &DashboardBloc::tradesChanged);
            QCOMPARE(rig().server().heldCount(), 1);
            releaseTheHeld();
            const auto reportedFor = [&reported](qint64 accountId) {
                for (const QList<QVariant> &report : reported) {
                    if (report.constFirst().toLongLong() == accountId)
                        return true;
                }
                return false;
            };
            QTRY_VERIFY2(reportedFor(kOtherStockAccount), "the delete is reported once its answer comes");
        }

        // The second account's holdings now wait, whoever asks for them.
        m_held.insert(kHeldPositionsPath);
        QPushButton *second = nullptr;
        QTRY_VERIFY2((second = rig().accountButton(kOtherStockAccount)) && second->isVisible(),
                     "the accounts are listed again");
        QTest::mouseClick(second, Qt::LeftButton);
        QTRY_VERIFY2(page()->selectedAccountId() == kOtherStockAccount, "the second account is shown");
        clickAction(1);
        QTRY_VERIFY2(rig().server().heldCount() >= 1 || selector(), "the sale asks for the holdings or offers them");
        releaseTheHeld();
        QTRY_VERIFY2(selector() && selector()->isVisible(), "the sell's selector opens");
        QCOMPARE(sellSelectorRows(selector()),
                 QStringList{QStringLiteral("贵州茅台 (600519) | 持仓: %1 股").arg(heldAfter)});
    }

    // Given the sale's stock selector open while an account list the main screen asked for is on its way,
    // when that list comes without the account (disabled elsewhere) and the main screen shows another, then
    // the stock chosen afterwards opens no sale: it belonged to the account left.
    void aStockChosenAfterItsAccountWasLeftOpensNoSale()
    {
        hold(kTradingStockAccount, "600519", "贵州茅台", 100);
        hold(kOtherStockAccount, "600519", "贵州茅台", 460);
        openOn(kTradingStockAccount);
        QTRY_VERIFY2(shownQuantity("600519") == 100, "the holdings are shown");
        const QString listPath = DashboardPageRig::api("/account/list");
        const auto listsWait = std::make_shared<bool>(false);
        rig().server().setHandler("GET", listPath, [this, listsWait](const RecordedRequest &) {
            const FakeReply list = FakeReply::envelope(rig().accounts);
            return *listsWait ? FakeReply(list).heldBack() : list;
        });
        routeTheJournalPages();
        QTest::mouseClick(page()->findChild<QPushButton *>(QStringLiteral("tradeRecordsButton")), Qt::LeftButton);
        TradeRecordPage *records = nullptr;
        QTRY_VERIFY2((records = visibleOfKind<TradeRecordPage>()), "交易记录 opens");
        // 交易记录 reads the accounts itself as it opens: its read is answered before the lists wait, so that
        // the one held is the main screen's, whenever the two would reach the server.
        QTRY_VERIFY2(records->filters()->accountList()->findData(kOtherStockAccount) >= 0,
                     "交易记录 lists the accounts it read");
        // Meanwhile the first account is disabled elsewhere; the list read on the way back waits.
        QJsonObject disabled = DashboardPageRig::account(kTradingStockAccount, "甲账户");
        disabled.insert("status", 0);
        rig().accounts = QJsonArray{disabled, DashboardPageRig::account(kTradingFundAccount, "基金账户", 6),
                                    DashboardPageRig::account(kOtherStockAccount, "乙账户")};
        *listsWait = true;
        QTest::mouseClick(records->findChild<QWidget *>(QStringLiteral("appBarBack")), Qt::LeftButton);
        QTRY_VERIFY2(rig().server().heldCount() == 1, "the main screen reads the accounts again on its return");

        clickAction(1);
        QTRY_VERIFY2(selector() && selector()->isVisible(), "the sell's selector opens");
        QCOMPARE(namedAccount(), QStringLiteral("甲账户"));
        *listsWait = false;
        rig().server().releaseHeld();
        QTRY_VERIFY2(page()->selectedAccountId() && page()->selectedAccountId() != kTradingStockAccount,
                     "the main screen shows another account");
        QVERIFY2(selector() && selector()->isVisible(), "the selector stays until the user closes it");

        chooseInSelector("600519");
        QTRY_VERIFY2(!selector(), "the selector closes with the choice");
        QVERIFY(PostedWork::run());
        QVERIFY2(!tradeDialog(), "no sale opens for the account left");
    }

    void aRowRedemptionWithoutItsHoldingsSaysSo()
    {
        showTheHeldFund();
        FundTradeContainer *trade = nullptr;
        openRedemption("1000", "the redemption opens", trade);
        if (QTest::currentTestFailed())
            return;
        m_positionsFail = true;
        const qsizetype askedBefore = rig().server().requestsTo("POST", kHeldPositionsPath).size();
        confirmRedemption(trade);
        // The bar reports the redemption once its dialog has closed, a turn of the event loop later: until the
        // reload it asks for, the holdings from before count as current.
        QTRY_VERIFY2(rig().server().requestsTo("POST", kHeldPositionsPath).size() > askedBefore
                         && rig().server().answeredTo("POST", kHeldPositionsPath).size()
                             == rig().server().requestsTo("POST", kHeldPositionsPath).size(),
                     "the reload after the redemption is refused");

        chooseFromRowMenu(fundsTab(), 0, QStringLiteral("减仓"));

        QTRY_COMPARE(ErrorDialogProbe::message(), QStringLiteral("提示：持仓加载失败，请重试"));
        QVERIFY2(!visibleOfKind<FundTradeContainer>(), "no redemption of nothing held opens");
        QVERIFY(!rowWaits(fundsTab()));
        ErrorDialogProbe::close();
    }
};

VORNIC_TEST_MAIN(HoldingsAfterTradesTest)
#include "tst_holdings_after_trades.moc"
