/*
 * Drives a dashboard's row of four action buttons against a local fake journal server and checks
 * what opens, what is requested and what is signalled. A typical test registers replies, fills the
 * shared account facts, clicks a button by its place, and then reads the outcome from the dialogs
 * in the widget tree, the server's recorded requests and the signals of the bar and the bloc.
 * Replies must be registered before the click or bloc event that asks for them. Answers arrive
 * through the event loop, so results that depend on them are polled with the QTRY macros, while
 * plain checks cover what must already hold at that moment.
 */
#include "app_simple/widgets/buy_sell_dialog.h"
#include "app_simple/widgets/transfer_in_out_dialog.h"
#include "shared/bloc/bloc_registry.h"
#include "core/utils/clock.h"
#include "data/repositories/dashboard_repository_impl.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/review/review_diary_dialog.h"
#include "features/dashboard/presentation/actions/dashboard_action_bar.h"
#include "features/dashboard/presentation/actions/sell_position_selector.h"
#include "features/dashboard/review_diary_json.h"
#include "features/dashboard/sell_selector_rows.h"
#include "features/dashboard/presentation/common/search_box.h"
#include "features/fund/presentation/fund_trade_container.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/placeholder_page.h"
#include "support/error_dialog_probe.h"
#include "support/journal_server_fixture.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Where a test both registers a reply and counts the requests for it, it uses the same constant
// for both, so the two cannot drift apart.
const QString kBarPositionsPath = JournalServerFixture::api("/dashboard/positions");
const QString kBarClosedPath = JournalServerFixture::api("/dashboard/closedPositions");
const QString kBarDiariesPath = JournalServerFixture::api("/dashboard/reviewDiaries");
const QString transferPath = JournalServerFixture::api("/stock/fund/transferInOut");
const QString fundNavPath = JournalServerFixture::api("/stock/base/fund/nav");
const QString tradePath = JournalServerFixture::api("/stock/trade/buyOrSell");

// Builds one holding as the positions endpoint returns it. Buy time and price are the same for all
// holdings, so tests tell them apart by code, name and quantity.
QJsonObject positionJson(qint64 accountId, const QString &code, const QString &name, qint64 quantity)
{
    // The id joins the account with the last two digits of the code: account 12 with 600519 gives
    // 12 * 100 + 19 = 1219. Two codes of one account that end in the same two digits share an id.
    return QJsonObject{{"id", accountId * 100 + code.right(2).toInt()},
                       {"stockCode", code},
                       {"stockName", name},
                       {"accountId", accountId},
                       {"firstBuyTime", qint64(1700000000000)},
                       {"holdQuantity", quantity},
                       {"currentPrice", 10000}};
}

// Each account holds a stock of its own: account 12 two of them, any other account one named after it.
FakeReply barPositionsOfAccount(const RecordedRequest &request)
{
    // The account comes from the query, not from the body. Text that is no number converts to 0
    // and gets the one-stock answer below.
    const qint64 accountId = request.queryValue("accountId").toLongLong();
    if (accountId == 12)
        return FakeReply::envelope(QJsonArray{positionJson(12, "600519", "贵州茅台", 100),
                                              positionJson(12, "000001", "平安银行", 2500)});
    return FakeReply::envelope(QJsonArray{positionJson(accountId, "300750", "宁德时代", 7)});
}

// A click on a row of the list, brought into view first as a user scrolls to it.
void clickRow(const SellPositionSelector *selector, int row)
{
    QListView *list = selector->list();
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself. The rectangle is read after the scroll because scrolling moves it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

} // namespace

// Qt Test runs each private slot as a test, once for every row of the slot with the same name plus
// _data, with init() before and cleanup() after each run. The helpers in the plain private section
// are not run as tests. One object serves all the tests, so any member a test changes has to be
// reset in init() or cleanup().
class TestDashboardActionBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonsPerAccountType_data();
    void buttonsPerAccountType();
    void messagesWithoutASelectedAccount_data();
    void messagesWithoutASelectedAccount();
    void sellLoadsPositionsOnceAndWaitsForThem();
    void theLastOfManyHoldingsIsFoundAndSold_data();
    void theLastOfManyHoldingsIsFoundAndSold();
    void aWaitingButtonShowsItAndOpensOneDialog_data();
    void aWaitingButtonShowsItAndOpensOneDialog();
    void sellOfAnAccountWithoutPositions_data();
    void sellOfAnAccountWithoutPositions();
    void aRedemptionWithoutItsHoldingsOpensNothing_data();
    void aRedemptionWithoutItsHoldingsOpensNothing();
    void sellUsesKnownPositionsOfTheSelectedAccountOnly();
    void savedSellShowsAdjustmentsAndReloads();
    void buyReloadsOnlyAfterASave_data();
    void buyReloadsOnlyAfterASave();
    void buyFetchesTheSelectedAccountsPositionsFirst();
    void savedTransferShowsCashRecordsAndReloads();
    void closedTransferReloadsNothing();
    void fundTradeReloadsAfterASave_data();
    void fundTradeReloadsAfterASave();
    void investmentPlansRefreshTheOpenTab();
    void todaysReviewLookUp_data();
    void todaysReviewLookUp();
    void savedReviewShowsTheReviewTab_data();
    void savedReviewShowsTheReviewTab();

