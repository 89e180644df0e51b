/*
 * Drives the dashboard against a fake journal server, opens the fund trade dialog from a holding's
 * row menu or from the action bar, and checks the fee both as shown and as posted. Each data row
 * gets its own rig: init prepares the replies, the test opens the screen, and cleanup stops the
 * server before dropping the rig. The test replaces the account list reply only after the first
 * list has been taken in, since the account must be selected before a reload can fail. From the
 * opened dialog on, all rows share one path: find the fund if none is set, wait for the NAV, type,
 * compare the labels, confirm and inspect the request.
 */
#include "tst_dashboard_page_rig.h"

#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_page.h"
#include "features/dashboard/presentation/pages/account_tab_view.h"
#include "features/fund/presentation/fund_trade_container.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "support/open_dialogs.h"
#include "support/test_main.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

namespace {

constexpr qint64 kClassCAccount = 6;
// Kept as a 64-bit value because 100 days come to 8,640,000,000 ms, more than a 32-bit int can
// hold.
constexpr qint64 kDayMsecs = 86'400'000;
const QString kNavPath = DashboardPageRig::api("/stock/base/fund/nav");
const QString kTradePath = DashboardPageRig::api("/stock/trade/buyOrSell");

// A class C fund account ("C类 免申购费") that keeps a subscription rate for its class A funds and
// redemption tiers of its own: 0.1 % from 8 to 730 days, where the dialog's defaults would take 0.5 %.
QJsonObject classCAccount()
{
    QJsonObject account = DashboardPageRig::account(kClassCAccount, "C类基金", 6);
    account.insert("fundFeeMode", 3);
    // Not zero, so a subscription that ignored the fee mode would show: 10,000 yuan at 0.15 % is
    // 15 yuan, where the rows below expect 0.
    account.insert("fundSubscribeRate", 0.15);
    // The tiers travel as JSON text inside a string field, not as a nested array. A holding of 100
    // days is past the 7-day tier and falls in the one up to 730 days, hence 0.1 %.
    account.insert("fundRedeemRules",
                   R"([{"days":7,"rate":1.5},{"days":730,"rate":0.1},{"days":999999,"rate":0.0}])");
    return account;
}

// One fund held for 100 days.
QJsonArray oneFund(qint64 nowMsecs)
{
    // The market value agrees with the other fields: 5,000,000 × 1.25 = 6,250,000. The purchase
    // time is counted back from the given now, so the holding is 100 days old whenever the test
    // runs.
    return QJsonArray{QJsonObject{{"id", 61},
                                  {"accountId", kClassCAccount},
                                  {"stockCode", "000001"},
                                  {"stockName", "华夏成长C"},
                                  {"firstBuyTime", nowMsecs - 100 * kDayMsecs},
                                  {"holdQuantity", 5000000},
                                  {"currentPrice", 1.25},
                                  {"currentMarketValue", 6250000}}};
}

} // namespace