private:
    void selectAccount(qint64 id, bool isFund = false);
    // Places count from 0 to 3. A stock account has buy, sell, transfer and review there; a fund
    // account has its three sync actions at 0 to 2 and the review at 3 as well.
    QPushButton *button(int place) const;
    // Null when the button has no ring, which is how the tests see that the wait is over.
    QWidget *waitRing(int place) const { return button(place)->findChild<QWidget *>("openerWaitRing"); }
    // The mouse event is handled before this returns, so anything the button does at once can be
    // checked on the next line without polling.
    void click(int place) const { QTest::mouseClick(button(place), Qt::LeftButton); }
    DashboardBloc &bloc() const { return BlocRegistry::of(m_bar).get<DashboardBloc>(); }
    void loadPositionsOf(qint64 accountId);
    qsizetype requests(const QString &path, qint64 accountId) const;
    // These finders search anew on each call and return null when there is no such child. A dialog
    // therefore counts as closed only when it has left the widget tree, not when it is merely
    // hidden.
    SellPositionSelector *selector() const { return m_window->findChild<SellPositionSelector *>(); }
    // Searched below the bar, while the selector and the fund dialog are searched below the whole
    // window.
    BuySellDialog *tradeDialog() const { return m_bar->findChild<BuySellDialog *>(); }
    FundTradeContainer *fundTradeDialog() const { return m_window->findChild<FundTradeContainer *>(); }
    PlaceholderPage *placeholder(const QString &name) const
    {
        return m_window->findChild<PlaceholderPage *>(name);
    }

    JournalServerFixture m_fixture;
    QWidget *m_window = nullptr;
    // A child of m_window and deleted with it, so it is valid only between init() and cleanup().
    DashboardActionBar *m_bar = nullptr;
    // The bar reads this through the callback it gets in init(), so a change here needs no call to
    // the bar, except for the fund flag, which selectAccount() also passes to setFundAccount().
    DashboardAccountFacts m_facts;
};

// The server is up and has its default replies before the window exists, so nothing the widgets
// ask can come too early. A test that needs another answer replaces the default before its click.
void TestDashboardActionBar::init()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
    m_fixture.server->setHandler("POST", kBarPositionsPath, &barPositionsOfAccount);
    m_fixture.server->setReply("POST", kBarClosedPath, FakeReply::envelope(QJsonArray{}));
    m_fixture.server->setReply("POST", transferPath, FakeReply::envelope(true));
    // Puts back the facts of no selected account, which the tests for the missing-account messages
    // rely on.
    m_facts = DashboardAccountFacts{};
    m_window = new QWidget;
    m_window->resize(1100, 800);
    // Parented to the window and filled before the bar is made, because bloc() looks the registry
    // up starting from the bar.
    auto *registry = new BlocRegistry(m_window);
    registry->provide<DashboardBloc>(
        [] { return new DashboardBloc(std::make_shared<DashboardRepositoryImpl>()); });
    // The callback returns the facts as they are when it is called, so an account selected after
    // the bar was built is still seen.
    m_bar = new DashboardActionBar([this] { return m_facts; }, m_window);
    m_bar->setGeometry(0, 740, 1100, 60);
    m_window->show();
    // Tests click real coordinates and check isVisible(), and both need a window that is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// The window goes before the server stops, so its widgets never outlive the server they talk to.
// The clock is reset here because a fixed time set by one test would otherwise hold for the next.
void TestDashboardActionBar::cleanup()
{
    ErrorDialogProbe::close();
    delete m_window;
    m_window = nullptr;
    Clock::reset();
    m_fixture.stop();
}

// Stands in for the selection of an account: it fills the facts and switches the button set, but
// loads nothing. The available cash of 5000 is the limit that the transfer test runs into.
void TestDashboardActionBar::selectAccount(qint64 id, bool isFund)
{
    m_facts.accountId = id;
    m_facts.accountName = QStringLiteral("账户%1").arg(id);
    m_facts.accountType = isFund ? 6 : 4;
    m_facts.isFund = isFund;
    m_facts.currencySymbol = QStringLiteral("HK$");
    m_facts.availableCash = 5000;
    m_bar->setFundAccount(isFund);
}

QPushButton *TestDashboardActionBar::button(int place) const
{
    return m_bar->findChild<QPushButton *>(QStringLiteral("actionButton%1").arg(place));
}

// Loads through the bloc and returns once the state for this account is there. The request counts
// in requests(), so a test that calls this starts from 1 and not from 0. On a timeout the macro
// leaves only this helper; the failure is recorded, but the calling test goes on.
void TestDashboardActionBar::loadPositionsOf(qint64 accountId)
{
    bloc().add(FetchPositions{accountId});
    QTRY_VERIFY(bloc().latestState<PositionsLoaded>(accountId).has_value());
}

// Counts only the requests whose query names this account, so loads for other accounts on the same
// path do not disturb the figure.
qsizetype TestDashboardActionBar::requests(const QString &path, qint64 accountId) const
{
    qsizetype count = 0;
    for (const RecordedRequest &request : m_fixture.server->requestsTo("POST", path))
        count += request.queryValue("accountId").toLongLong() == accountId ? 1 : 0;
    return count;
}

void TestDashboardActionBar::buttonsPerAccountType_data()
{
    QTest::addColumn<bool>("isFund");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("stock account") << false << QStringList{"买入", "卖出", "转入/转出", "复盘日记"};
    QTest::newRow("fund account") << true << QStringList{"同步加仓", "同步减仓", "同步定投", "复盘日记"};
}

void TestDashboardActionBar::buttonsPerAccountType()
{
    QFETCH(bool, isFund);
    QFETCH(QStringList, labels);
    // Starts from the opposite kind, so the labels have to change in both rows. Without it, a row
    // that matches the bar's initial kind would pass even if switching did nothing.
    m_bar->setFundAccount(!isFund);

    m_bar->setFundAccount(isFund);

    QStringList shown;
    for (int place = 0; place < 4; ++place) {
        shown << button(place)->text();
        QVERIFY(button(place)->isEnabled());
        // All four share the width equally, whatever the length of their labels.
        QCOMPARE(button(place)->width(), button(0)->width());
    }
    QCOMPARE(shown, labels);
}

void TestDashboardActionBar::messagesWithoutASelectedAccount_data()
{
    QTest::addColumn<bool>("isFund");
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("message");
    QTest::newRow("buy") << false << 0 << "请先选择账户";
    QTest::newRow("sell") << false << 1 << "请先选择账户";
    QTest::newRow("transfer") << false << 2 << "请先选择账户";
    // The review button words its message slightly differently from the other three, and does so
    // for both kinds of account.
    QTest::newRow("review of a stock account") << false << 3 << "请先选择一个账户";
    QTest::newRow("review of a fund account") << true << 3 << "请先选择一个账户";
}

void TestDashboardActionBar::messagesWithoutASelectedAccount()
{
    QFETCH(bool, isFund);
    QFETCH(int, place);
    QFETCH(QString, message);
    m_bar->setFundAccount(isFund);

    click(place);

    QTRY_COMPARE(ErrorDialogProbe::message(), QStringLiteral("提示：") + message);
    // The missing account is noticed before anything is sent to the server.
    QVERIFY(m_fixture.server->requests().isEmpty());
    QVERIFY(!tradeDialog());
    // Only the message opens.
    for (const OverlayDialog *dialog : m_window->findChildren<OverlayDialog *>())
        QCOMPARE(dialog, ErrorDialogProbe::shown());
}

// Right after an account was selected nothing of it is loaded: the sell asks once and waits.
void TestDashboardActionBar::sellLoadsPositionsOnceAndWaitsForThem()
{
    // A reply that is held back leaves the bar waiting until releaseHeld(), so the test can look
    // at that state without racing the server.
    m_fixture.server->setHandler("POST", kBarPositionsPath, [](const RecordedRequest &request) {
        return barPositionsOfAccount(request).heldBack();
    });
    selectAccount(12);

    click(1);
    // The second click falls into the wait. It must neither send another request nor lead to a
    // second selector, which the count of 1 below confirms for the request.
    click(1);

    QTRY_COMPARE(m_fixture.server->heldCount(), 1);
    QVERIFY(!selector());
    m_fixture.server->releaseHeld();
    QTRY_VERIFY(selector() && selector()->isVisible());
    QCOMPARE(requests(kBarPositionsPath, 12), 1);
    QCOMPARE(sellSelectorRows(selector()), (QStringList{"贵州茅台 (600519) | 持仓: 100 股",
                                                    "平安银行 (000001) | 持仓: 2500 股"}));
    QVERIFY(selector()->findChild<QLabel *>()->text() == QStringLiteral("请选择要卖出的股票"));
    QCOMPARE(selector()->list()->width(), 400);
}

void TestDashboardActionBar::theLastOfManyHoldingsIsFoundAndSold_data()
{
    QTest::addColumn<QString>("search");
    QTest::newRow("by name") << "股票299";
    QTest::newRow("by code") << "600299";
}