// Every way the main screen has to open the fund trade dialog records the fees of the account's own
// settings: a class C account pays no subscription fee, and a redemption takes the account's tiers.
class FundTradeFeesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DashboardPageRig> m_rig;

    // Valid only between init and cleanup, as the rig is created and destroyed around each data
    // row.
    DashboardPageRig &rig() { return *m_rig; }
    DashboardPage *page() { return m_rig->page; }

    // Right-clicks the holding's row on the holdings tab and chooses the menu entry.
    void chooseFromHoldingMenu(const QString &entry)
    {
        QWidget *holdings = page()->findChild<AccountTabView *>()->page(0);
        QVERIFY(qobject_cast<FundPositionPage *>(holdings));
        auto *view = holdings->findChild<FluentTableView *>();
        // The rows come with the server's answer, so the cell's rectangle can be taken only once
        // the model has one.
        QTRY_VERIFY(view->model()->rowCount() > 0);
        const QPoint at = view->visualRect(view->model()->index(0, FundPositionColumns::Week)).center();
        // The event carries the point twice, in viewport and in global coordinates; both must name
        // the same spot for the right row to be hit and the menu placed there.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QMenu *menu = nullptr;
        // The lookup is inside the condition so that it is repeated on each poll until the menu
        // exists and is visible.
        QTRY_VERIFY((menu = holdings->findChild<QMenu *>("fundPositionMenu")) && menu->isVisible());
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                action->trigger();
                // Triggering an action from code does not dismiss the popup as a real click would,
                // so it is closed here.
                menu->close();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no entry %1").arg(entry)));
    }

    static QString label(const QWidget *within, const char *name)
    {
        const auto *found = within->findChild<QLabel *>(QLatin1String(name));
        // A label that is not found yields a text naming it, so the comparison fails with a
        // readable message instead of dereferencing null.
        return found ? found->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<DashboardPageRig>();
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
        rig().accounts = QJsonArray{classCAccount()};
        FakeJournalServer &server = rig().server();
        server.setReply("POST", DashboardPageRig::api("/dashboard/positions"),
                        FakeReply::envelope(oneFund(Clock::nowMsecs())));
        // The NAV is in thousandths: 1250 stands for 1.25 yuan a share, the same scale in which
        // totalFee is expected.
        server.setReply(
            "GET", kNavPath,
            FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 1250}, {"date", 20300107}}));
        server.setReply("POST", kTradePath, FakeReply::envelope(true));
        server.setReply("GET", DashboardPageRig::api("/stock/base/fund/search"),
                        FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1},
                                                                   {"stockCode", "000001"},
                                                                   {"stockName", "华夏成长C"},
                                                                   {"stockNameCn", ""},
                                                                   {"stockSymbol", "000001"},
                                                                   {"marketType", 6}}}));
    }

    void cleanup()
    {
        rig().stop();
        m_rig.reset();
    }

    void everyOpenerAppliesTheAccountsFees_data()
    {
        QTest::addColumn<bool>("reloadFails");
        QTest::addColumn<QString>("menuEntry");
        // The place of the bar's button, or -1 for the row menu cases, which never read it.
        QTest::addColumn<int>("actionButton");
        QTest::addColumn<int>("tradeType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rateShown");
        QTest::addColumn<QString>("feeShown");
        QTest::addColumn<qint64>("totalFee");
        const QString tier = QStringLiteral("持有 100 天 · 0.1000%");
        // 10,000 yuan at no fee; the dialog's default rate would take 15 yuan.
        QTest::newRow("row menu 加仓") << false << "加仓" << -1 << 1 << "10000" << "0.00%" << "¥0.00" << qint64(0);
        // 1,000 shares at 1.25 under the account's 0.1 % tier; the default 0.5 % would take 6.25 yuan.
        QTest::newRow("row menu 减仓") << false << "减仓" << -1 << 2 << "1000" << tier << "¥1.2500" << qint64(1250);
        QTest::newRow("bar 同步加仓") << false << QString() << 0 << 1 << "10000" << "0.00%" << "¥0.00" << qint64(0);
        QTest::newRow("bar 同步减仓") << false << QString() << 1 << 2 << "1000" << tier << "¥1.2500" << qint64(1250);
        // A reload of the account list that fails leaves the main screen the accounts it had.
        QTest::newRow("row menu 加仓, reload failed")
            << true << "加仓" << -1 << 1 << "10000" << "0.00%" << "¥0.00" << qint64(0);
        QTest::newRow("bar 同步加仓, reload failed")
            << true << QString() << 0 << 1 << "10000" << "0.00%" << "¥0.00" << qint64(0);
    }

    void everyOpenerAppliesTheAccountsFees()
    {
        QFETCH(bool, reloadFails);
        QFETCH(QString, menuEntry);
        QFETCH(int, actionButton);
        QFETCH(int, tradeType);
        QFETCH(QString, typed);
        QFETCH(QString, rateShown);
        QFETCH(QString, feeShown);
        QFETCH(qint64, totalFee);
        rig().open();
        QTRY_COMPARE(page()->selectedAccountId(), std::optional<qint64>(kClassCAccount));
        if (reloadFails) {
            // Set only now, after the first list was loaded and the account selected; set earlier,
            // there would be no accounts for the screen to keep.
            rig().server().setReply("GET", DashboardPageRig::api("/account/list"),
                                    FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
            rig().accountBloc().add(AccountGetListEvent{1, std::nullopt});
            QTRY_VERIFY(std::holds_alternative<AccountFailure>(rig().accountBloc().state()));
        }

        if (menuEntry.isEmpty()) {
            // The bar's redemption offers the holdings the tab has loaded.
            QTRY_VERIFY(rig().dashboardBloc().latestState<PositionsLoaded>(kClassCAccount).has_value());
            QTest::mouseClick(
                page()->findChild<QPushButton *>(QStringLiteral("actionButton%1").arg(actionButton)),
                Qt::LeftButton);
        } else {
            chooseFromHoldingMenu(menuEntry);
        }
        FundTradeContainer *trade = nullptr;
        QTRY_VERIFY((trade = OpenDialogs::find<FundTradeContainer>()));
        QCOMPARE(trade->rules().tradeType(), tradeType);
        // Openers that already know the fund skip the search; typing there is needed only while
        // the dialog has no code.
        if (trade->rules().fundCode().isEmpty()) {
            // The bar's subscription starts with the search.
            QTest::keyClicks(trade->findChild<QLineEdit *>("fundSearchEdit"), "000001");
            auto *hits = trade->findChild<QListWidget *>("fundHitList");
            QTRY_COMPARE(hits->count(), 1);
            // Item views take mouse events on their viewport, so the click goes there, at the
            // centre of the only hit.
            QTest::mouseClick(hits->viewport(), Qt::LeftButton, {},
                              hits->visualItemRect(hits->item(0)).center());
        }
        // A redemption's fee needs the NAV: 1,000 shares × 1.25 = 1,250 yuan, and 0.1 % of that is
        // 1.25 yuan, posted as 1250.
        QTRY_VERIFY(trade->rules().nav().has_value());
        const bool buy = tradeType == 1;
        QTest::keyClicks(trade->findChild<QLineEdit *>(buy ? "fundAmountEdit" : "fundSharesEdit"), typed);

        QCOMPARE(label(trade, buy ? "buyRateText" : "redeemHolding"), rateShown);
        QCOMPARE(label(trade, "summaryValue2"), feeShown);
        QTest::mouseClick(trade->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);

        QTRY_COMPARE(rig().server().requestsTo("POST", kTradePath).size(), 1);
        const QJsonObject sent = rig().server().requestsTo("POST", kTradePath).first().jsonBody().toObject();
        QCOMPARE(sent.value("accountId").toInteger(), kClassCAccount);
        QCOMPARE(sent.value("tradeType").toInt(), tradeType);
        // The default of -1 keeps a missing totalFee apart from a real 0; without it, the
        // subscription rows would pass even if no fee were sent.
        QCOMPARE(sent.value("totalFee").toInteger(-1), totalFee);
    }
};

// The moc include after this line is required because the Q_OBJECT class is defined in a source
// file, not in a header.
VORNIC_TEST_MAIN(FundTradeFeesTest)
#include "tst_fund_trade_fees.moc"