// An account of 300 holdings: the selector lists every one, the search finds the last, and a click on it
// opens the sell of that stock, which is saved.
void TestDashboardActionBar::theLastOfManyHoldingsIsFoundAndSold()
{
    QFETCH(QString, search);
    m_fixture.server->setHandler("POST", kBarPositionsPath, [](const RecordedRequest &) {
        QJsonArray positions;
        for (int index = 0; index < 300; ++index) {
            // Index 299 becomes code 600299, name 股票299 and quantity 100 + 299 = 399, which is the
            // row expected after the search.
            positions.append(positionJson(12, QString::number(600000 + index), QStringLiteral("股票%1").arg(index),
                                          100 + index));
        }
        return FakeReply::envelope(positions);
    });
    m_fixture.server->setReply("GET", JournalServerFixture::api("/stock/base/latestPrice"),
                               FakeReply::envelope(12500));
    m_fixture.server->setReply("GET", JournalServerFixture::api("/stock/trade/calculateFee"),
                               FakeReply::envelope(5000));
    m_fixture.server->setReply("POST", tradePath, FakeReply::envelope(true));
    selectAccount(12);
    click(1);
    QTRY_VERIFY(selector() && selector()->isVisible());
    QCOMPARE(sellSelectorRows(selector()).size(), 300);

    QLineEdit *field = selector()->search()->field();
    field->setFocus();
    // The whole text travels in one key event, because keyClicks() passes each character through
    // Latin-1 and could not type the Chinese ones.
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, search, Qt::NoModifier);
    QTRY_COMPARE(sellSelectorRows(selector()), QStringList{"股票299 (600299) | 持仓: 399 股"});
    // Row 0 of the filtered list is the 300th holding. A click that was mapped to the unfiltered
    // list would sell 600000 instead, and the check of the saved code below would fail.
    clickRow(selector(), 0);

    QTRY_VERIFY(tradeDialog() && tradeDialog()->isVisible());
    QVERIFY(!selector());
    auto *price = tradeDialog()->findChild<QLineEdit *>("priceEdit");
    price->setFocus();
    // Selecting everything first makes the typed digits replace whatever the field already holds
    // instead of adding to it. The quantity is handled in the same way.
    price->selectAll();
    QTest::keyClicks(price, "13");
    auto *quantity = tradeDialog()->findChild<QLineEdit *>("quantityEdit");
    quantity->setFocus();
    quantity->selectAll();
    QTest::keyClicks(quantity, "100");
    // The fee is asked from the server after the edits, so the test confirms only once its spinner
    // is gone.
    QTRY_VERIFY(!tradeDialog()->findChild<QWidget *>("feeSpinner")->isVisible());
    QTest::mouseClick(tradeDialog()->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
    QTRY_COMPARE(m_fixture.server->requestsTo("POST", tradePath).size(), 1);
    const QJsonObject sold = m_fixture.server->requestsTo("POST", tradePath).first().jsonBody().toObject();
    QCOMPARE(sold.value("stockCode").toString(), QStringLiteral("600299"));
    QCOMPARE(sold.value("stockName").toString(), QStringLiteral("股票299"));
    // 2 is the value a sale is saved with.
    QCOMPARE(sold.value("tradeType").toInt(), 2);
    QTRY_VERIFY(!tradeDialog());
}

// While a button waits for the positions it turns its ring in place of its label and the bar's other
// buttons take no click: two clicks on it and one on its sibling open one dialog.
void TestDashboardActionBar::aWaitingButtonShowsItAndOpensOneDialog_data()
{
    QTest::addColumn<bool>("isFund");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("sibling");
    QTest::newRow("卖出") << false << 1 << 0;
    QTest::newRow("买入") << false << 0 << 1;
    // Buying for a fund account has no row here because it opens without loading positions, as
    // fundTradeReloadsAfterASave() shows with its count of 0.
    QTest::newRow("同步减仓") << true << 1 << 0;
}

void TestDashboardActionBar::aWaitingButtonShowsItAndOpensOneDialog()
{
    QFETCH(bool, isFund);
    QFETCH(int, place);
    QFETCH(int, sibling);
    m_fixture.server->setHandler("POST", kBarPositionsPath, [](const RecordedRequest &request) {
        return barPositionsOfAccount(request).heldBack();
    });
    m_fixture.server->setReply("GET", fundNavPath, FakeReply::envelope(QJsonObject{{"hasData", false}}));
    selectAccount(12, isFund);
    // Kept before the click, since the text is empty during the wait and has to come back
    // afterwards.
    const QString label = button(place)->text();

    click(place);
    click(place);
    click(sibling);

    // Checked without polling: the ring, the empty label and the disabled buttons must be there as
    // soon as the click has been handled.
    QVERIFY2(waitRing(place) && waitRing(place)->isVisible(), "the clicked button shows that it waits");
    QVERIFY(button(place)->text().isEmpty());
    for (int other = 0; other < 4; ++other)
        QVERIFY2(!button(other)->isEnabled(), qPrintable(QString::number(other)));
    QTRY_COMPARE(m_fixture.server->heldCount(), 1);
    m_fixture.server->releaseHeld();
    // Counts the dialogs instead of finding the first, so that a second one opened by the extra
    // clicks would be noticed. Which type is counted follows from the kind of account and the
    // place.
    const auto opened = [this, isFund, place] {
        if (isFund)
            return m_window->findChildren<FundTradeContainer *>().size();
        if (place == 1)
            return m_window->findChildren<SellPositionSelector *>().size();
        return m_bar->findChildren<BuySellDialog *>().size();
    };
    QTRY_COMPARE(opened(), qsizetype(1));
    QVERIFY(!waitRing(place));
    QCOMPARE(button(place)->text(), label);
    for (int other = 0; other < 4; ++other)
        QVERIFY(button(other)->isEnabled());
    QCOMPARE(requests(kBarPositionsPath, 12), 1);
    // Nothing more opens once the positions are in.
    QTRY_COMPARE(m_fixture.server->answeredTo("POST", kBarPositionsPath).size(), 1);
    // The same count as above, taken again after the server has finished its answer, to catch a
    // dialog that opens late.
    QCOMPARE(opened(), qsizetype(1));
}

void TestDashboardActionBar::sellOfAnAccountWithoutPositions_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    // An empty list is a valid answer and has its own message. The other rows are failed loads and
    // share one message that asks for a retry.
    QTest::newRow("the server holds none")
        << FakeReply::envelope(QJsonArray{}) << "当前账户没有持仓股票，无法卖出";
    // Here the refusal is a code inside the JSON envelope, while the next row fails at the HTTP
    // level with a body that is not JSON. Both have to end the wait in the same way.
    QTest::newRow("the server refuses") << FakeReply::envelope(QJsonValue::Null, 500, "服务繁忙")
                                        << "持仓加载失败，请重试";
    QTest::newRow("an HTTP error") << FakeReply::raw(503, "unavailable", "text/plain") << "持仓加载失败，请重试";
    // The answer never comes: only the wait ends it.
    QTest::newRow("no answer within the wait")
        << FakeReply::envelope(QJsonArray{positionJson(12, "600519", "贵州茅台", 100)}).heldBack()
        << "持仓加载失败，请重试";
}

void TestDashboardActionBar::sellOfAnAccountWithoutPositions()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    m_fixture.server->setReply("POST", kBarPositionsPath, reply);
    // A short wait only where it is looked at: a busy machine could make any other answer late for it.
    if (reply.held)
        m_bar->setPositionsWait(300ms);
    selectAccount(12);

    click(1);

    QTRY_COMPARE(ErrorDialogProbe::message(), QStringLiteral("提示：") + message);
    QVERIFY(!selector());
    // A failed load is not repeated by itself; only a new click asks again.
    QCOMPARE(requests(kBarPositionsPath, 12), 1);
    QVERIFY(!waitRing(1));
    QCOMPARE(button(1)->text(), QStringLiteral("卖出"));
    ErrorDialogProbe::close();
    // The bar is free again after the message.
    m_fixture.server->setHandler("POST", kBarPositionsPath, &barPositionsOfAccount);
    // Puts the normal wait back, so the next load is not cut off at 300 ms on a slow machine.
    m_bar->setPositionsWait(DashboardActionBar::defaultPositionsWait);
    // A different button is used on purpose: it shows that the whole bar was released, not only
    // the one that failed.
    click(0);
    QTRY_VERIFY(tradeDialog());
}

void TestDashboardActionBar::aRedemptionWithoutItsHoldingsOpensNothing_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("the server refuses") << FakeReply::envelope(QJsonValue::Null, 500, "服务繁忙");
    QTest::newRow("an HTTP error") << FakeReply::raw(503, "unavailable", "text/plain");
}

// A redemption offered without the holdings would record the sale of nothing held, at the dearest fee:
// 同步减仓 says that they did not load, as 卖出 does, and opens nothing.
void TestDashboardActionBar::aRedemptionWithoutItsHoldingsOpensNothing()
{
    QFETCH(FakeReply, reply);
    m_fixture.server->setReply("POST", kBarPositionsPath, reply);
    selectAccount(30, true);

    click(1);

    QTRY_COMPARE(ErrorDialogProbe::message(), QStringLiteral("提示：持仓加载失败，请重试"));
    QVERIFY(!fundTradeDialog());
    // One request, then the message: the failure is reported without a silent second try.
    QCOMPARE(requests(kBarPositionsPath, 30), 1);
    QVERIFY(!waitRing(1));
    QCOMPARE(button(1)->text(), QStringLiteral("同步减仓"));
}

// The bloc's newest positions may be another account's: those are never offered for the selected one.
void TestDashboardActionBar::sellUsesKnownPositionsOfTheSelectedAccountOnly()
{
    loadPositionsOf(12);
    // Loaded second, so the newest positions state belongs to account 7 when account 12 is
    // selected.
    loadPositionsOf(7);
    selectAccount(12);

    click(1);

    QTRY_VERIFY(selector() && selector()->isVisible());
    // The 1 comes from loadPositionsOf(12); the click adds none because that state is still known.
    QCOMPARE(requests(kBarPositionsPath, 12), 1);
    QCOMPARE(sellSelectorRows(selector()).first(), QStringLiteral("贵州茅台 (600519) | 持仓: 100 股"));
    QTest::mouseClick(selector()->findChild<QPushButton *>(), Qt::LeftButton);
    QTRY_VERIFY(!selector());

    selectAccount(9);
    click(1);

    QTRY_VERIFY(selector() && selector()->isVisible());
    // Account 9 was never loaded, so this request comes from the click. The count is what proves
    // it: the fake server gives account 7 the very same row, so the text below could not tell the
    // two apart.
    QCOMPARE(requests(kBarPositionsPath, 9), 1);
    QCOMPARE(sellSelectorRows(selector()), QStringList{"宁德时代 (300750) | 持仓: 7 股"});
}

// The selector opens from positions that are already loaded, and the save is simulated by
// accepting the trade dialog directly, so no trade has to be typed or posted. What is tested is
// the bar's reaction to an accepted dialog.
void TestDashboardActionBar::savedSellShowsAdjustmentsAndReloads()
{
    loadPositionsOf(12);
    selectAccount(12);
    QSignalSpy tabs(m_bar, &DashboardActionBar::tabSelectionRequested);
    QSignalSpy refreshes(m_bar, &DashboardActionBar::tabRefreshRequested);
    QSignalSpy statistics(&bloc(), &DashboardBloc::tradesChanged);
    click(1);
    QTRY_VERIFY(selector() && selector()->isVisible());

    clickRow(selector(), 1);

    QTRY_VERIFY(tradeDialog() && tradeDialog()->isVisible());
    QVERIFY(!selector());
    // Choosing a stock alone must not switch the tab; only the save does.
    QVERIFY(tabs.isEmpty());
    tradeDialog()->accept();
    QTRY_COMPARE(statistics.count(), 1);
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.first().first().toInt(), 2);
    QCOMPARE(refreshes.count(), 1);
    QCOMPARE(refreshes.first().first().toInt(), 2);
    // One load from loadPositionsOf() and one reload after the save make 2. The closed positions
    // were not asked for before, so their reload makes 1.
    QTRY_COMPARE(requests(kBarPositionsPath, 12), 2);
    QTRY_COMPARE(requests(kBarClosedPath, 12), 1);
}

void TestDashboardActionBar::buyReloadsOnlyAfterASave_data()
{
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TestDashboardActionBar::buyReloadsOnlyAfterASave()
{
    QFETCH(bool, saved);
    loadPositionsOf(12);
    selectAccount(12);
    QSignalSpy tabs(m_bar, &DashboardActionBar::tabSelectionRequested);
    QSignalSpy statistics(&bloc(), &DashboardBloc::tradesChanged);

    click(0);

    QTRY_VERIFY(tradeDialog() && tradeDialog()->isVisible());
    // Still only the load made by loadPositionsOf(): known positions are used and the dialog opens
    // without asking again.
    QCOMPARE(requests(kBarPositionsPath, 12), 1);
    if (saved)
        tradeDialog()->accept();
    else
        tradeDialog()->reject();
    QTRY_VERIFY(!tradeDialog());
    QCOMPARE(statistics.count(), saved ? 1 : 0);
    QCOMPARE(tabs.count(), saved ? 1 : 0);
    // A save adds one reload to the first load, 1 + 1 = 2, and reads the closed positions once. A
    // cancel leaves the counts at 1 and 0.
    QTRY_COMPARE(requests(kBarPositionsPath, 12), saved ? 2 : 1);
    QTRY_COMPARE(requests(kBarClosedPath, 12), saved ? 1 : 0);
}

void TestDashboardActionBar::buyFetchesTheSelectedAccountsPositionsFirst()
{
    // Has to come before the handler below is set. With held replies the state would not arrive
    // and this helper would run into its timeout.
    loadPositionsOf(7);
    // The selected account's positions come once the bar has been looked at while it waits for them.
    m_fixture.server->setHandler("POST", kBarPositionsPath, [](const RecordedRequest &request) {
        return barPositionsOfAccount(request).heldBack();
    });
    selectAccount(12);

    click(0);
    click(0);

    QTRY_COMPARE(requests(kBarPositionsPath, 12), 1);
    QVERIFY(!tradeDialog());
    QTRY_COMPARE(m_fixture.server->heldCount(), 1);
    m_fixture.server->releaseHeld();
    QTRY_VERIFY(tradeDialog() && tradeDialog()->isVisible());
    QCOMPARE(requests(kBarPositionsPath, 12), 1);
    // Both clicks fell into one wait, so together they make one request and one dialog.
    QCOMPARE(m_bar->findChildren<BuySellDialog *>().size(), 1);
}

void TestDashboardActionBar::savedTransferShowsCashRecordsAndReloads()
{
    selectAccount(12);
    QSignalSpy tabs(m_bar, &DashboardActionBar::tabSelectionRequested);
    QSignalSpy refreshes(m_bar, &DashboardActionBar::tabRefreshRequested);
    QSignalSpy statistics(&bloc(), &DashboardBloc::tradesChanged);

    click(2);

    QTRY_VERIFY(m_window->findChild<TransferInOutDialog *>());
    auto *dialog = m_window->findChild<TransferInOutDialog *>();
    QTest::mouseClick(dialog->findChild<QAbstractButton *>("transferTypeOut"), Qt::LeftButton);
    // Exactly the available cash of 5000. The limit is strict, so an equal amount is refused with
    // the message checked below.
    QTest::keyClicks(dialog->findChild<QLineEdit *>("amountField"), "5000");
    QTest::mouseClick(dialog->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
    QCOMPARE(dialog->findChild<QLabel *>("amountError")->text(), QStringLiteral("转出金额必须小于可用余额"));
    // Removes the last digit, which turns 5000 into 500, an amount below the limit.
    QTest::keyClick(dialog->findChild<QLineEdit *>("amountField"), Qt::Key_Backspace);
    QTest::mouseClick(dialog->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);

    QTRY_COMPARE(statistics.count(), 1);
    const RecordedRequest request = m_fixture.server->requestsTo("POST", transferPath).first();
    const QJsonObject body = request.jsonBody().toObject();
    QCOMPARE(body.value("accountId").toInteger(), 12);
    // The 500 left in the field is sent as 500 * 1000 = 500000. The refused 5000 would have been
    // 5000000, so this also shows that only the corrected amount was sent first.
    QCOMPARE(body.value("fundAmount").toInteger(), 500000);
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.first().first().toInt(), 3);
    QCOMPARE(refreshes.count(), 1);
    QCOMPARE(refreshes.first().first().toInt(), 3);
    QTRY_VERIFY(!m_window->findChild<TransferInOutDialog *>());
}

void TestDashboardActionBar::closedTransferReloadsNothing()
{
    selectAccount(12);
    QSignalSpy tabs(m_bar, &DashboardActionBar::tabSelectionRequested);
    QSignalSpy statistics(&bloc(), &DashboardBloc::tradesChanged);
    click(2);
    QTRY_VERIFY(m_window->findChild<TransferInOutDialog *>());

    QTest::mouseClick(m_window->findChild<TransferInOutDialog *>()->findChild<QPushButton *>("closeButton"),
                      Qt::LeftButton);

    QTRY_VERIFY(!m_window->findChild<TransferInOutDialog *>());
    QVERIFY(tabs.isEmpty());
    QVERIFY(statistics.isEmpty());
    // Opening it once more shows that a closed dialog leaves the button usable.
    click(2);
    QTRY_VERIFY(m_window->findChild<TransferInOutDialog *>());
}

void TestDashboardActionBar::fundTradeReloadsAfterASave_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("saved");
    QTest::newRow("fund redeem saved") << 1 << true;
    QTest::newRow("fund buy closed") << 0 << false;
    QTest::newRow("fund redeem closed") << 1 << false;
}

// A redemption offers the account's holdings; only a recorded trade reloads them.
void TestDashboardActionBar::fundTradeReloadsAfterASave()
{
    QFETCH(int, place);
    QFETCH(bool, saved);
    // Replaces the default handler with a fixed answer, so the same fund comes back on the reload
    // after the save.
    m_fixture.server->setReply("POST", kBarPositionsPath,
                               FakeReply::envelope(QJsonArray{positionJson(30, "110011", "易方达蓝筹", 5000)}));
    m_fixture.server->setReply("GET", fundNavPath,
                               FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 1200}, {"date", 20260305}}));
    m_fixture.server->setReply("POST", tradePath, FakeReply::envelope(true));
    selectAccount(30, true);
    QSignalSpy statistics(&bloc(), &DashboardBloc::tradesChanged);

    click(place);

    QTRY_VERIFY(fundTradeDialog());
    const qsizetype loadsBefore = requests(kBarPositionsPath, 30);
    // A redemption needs the holdings and loads them once before it opens; a purchase opens
    // without them. The count is kept because the reload check further down adds to it.
    QCOMPARE(loadsBefore, place == 1 ? 1 : 0);
    if (place == 1)
        QCOMPARE(fundTradeDialog()->findChild<QComboBox *>("fundPositionChoice")->currentText(),
                 QStringLiteral("易方达蓝筹（110011）"));
    if (saved) {
        // The net asset value arrives from the server after the dialog is open, so the test waits
        // for it before it enters shares and confirms.
        QTRY_VERIFY(fundTradeDialog()->rules().nav().has_value());
        QTest::keyClicks(fundTradeDialog()->findChild<QLineEdit *>("fundSharesEdit"), "1");
        QTest::mouseClick(fundTradeDialog()->findChild<QPushButton *>("confirmButton"), Qt::LeftButton);
    } else {
        QTest::mouseClick(fundTradeDialog()->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    }
    QTRY_VERIFY(!fundTradeDialog());
    QCOMPARE(statistics.count(), saved ? 1 : 0);
    // A saved redemption goes from 1 load to 2. The closed dialogs stay at 1 for the redemption
    // and 0 for the purchase.
    QTRY_COMPARE(requests(kBarPositionsPath, 30), loadsBefore + (saved ? 1 : 0));
    QCOMPARE(m_fixture.server->requestsTo("POST", tradePath).size(), saved ? 1 : 0);
}

// The plan list tells nothing of what it saved: the open tab and the figures are read again after it.
void TestDashboardActionBar::investmentPlansRefreshTheOpenTab()
{
    selectAccount(30, true);
    QSignalSpy refreshes(m_bar, &DashboardActionBar::openTabRefreshRequested);
    QSignalSpy changes(&bloc(), &DashboardBloc::tradesChanged);

    click(2);

    QDialog *plans = nullptr;
    // The assignment is repeated on each poll until the dialog exists, and the extra parentheses
    // mark it as meant inside a condition.
    QTRY_VERIFY((plans = m_window->findChild<QDialog *>("FundDipListDialog")));
    QVERIFY(refreshes.isEmpty());
    // Rejecting is enough here: unlike the trade dialogs, this one leads to a refresh however it
    // is closed.
    plans->reject();
    QTRY_COMPARE(refreshes.count(), 1);
    QTRY_COMPARE(changes.count(), 1);
    // The signal carries the account whose figures changed.
    QCOMPARE(changes.first().first().toLongLong(), 30);
}

void TestDashboardActionBar::todaysReviewLookUp_data()
{
    QTest::addColumn<QList<qint64>>("loadOrder");
    QTest::addColumn<std::optional<qint64>>("found");
    // Account 12 wrote 201 today and 202 yesterday; account 7 wrote 701 today; account 8 answers with
    // an entry that names account 12.
    QTest::newRow("today's entry of the account") << QList<qint64>{12} << std::optional<qint64>(201);
    // Account 7's list is the newest state here, so a lookup that took the latest list without
    // regard to its account would miss entry 201.
    QTest::newRow("another account's list came later") << QList<qint64>{12, 7} << std::optional<qint64>(201);
    // Account 8's list holds an entry of today that names account 12, yet nothing may be found:
    // the list itself has to be the one loaded for account 12.
    QTest::newRow("only other accounts' lists") << QList<qint64>{7, 8} << std::optional<qint64>();
    QTest::newRow("nothing loaded") << QList<qint64>{} << std::optional<qint64>();
}

void TestDashboardActionBar::todaysReviewLookUp()
{
    QFETCH(QList<qint64>, loadOrder);
    QFETCH(std::optional<qint64>, found);
    // Five minutes past midnight, so yesterday's entry is only minutes old by the clock but must
    // not count as today's. Entries are matched by calendar day: 20240315 fits and 20240314 does
    // not.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(0, 5)));
    // Account 12's list starts with yesterday's entry, so taking the first one would wrongly give
    // 202 instead of 201.
    m_fixture.server->setHandler("POST", kBarDiariesPath, [](const RecordedRequest &request) {
        const qint64 accountId = request.queryValue("accountId").toLongLong();
        if (accountId == 12)
            return FakeReply::envelope(
                QJsonArray{reviewDiaryJson(202, 12, 20240314), reviewDiaryJson(201, 12, 20240315)});
        if (accountId == 8)
            return FakeReply::envelope(QJsonArray{reviewDiaryJson(801, 12, 20240315)});
        return FakeReply::envelope(QJsonArray{reviewDiaryJson(701, 7, 20240315)});
    });
    // Each load is awaited before the next is sent, which makes the order of the states follow
    // loadOrder.
    for (const qint64 accountId : loadOrder) {
        bloc().add(FetchReviewDiaries{accountId});
        QTRY_VERIFY(bloc().latestState<ReviewDiariesLoaded>(accountId).has_value());
    }

    // Asked directly and not through a click, since the lookup needs only the bloc and an account.
    const std::optional<ReviewDiary> entry = DashboardActionBar::todaysReview(bloc(), 12);

    // Compared first because a mismatch ends the test here, so the entry below is read only when
    // there is one.
    QCOMPARE(entry.has_value(), found.has_value());
    if (found)
        QCOMPARE(entry->id, *found);
}

void TestDashboardActionBar::savedReviewShowsTheReviewTab_data()
{
    QTest::addColumn<bool>("isFund");
    QTest::addColumn<int>("tab");
    // The review tab sits at a different index for the two kinds of account, and the bar has to
    // name the right one.
    QTest::newRow("stock account") << false << 5;
    QTest::newRow("fund account") << true << 4;
}

void TestDashboardActionBar::savedReviewShowsTheReviewTab()
{
    QFETCH(bool, isFund);
    QFETCH(int, tab);
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(21, 0)));
    m_fixture.server->setReply("POST", kBarDiariesPath,
                               FakeReply::envelope(QJsonArray{reviewDiaryJson(201, 12, 20240315)}));
    // The list has to be loaded before the click, since the lookup works on what the bloc already
    // holds. With it the dialog opens on entry 201.
    bloc().add(FetchReviewDiaries{12});
    QTRY_VERIFY(bloc().latestState<ReviewDiariesLoaded>(12).has_value());
    selectAccount(12, isFund);
    QSignalSpy tabs(m_bar, &DashboardActionBar::tabSelectionRequested);
    QSignalSpy refreshes(m_bar, &DashboardActionBar::tabRefreshRequested);

    click(3);

    ReviewDiaryDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = m_window->findChild<ReviewDiaryDialog *>()));
    QCOMPARE(dialog->editedId(), std::optional<qint64>(201));
    // Closes the dialog with the result of a save, without filling in the form.
    dialog->pop(true);
    QTRY_COMPARE(refreshes.count(), 1);
    QCOMPARE(refreshes.first().first().toInt(), tab);
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.first().first().toInt(), tab);
}

// The .moc file included below it is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
VORNIC_TEST_MAIN(TestDashboardActionBar)
#include "tst_dashboard_action_bar.moc"
