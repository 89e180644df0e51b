/*
 * Drives the fund trade dialog as a user would, with key presses, input method text and mouse
 * clicks, against a fake journal server, and checks what the dialog shows and what it sends. Trade
 * type 1 is a subscription typed as an amount, type 2 a redemption typed as shares. A test sets
 * the server's replies, opens the dialog through openWith, acts on widgets found by object name,
 * then reads labels, recorded requests and m_result, which is filled when the dialog ends. Replies
 * can be held back so that a test acts while a request is under way. Amounts, shares and fees are
 * sent, and NAVs received, as integers in thousandths.
 */
#include "app_simple/services/api_service.h"
#include "core/utils/clock.h"
#include "features/fund/presentation/fund_trade_container.h"
#include "features/fund/presentation/show_fund_trade.h"
#include "features/fund/presentation/widgets/fund_trade_day_picker.h"
#include "features/fund/presentation/widgets/fund_search_hits.h"
#include "support/client_replies.h"
#include "support/journal_server_fixture.h"
#include "support/posted_work.h"
#include "support/test_main.h"
#include "support/trade_list_pages.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>


namespace {

// The same constants set a reply and count the requests for it, so a test and the fake server
// cannot disagree about a path.
const QString kTradeSearchPath = JournalServerFixture::api("/stock/base/fund/search");
const QString kNavPath = JournalServerFixture::api("/stock/base/fund/nav");
const QString kTradeQuotesPath = JournalServerFixture::api("/dashboard/quotes");
const QString kTradePath = JournalServerFixture::api("/stock/trade/buyOrSell");
const QString kTradeListPath = JournalServerFixture::api("/stock/trade/list");

// Thursday 5 March 2026, 10:30.
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 30));

// One hit in the shape the search endpoint sends. The id is 1 in every hit, so hits of one reply
// differ only by code and name.
QJsonObject fundHit(const QString &code, const QString &name)
{
    return QJsonObject{{"id", 1},           {"stockCode", code},  {"stockName", name},
                       {"stockNameCn", ""}, {"stockSymbol", code}, {"marketType", 6},
                       {"industry", QJsonValue::Null}};
}

// The NAV is in thousandths and the date a yyyymmdd integer: navOf(1250, 20260305) is 1.2500 on 5
// March 2026.
FakeReply navOf(qint64 nav, qint64 date)
{
    return FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", nav}, {"date", date}});
}

// A server that answers but knows no NAV for the day. This lets the dialog go on to the position's
// price or the quote, which a failed request does not.
FakeReply noNav()
{
    return FakeReply::envelope(QJsonObject{{"hasData", false}});
}

// The quantity is in thousandths of a share and the price in yuan: 1234567 is 1234.567 shares. The
// age counts back from the fixed kNow, so it does not drift with the real date.
StockPosition holding(const QString &code, const QString &name, qint64 quantity, double price, qint64 daysHeld)
{
    StockPosition position;
    // The quantity doubles as the id, so holdings given to the same dialog need different
    // quantities to have different ids.
    position.id = quantity;
    position.stockCode = code;
    position.stockName = name;
    position.holdQuantity = quantity;
    position.currentPrice = price;
    position.firstBuyTime = kNow.addDays(-daysHeld).toMSecsSinceEpoch();
    return position;
}

// A held fund whose first buy time the journal does not know.
StockPosition unknownFirstBuy()
{
    // The age of 0 days passed here has no effect, because the first buy time is overwritten with
    // 0, the value that means unknown.
    StockPosition position = holding("110011", "易方达蓝筹", 1000000, 1.5, 0);
    position.firstBuyTime = 0;
    return position;
}

// A trade of the fund as the trade list sends it.
QJsonObject tradeRow(const QDate &day, int deleted = 0)
{
    // The id comes from the day, so rows of different days have different ids while two rows of
    // one day would share theirs.
    return QJsonObject{{"id", day.toJulianDay()},
                       {"tradeType", "买入"},
                       {"tradeDate", day.toString(Qt::ISODate) + QStringLiteral(" 10:00:00")},
                       {"quantity", 1000},
                       {"amount", 1.0},
                       {"isDeleted", deleted}};
}

QList<StockPosition> threeHoldings()
{
    // The order matters: a redemption opened without an initial fund starts on the first one. The
    // ages make a change of holding visible in the fee tier as well, 100 days giving 0.5000% and
    // 800 days 0.00%.
    return {holding("110011", "易方达蓝筹", 1234567, 1.5, 100), holding("161725", "招商白酒", 2000000, 0.9, 3),
            holding("000001.OF", "华夏成长", 500000, 1.1, 800)};
}

// Carries the dialog's answer out of the coroutine. The task is taken by value so that it lives in
// the coroutine's own frame; a reference could dangle once the caller has returned. The result is
// written when the dialog ends, so its target must still exist then.
QCoro::Task<> keep(QCoro::Task<std::optional<bool>> task, std::optional<std::optional<bool>> *result)
{
    *result = co_await std::move(task);
}

QPushButton *buttonWithText(QWidget *root, const QString &text)
{
    // Hidden buttons are passed over, and null means that no visible button has this text. The
    // rate editor test relies on that null to show that "恢复默认" is not offered.
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// Chinese text arrives from the input method as a committed string.
void commit(QLineEdit *edit, const QString &text)
{
    // The event is delivered before sendEvent returns, so two commits in a row reach the field
    // with no event loop turn between them. The text goes in at the cursor and joins what is
    // there: "华" and then "夏" make "华夏".
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

QWidget *shownWidget(const QString &name)
{
    // Looks through the whole application and not only the dialog's children, so that the day
    // picker and the rate editor are found whatever window they are in. Null covers both a widget
    // that does not exist and one that is hidden.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// row of a "_data" slot. One object serves them all, so whatever a test leaves in the members must
// be renewed in init. The helpers stand under plain "private" so that they are not run as tests.
class FundTradeDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Fixed before the dialog is built, because the trade day, the days held and the
        // calendar's limits are all checked against this moment.
        Clock::setFixed(kNow);
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        // Default replies for the tests that don't care about them: the trade is accepted and the
        // NAV is 1.2500. A test that needs another answer sets it again for the same path before
        // the dialog asks.
        m_fixture.server->setReply("POST", kTradePath, FakeReply::envelope(true));
        m_fixture.server->setReply("GET", kNavPath, navOf(1250, 20260305));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1200, 1000);
        m_window->show();
        // Clicks, focus and visibility are checked later on, so the parent window must really be
        // on screen before a dialog opens over it.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_result.reset();
    }

    // Takes things down in the reverse order of init: the task and the window with its dialog go
    // while the server is still running and the clock still fixed, so nothing of the dialog
    // outlives what it works with.
    void cleanup()
    {
        m_task.reset();
        m_window.reset();
        m_fixture.stop();
        Clock::reset();
    }

    // A search the server answers with thousands of funds: rows for the first ones, a last line that
    // cannot be chosen saying how many more there are and how to narrow them, and the last row still
    // chooses its own fund.
    void aSearchOfManyHitsListsTheFirst()
    {
        // Codes run from 100000.OF to 100499.OF and names from 基金0 to 基金499, so a row's index can
        // be read from either.
        QJsonArray found;
        for (int index = 0; index < 500; ++index)
            found.append(fundHit(QStringLiteral("%1.OF").arg(100000 + index), QStringLiteral("基金%1").arg(index)));
        m_fixture.server->setReply("GET", kTradeSearchPath, FakeReply::envelope(found));
        open(1);
        commit(edit("fundSearchEdit"), "基金");
        auto *hits = m_container->findChild<QListWidget *>("fundHitList");
        // One row more than the limit: the extra one is the closing line. Its text says 300 are
        // left out of 500, so the test expects a limit of 200 and its wording must follow if the
        // limit changes.
        QTRY_COMPARE(hits->count(), int(FundSearchHits::maxShown) + 1);
        QListWidgetItem *last = hits->item(hits->count() - 1);
        QCOMPARE(last->text(), QStringLiteral("另有 300 只基金未显示，输入更完整的代码或名称可缩小范围"));
        QVERIFY(!(last->flags() & Qt::ItemIsEnabled));
        // A click on a line that cannot be chosen must leave the list open, whereas choosing a
        // fund closes the search.
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(last).center());
        QVERIFY(hits->isVisible());

        // The row has to be scrolled into view first, since a click outside the viewport's visible
        // part would not reach it. With 200 rows the last has index 199, hence 基金199 and
        // 100199.OF.
        hits->scrollToItem(hits->item(int(FundSearchHits::maxShown) - 1));
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {},
                          hits->visualItemRect(hits->item(int(FundSearchHits::maxShown) - 1)).center());
        QTRY_COMPARE(label("fundChosenText"), QStringLiteral("基金199（100199.OF）"));
    }

    // The whole path of a subscription: search, choice, NAV, estimate, confirmation and the exact
    // body of the request.
    void aSubscriptionIsSearchedEstimatedAndSent()
    {
        m_fixture.server->setReply("GET", kTradeSearchPath,
                                   FakeReply::envelope(QJsonArray{fundHit("000001.OF", "华夏成长混合"),
                                                                  fundHit("000011", "华夏大盘精选")}));
        open(1);
        QCOMPARE(label("dialogTitle"), QStringLiteral("同步加仓（申购）"));
        QCOMPARE(label("dialogSubtitle"), QStringLiteral("场外基金 · 我的基金"));
        QCOMPARE(label("fundNavLabel"), QStringLiteral("最新净值: "));
        QCOMPARE(label("fundNavValue"), QStringLiteral("--"));
        // With no fund and no amount the first two figures are unknown and show dashes, while the
        // fee is already a plain zero.
        QCOMPARE(summary(), QStringList({"--", "--", "¥0.00"}));

        // Two commits without an event loop turn between them must end in a single request for the
        // joined text, not one for each character.
        commit(edit("fundSearchEdit"), "华");
        commit(edit("fundSearchEdit"), "夏");
        auto *hits = m_container->findChild<QListWidget *>("fundHitList");
        QTRY_COMPARE(hits->count(), 2);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeSearchPath).size(), 1);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeSearchPath).first().queryValue("stockStr"),
                 QStringLiteral("华夏"));
        // 7 is the account id that openWith hands to the dialog.
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeSearchPath).first().queryValue("accountId"),
                 QStringLiteral("7"));
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(hits->item(0)).center());

        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        // Once the NAV has come, the label changes from the latest NAV to the one of the
        // confirmation day.
        QCOMPARE(label("fundNavLabel"), QStringLiteral("确认净值（03-05）: "));
        QCOMPARE(label("fundChosenText"), QStringLiteral("华夏成长混合（000001.OF）"));
        QCOMPARE(label("fundInfoCode"), QStringLiteral("000001.OF"));
        QCOMPARE(m_fixture.server->requestsTo("GET", kNavPath).first().queryValue("date"),
                 QStringLiteral("20260305"));
        // Traced at 0.15% and a NAV of 1.25: the net amount is 10000 / 1.0015 = 9985.02, which
        // buys 7988.018 shares, shown as 7988.02. The fee is the amount times the rate, 10000 x
        // 0.0015 = 15, and not the difference to the net amount.
        QTest::keyClicks(edit("fundAmountEdit"), "10000");
        QCOMPARE(label("estimatedShares"), QStringLiteral("7988.02 份"));
        QCOMPARE(label("estimatedFee"), QStringLiteral("¥15.0000"));
        QCOMPARE(label("buyRateText"), QStringLiteral("0.1500%"));
        QCOMPARE(summary(), QStringList({"¥10000.00", "7988.02 份", "¥15.0000"}));

        QTest::mouseClick(confirmButton(), Qt::LeftButton);

        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(true));
        const QList<RecordedRequest> sent = m_fixture.server->requestsTo("POST", kTradePath);
        QCOMPARE(sent.size(), 1);
        // The trade date and the confirmation date are both the fixed now, since a trade placed at
        // 10:30 on a Thursday is confirmed the same day.
        const QByteArray confirmAt = QByteArray::number(kNow.toMSecsSinceEpoch());
        // Compared byte for byte, so the order of the fields counts too. The NAV of 1.25 appears
        // in two scales, 125 in hundredths as tradePrice and 12500 in ten-thousandths as navPrice,
        // while 7988018, 10000000 and 15000 are thousandths.
        QCOMPARE(sent.first().body,
                 R"({"accountId":7,"stockCode":"000001.OF","stockName":")" + QStringLiteral("华夏成长混合").toUtf8()
                     + R"(","tradeType":1,"tradePrice":125,"tradeQuantity":7988018,"tradeAmount":10000000,)"
                       R"("stopLossPrice":0,"stopProfitPrice":0,"totalFee":15000,"tradeDate":)"
                     + confirmAt + R"(,"marketIndicators":[],"stockIndicators":[],"tradeRemark":")"
                     + QStringLiteral("基金同步买入(申购)").toUtf8()
                     + R"(","impulseBuy":0,"navPrice":12500,"confirmDate":)" + confirmAt + "}");
    }

    // One search runs at a time; the text typed meanwhile is searched when it ends.
    void theNewestSearchTextIsSearchedAfterTheRunningOne()
    {
        // Only the reply for "华夏" is held back, so the first search stays open until it is
        // released and the second is answered at once.
        m_fixture.server->setHandler("GET", kTradeSearchPath, [](const RecordedRequest &request) {
            const QString text = request.queryValue("stockStr");
            FakeReply reply = FakeReply::envelope(QJsonArray{fundHit("000001", text + "一号")});
            return text == "华夏" ? reply.heldBack() : reply;
        });
        open(1);
        commit(edit("fundSearchEdit"), "华夏");
        // Waits until the first search has reached the server; text typed before that could still
        // be joined to it instead of queueing behind it.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        QVERIFY(shownWidget("fundSearchSpinner"));
        // Adds to the field, which now reads "华夏成长". No second request may go out while the first
        // is running.
        commit(edit("fundSearchEdit"), "成长");
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeSearchPath).size(), 1);
        m_fixture.server->releaseHeld();

        auto *hits = m_container->findChild<QListWidget *>("fundHitList");
        // Releasing the first answer starts the second search, with the full text now in the
        // field.
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kTradeSearchPath).size(), 2);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeSearchPath).last().queryValue("stockStr"),
                 QStringLiteral("华夏成长"));
        QTRY_VERIFY(!m_container->isSearching());
        // Both answers hold one fund with the same code, so the count shows that the second list
        // replaces the first and is not added to it.
        QCOMPARE(hits->count(), 1);
        QCOMPARE(hits->item(0)->data(Qt::UserRole).toString(), QStringLiteral("000001"));
        QVERIFY(!shownWidget("fundSearchSpinner"));

        // A text cut down to one character hides the old hits at once and asks nothing new at that
        // moment.
        edit("fundSearchEdit")->setText("华");
        QVERIFY(!hits->isVisible());
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeSearchPath).size(), 2);
    }

    // A search that fails is told by its message under the field, not as one without a match; 重试
    // searches the same text again.
    void aFailedSearchSaysWhyAndRetries_data()
    {
        // Two kinds of failure: a reply that carries an error message of the server, which is
        // shown with it, and a dropped connection, which gets the client's own wording.
        QTest::addColumn<FakeReply>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"))
                                 << QStringLiteral("搜索失败: Exception: 搜索基金失败: 服务繁忙");
        QTest::newRow("dropped") << FakeReply::dropped() << QStringLiteral("搜索失败: 网络连接失败，请检查WiFi/网线");
    }

    void aFailedSearchSaysWhyAndRetries()
    {
        QFETCH(FakeReply, failure);
        QFETCH(QString, message);
        // The network layer asks again after a dropped connection: the server fails until told otherwise.
        auto failing = std::make_shared<bool>(true);
        // The flag is shared with the handler, so the test can switch the server from failing to
        // working without setting a new handler.
        m_fixture.server->setHandler("GET", kTradeSearchPath, [failing, failure](const RecordedRequest &) {
            return *failing ? failure : FakeReply::envelope(QJsonArray{fundHit("000001", "华夏成长")});
        });
        open(1);
        commit(edit("fundSearchEdit"), "华夏");

        QTRY_VERIFY(shownWidget("fundSearchFailure"));
        QWidget *failed = shownWidget("fundSearchFailure");
        QCOMPARE(failed->findChild<QLabel *>("errorMessage")->text(), message);
        // A failure must not cost the user the text, because the retry searches what is in the
        // field.
        QCOMPARE(edit("fundSearchEdit")->text(), QStringLiteral("华夏"));
        auto *hits = m_container->findChild<QListWidget *>("fundHitList");
        QVERIFY(!hits->isVisible());
        // Counted here because the number of automatic repeats after a dropped connection is not
        // fixed in this test. The retry is then checked as one request more than this count.
        const qsizetype asked = m_fixture.server->requestsTo("GET", kTradeSearchPath).size();
        *failing = false;
        QTest::mouseClick(failed->findChild<QPushButton *>("retryButton"), Qt::LeftButton);

        QTRY_VERIFY(hits->isVisible());
        QCOMPARE(hits->count(), 1);
        QVERIFY(!shownWidget("fundSearchFailure"));
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeSearchPath).size(), asked + 1);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeSearchPath).last().queryValue("stockStr"),
                 QStringLiteral("华夏"));
    }

    // A click on the chosen fund gives it up: name, code and NAV go back to their empty state and
    // an empty search field returns.
    void reselectingEmptiesTheChoice()
    {
        // No name is given, so the dialog shows the code in the name's place.
        openWith(1, {.initialFundCode = QStringLiteral("000001"), .initialFundName = std::nullopt});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QCOMPARE(label("fundInfoName"), QStringLiteral("000001"));

        QTest::mouseClick(m_container->findChild<QPushButton *>("fundChosenBox"), Qt::LeftButton);

        QCOMPARE(label("fundInfoName"), QStringLiteral("--"));
        QCOMPARE(label("fundInfoCode"), QString());
        QCOMPARE(label("fundNavLabel"), QStringLiteral("最新净值: "));
        QCOMPARE(label("fundNavValue"), QStringLiteral("--"));
        QVERIFY(edit("fundSearchEdit")->isVisible());
        QCOMPARE(edit("fundSearchEdit")->text(), QString());
    }

    // Server NAV of the day, else the position's price, else the quote (under the code, else without
    // ".OF"); a failed request ends the search with no NAV.
    void theNavComesFromTheFirstSourceThatHasOne_data()
    {
        QTest::addColumn<int>("tradeType");
        QTest::addColumn<QString>("code");
        QTest::addColumn<FakeReply>("navReply");
        QTest::addColumn<FakeReply>("quotesReply");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("quoteRequests");
        // The quote is stored under the bare code and is a plain price, not thousandths: 1.111
        // shows as 1.1110.
        const FakeReply quotes = FakeReply::envelope(QJsonObject{{"000001", 1.111}});
        QTest::newRow("the server's NAV is not scaled") << 1 << "000001.OF" << navOf(1234, 20260305) << quotes
                                                        << "1.2340" << 0;
        // The dialog asks for "000001.OF", finds nothing under it in the reply and takes "000001"
        // instead, all with a single request.
        QTest::newRow("the quote without .OF") << 1 << "000001.OF" << noNav() << quotes << "1.1110" << 1;
        // A null quote counts as no quote, so the NAV stays a dash and no further request follows.
        QTest::newRow("no quote at all")
            << 1 << "000002" << noNav() << FakeReply::envelope(QJsonObject{{"000002", QJsonValue::Null}}) << "--"
            << 1;
        // The quote exists, yet it must not be asked for: a reply that cannot be read is a
        // failure, not an answer of "no NAV".
        QTest::newRow("an unreadable NAV reply") << 1 << "000001" << FakeReply::raw(200, "<html>", "text/html")
                                              << quotes << "--" << 0;
        QTest::newRow("a failed quote request") << 1 << "000001" << noNav() << FakeReply::raw(502) << "--" << 1;
        // Only this row is a redemption. The position's price of 0.9 stands in for the NAV before
        // any quote is asked for.
        QTest::newRow("the position's price") << 2 << "161725" << noNav() << quotes << "0.9000" << 0;
    }

    void theNavComesFromTheFirstSourceThatHasOne()
    {
        QFETCH(int, tradeType);
        QFETCH(QString, code);
        QFETCH(FakeReply, navReply);
        QFETCH(FakeReply, quotesReply);
        QFETCH(QString, shown);
        QFETCH(int, quoteRequests);
        m_fixture.server->setReply("GET", kNavPath, navReply);
        m_fixture.server->setReply("GET", kTradeQuotesPath, quotesReply);

        // The positions are passed in the subscription rows as well. Their codes 000001, 000001.OF
        // and 000002 must still lead to the quote where the server has no NAV.
        openWith(tradeType, {.initialFundCode = code, .initialFundName = QStringLiteral("某基金"),
                             .positions = threeHoldings()});

        // The request is awaited before the loading flag, because the flag would also read false
        // before the loading has begun.
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 1);
        QTRY_VERIFY(!m_container->isNavLoading());
        QCOMPARE(label("fundNavValue"), shown);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeQuotesPath).size(), quoteRequests);
        QCOMPARE(m_fixture.server->requestsTo("GET", kNavPath).first().queryValue("code"), code);
        // The quote is asked for under the code as it was given, with its ".OF" if it has one; the
        // bare code is looked up only in the answer.
        if (quoteRequests > 0)
            QCOMPARE(m_fixture.server->requestsTo("GET", kTradeQuotesPath).first().queryValue("codes"), code);
    }

    // The answer for a fund no longer chosen arrives last and is dropped.
    void aLateNavAnswerForAnotherFundIsDropped()
    {
        // The first fund's answer waits at the server while the second fund's comes straight back,
        // which turns the order of the answers round.
        m_fixture.server->setHandler("GET", kNavPath, [](const RecordedRequest &request) {
            if (request.queryValue("code") == "000001")
                return navOf(1111, 20260305).heldBack();
            return navOf(2222, 20260305);
        });
        m_fixture.server->setReply("GET", kTradeSearchPath, FakeReply::envelope(QJsonArray{fundHit("000002", "二号")}));
        openWith(1, {.initialFundCode = QStringLiteral("000001"), .initialFundName = QStringLiteral("一号")});
        // The first request must be at the server before the fund is changed, or there would be no
        // late answer to drop.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);

        QTest::mouseClick(m_container->findChild<QPushButton *>("fundChosenBox"), Qt::LeftButton);
        commit(edit("fundSearchEdit"), "二号");
        auto *hits = m_container->findChild<QListWidget *>("fundHitList");
        QTRY_COMPARE(hits->count(), 1);
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(hits->item(0)).center());
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("2.2220"));

        // The first fund's nav comes after the second's.
        m_fixture.server->releaseHeld();
        // Waiting for two answers makes sure that the held one has been sent off before the
        // figures are checked again.
        QTRY_COMPARE(m_fixture.server->answeredTo("GET", kNavPath).size(), 2);
        QCOMPARE(label("fundNavValue"), QStringLiteral("2.2220"));
        // The rules object feeds the calculation, so it is checked beside the label: 2222 is the
        // second fund's 2.2220 in thousandths.
        QCOMPARE(m_container->rules().nav(), std::optional<qint64>(2222));
    }

    // What is typed stays as typed: text that is no number of the field's kind is named at once and
    // refused, never read as another number.
    void typedTextIsKeptAndNamedWhenItIsNoNumber_data()
    {
        // Shares may have three decimals and amounts two, so "1.2345" is refused as shares and
        // "12.345" as an amount.
        QTest::addColumn<int>("tradeType");
        QTest::addColumn<QString>("typed");
        QTest::newRow("shares with a minus") << 2 << "-1";
        QTest::newRow("shares with a second point") << 2 << "3.1.4";
        QTest::newRow("shares with a plus") << 2 << "+5";
        QTest::newRow("shares with a fourth decimal") << 2 << "1.2345";
        QTest::newRow("an amount with a third decimal") << 1 << "12.345";
        QTest::newRow("an amount with an exponent") << 1 << "1e5";
        QTest::newRow("an amount with a letter") << 1 << "1a2";
        QTest::newRow("an amount with a minus") << 1 << "-100";
    }

    void typedTextIsKeptAndNamedWhenItIsNoNumber()
    {
        QFETCH(int, tradeType);
        QFETCH(QString, typed);
        const bool buy = tradeType == 1;
        // One code serves both kinds of trade: a subscription takes it as the fund to buy, a
        // redemption finds it among the holdings.
        openWith(tradeType, {.initialFundCode = QStringLiteral("110011"), .positions = threeHoldings()});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QLineEdit *field = edit(buy ? "fundAmountEdit" : "fundSharesEdit");
        const QString message = buy ? QStringLiteral("申购金额格式不正确，请输入数字，最多两位小数")
                                    : QStringLiteral("赎回份额格式不正确，请输入数字，最多三位小数");

        QTest::keyClicks(field, typed);

        // The field must not drop or mend characters while typing. "1a2" turned into 12 would be a
        // different amount from the one the user sees in mind.
        QCOMPARE(field->text(), typed);
        QVERIFY(shownWidget("errorBanner"));
        QCOMPARE(label("errorText"), message);
        // The figure stays a dash, so the refused text has not been read as some other number.
        QCOMPARE(summary().first(), QStringLiteral("--"));
        // Confirming repeats the same refusal and neither sends a trade nor ends the dialog.
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QCOMPARE(label("errorText"), message);
        QVERIFY(m_fixture.server->requestsTo("POST", kTradePath).isEmpty());
        QCOMPARE(m_result, std::nullopt);

        // Replacing the text with a good number clears the banner without another click on the
        // confirm button, and the summary follows.
        field->selectAll();
        QTest::keyClicks(field, "12.5");
        QVERIFY(!shownWidget("errorBanner"));
        QCOMPARE(summary().first(), buy ? QStringLiteral("¥12.5000") : QStringLiteral("12.5000 份"));
    }

    // Unfinished text is no number yet but nothing wrong: a point before the digits reads as it is.
    void aLeadingPointIsAFraction()
    {
        openWith(1, {.initialFundCode = QStringLiteral("000001"), .initialFundName = QStringLiteral("一号")});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));

        // A lone point is the start of a fraction: the banner stays away and the amount is simply
        // not known yet. With a 5 behind it the amount is 0.5.
        QTest::keyClick(edit("fundAmountEdit"), Qt::Key_Period);
        QVERIFY(!shownWidget("errorBanner"));
        QCOMPARE(summary().first(), QStringLiteral("--"));
        QTest::keyClicks(edit("fundAmountEdit"), "5");

        QVERIFY(!shownWidget("errorBanner"));
        QCOMPARE(summary().first(), QStringLiteral("¥0.5000"));
    }

    // A refusal names its part of the form and goes as soon as that part changes; a change of another
    // part leaves it. Nothing is sent while the form is refused.
    void refusalsGoWhenTheirPartChanges()
    {
        // The three refusals are met one after the other in the same dialog: no fund, no amount,
        // and then a form that goes through.
        m_fixture.server->setReply("GET", kTradeSearchPath,
                                   FakeReply::envelope(QJsonArray{fundHit("000001", "华夏成长混合")}));
        open(1);
        QVERIFY(!shownWidget("errorBanner"));

        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QCOMPARE(label("errorText"), QStringLiteral("请先搜索并选择基金"));
        QVERIFY(shownWidget("errorBanner"));
        // Touching the amount must not clear a message about the fund. The 0 stays in the field
        // and is used further down.
        QTest::keyClicks(edit("fundAmountEdit"), "0");
        QCOMPARE(label("errorText"), QStringLiteral("请先搜索并选择基金"));
        commit(edit("fundSearchEdit"), "华夏");
        auto *hits = m_container->findChild<QListWidget *>("fundHitList");
        QTRY_COMPARE(hits->count(), 1);
        // Choosing a fund is the change that answers the message, so the banner goes at once,
        // before the NAV has come.
        QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(hits->item(0)).center());
        QVERIFY(!shownWidget("errorBanner"));
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));

        // Counts requests on the client's side from here on, so a trade is noticed even if it has
        // not reached the server.
        const ClientReplies replies;
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QCOMPARE(label("errorText"), QStringLiteral("请输入申购金额"));
        // Runs the work already posted, since a request queued for later would otherwise slip past
        // the count of zero.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", kTradePath), 0);
        // Joins the 0 typed earlier to make "0.5", an amount above zero.
        QTest::keyClicks(edit("fundAmountEdit"), ".5");
        QVERIFY(!shownWidget("errorBanner"));

        // Held back so that the banner can be checked both right after the click and while the
        // trade is on its way.
        m_fixture.server->setReply("POST", kTradePath, FakeReply::envelope(true).heldBack());
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QVERIFY(!shownWidget("errorBanner"));
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        QVERIFY(!shownWidget("errorBanner"));
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(true));
        const RecordedRequest sent = m_fixture.server->requestsTo("POST", kTradePath).first();
        // 0.5 yuan in thousandths.
        QCOMPARE(sent.jsonBody()["tradeAmount"].toInteger(), 500);
    }

    void aRefusalThatRestsOnTheDaysNavFollowsIt_data()
    {
        QTest::addColumn<qint64>("nextNav");
        QTest::addColumn<QString>("nextNavText");
        QTest::addColumn<QString>("message");
        // The two rows differ only in the NAV of the second day. 1.25 brings the shares back
        // within range, while 0.001 leaves them just as far out.
        QTest::newRow("the new day's nav mends it") << qint64(1250) << "1.2500" << "";
        QTest::newRow("the new day's nav keeps it") << qint64(1) << "0.0010"
                                                    << "确认份额超出可记录的范围，请检查输入";
    }

    // An amount at a nav of a thousandth buys more shares than the journal records: the refusal
    // rests on the day's nav as well as on the amount, so it goes once another day's nav mends it,
    // and stays while the new nav does not.
    void aRefusalThatRestsOnTheDaysNavFollowsIt()
    {
        QFETCH(qint64, nextNav);
        QFETCH(QString, nextNavText);
        QFETCH(QString, message);
        m_fixture.server->setReply("GET", kNavPath, navOf(1, 20260305));
        openWith(1, {.initialFundCode = QStringLiteral("000001"), .initialFundName = QStringLiteral("一号")});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("0.0010"));
        // Ten million million yuan at a NAV of 0.001 and 0.15% make about 9.985e15 shares, or
        // 9.985e18 in thousandths, which is more than a signed 64-bit integer holds (about
        // 9.22e18). At 1.25 it is about 7.99e15.
        QTest::keyClicks(edit("fundAmountEdit"), "10000000000000");
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QCOMPARE(label("errorText"), QStringLiteral("确认份额超出可记录的范围，请检查输入"));

        // Set only after the first refusal is on screen. The day picked below makes the dialog ask
        // again and receive this NAV.
        m_fixture.server->setReply("GET", kNavPath, navOf(nextNav, 20260227));
        FundTradeDayPicker *picker = openPicker();
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(QDate(2026, 2, 27));
        QTest::mouseClick(picker->findChild<QPushButton *>("pickerConfirm"), Qt::LeftButton);
        // The request count comes first: in the row where the NAV stays at 0.0010 the label alone
        // would match before the new answer has arrived.
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 2);
        QTRY_COMPARE(label("fundNavValue"), nextNavText);

        // The visibility is read along with the text, because label also finds a hidden label,
        // which may still hold the old message.
        QCOMPARE(shownWidget("errorBanner") ? label("errorText") : QString(), message);
        QVERIFY(m_fixture.server->requestsTo("POST", kTradePath).isEmpty());
    }

    // Without positions there is no combo box, and with no fund chosen the dialog asks the server
    // for nothing, not even a NAV.
    void aRedemptionWithoutHoldingsHasNothingToChoose()
    {
        open(2);

        QVERIFY(!m_container->findChild<QComboBox *>());
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QCOMPARE(label("errorText"), QStringLiteral("请选择要赎回的基金"));
        QCOMPARE(m_fixture.server->requests().size(), 0);
    }

    // The limit is the exact holding of 1234.567 shares. 1234.57 is what that rounds to on two
    // decimals, and it is already too much.
    void aRedemptionBeyondTheHoldingIsRefused()
    {
        openWith(2, {.positions = threeHoldings()});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));

        QTest::keyClicks(edit("fundSharesEdit"), "1234.57");
        QTest::mouseClick(confirmButton(), Qt::LeftButton);

        QCOMPARE(label("errorText"), QStringLiteral("赎回份额超过持有份额"));
        QVERIFY(m_fixture.server->requestsTo("POST", kTradePath).isEmpty());
        // Leaves "1234.5", which is within the holding, so the refusal goes as soon as the text
        // changes.
        QTest::keyClick(edit("fundSharesEdit"), Qt::Key_Backspace);
        QVERIFY(!shownWidget("errorBanner"));
    }

    // Covers the choice of a holding, the chip that takes all of it and the manual choice of a fee
    // tier, up to the request that records them.
    void aRedemptionPicksAHoldingAllOfItAndATierByHand()
    {
        // The initial code is the third holding's, so the test also shows that the combo box does
        // not just start at the top.
        openWith(2, {.initialFundCode = QStringLiteral("000001.OF"), .positions = threeHoldings()});
        auto *choice = m_container->findChild<QComboBox *>("fundPositionChoice");
        QCOMPARE(choice->count(), 3);
        QCOMPARE(choice->currentText(), QStringLiteral("华夏成长（000001.OF）"));
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 1);
        QCOMPARE(m_fixture.server->requestsTo("GET", kNavPath).first().queryValue("code"),
                 QStringLiteral("000001.OF"));
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QCOMPARE(label("redeemHolding"), QStringLiteral("持有 800 天 · 0.00%"));

        // Two steps up from the third row reach the first. Each step changes the fund and so asks
        // for a NAV, which makes three requests in all.
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Up);
        QTest::keyClick(choice, Qt::Key_Up);
        QCOMPARE(choice->currentText(), QStringLiteral("易方达蓝筹（110011）"));
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 3);
        QTRY_VERIFY(!m_container->isNavLoading());
        QCOMPARE(label("redeemHolding"), QStringLiteral("持有 100 天 · 0.5000%"));
        // The last chip takes the whole holding, with its third decimal. Before the fee it is
        // worth 1234.567 x 1.25 = 1543.209, less 0.5% or 7.716, which leaves 1535.49.
        QTest::mouseClick(m_container->findChild<QPushButton *>("ratioChip3"), Qt::LeftButton);
        QCOMPARE(edit("fundSharesEdit")->text(), QStringLiteral("1234.567"));
        QCOMPARE(label("proceedsText"), QStringLiteral("预计到账 ¥1535.49（扣手续费）"));
        // The badge marks the tier taken from the days held; 100 days fall into tier 2.
        QVERIFY(tierBadge(2)->isVisible());

        // A tier chosen by hand replaces the automatic one and hides the badge. A second click on
        // the same tier gives the choice back to the days held.
        QTest::mouseClick(m_container->findChild<QPushButton *>("tierRow4"), Qt::LeftButton);
        QCOMPARE(label("redeemHolding"), QStringLiteral("持有 100 天 · 0.00%"));
        QVERIFY(!tierBadge(2)->isVisible());
        QTest::mouseClick(m_container->findChild<QPushButton *>("tierRow4"), Qt::LeftButton);
        QVERIFY(tierBadge(2)->isVisible());
        // This is the tier the days held give anyway. Clicking it still counts as a choice by
        // hand, so the badge goes although the rate stays the same.
        QTest::mouseClick(m_container->findChild<QPushButton *>("tierRow2"), Qt::LeftButton);
        QVERIFY(!tierBadge(2)->isVisible());
        // The summary rounds the shares to two decimals, but the request carries all 1234567
        // thousandths.
        QCOMPARE(summary(), QStringList({"1234.57 份", "¥1535.49", "¥7.7160"}));

        QTest::mouseClick(confirmButton(), Qt::LeftButton);

        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(true));
        const QJsonObject sent = m_fixture.server->requestsTo("POST", kTradePath).first().jsonBody().toObject();
        QCOMPARE(sent.value("stockCode").toString(), QStringLiteral("110011"));
        QCOMPARE(sent.value("tradeQuantity").toInteger(), 1234567);
        // 1234.567 x 1.25 = 1543.20875, rounded to the thousandth. The fee is 0.5% of that, 7.716.
        QCOMPARE(sent.value("tradeAmount").toInteger(), 1543209);
        QCOMPARE(sent.value("totalFee").toInteger(), 7716);
        // Set because the tier was clicked, even though it equals the automatic one.
        QCOMPARE(sent.value("feeManualSelected").toBool(false), true);
        QCOMPARE(sent.value("tradeRemark").toString(), QStringLiteral("基金同步卖出(赎回)"));
    }

    // Chips 0 to 3 stand for a quarter, a third, a half and all. A sent quantity below zero marks
    // the row in which the trade is refused.
    void theShareChipsFillAPartTheFieldTakes_data()
    {
        QTest::addColumn<qint64>("held");
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<qint64>("sentQuantity");
        // Parts of 1234.567 shares, cut to the thousandths the journal keeps: never more than is held.
        QTest::newRow("a quarter") << qint64(1234567) << 0 << "308.641" << qint64(308641);
        QTest::newRow("a third") << qint64(1234567) << 1 << "411.522" << qint64(411522);
        // 1234567 / 2 is 617283.5; the half thousandth is cut off, not rounded up.
        QTest::newRow("a half") << qint64(1234567) << 2 << "617.283" << qint64(617283);
        // All of a subscription's thousandths, to the last one: the fund is redeemed whole.
        QTest::newRow("all of 6998.502") << qint64(6998502) << 3 << "6998.502" << qint64(6998502);
        QTest::newRow("all of a remainder under 0.01") << qint64(2) << 3 << "0.002" << qint64(2);
        // Two decimals are shown when the thousandths digit is zero, and the third appears only
        // when it is needed, as in 6998.502.
        QTest::newRow("all of a whole holding") << qint64(2000000) << 3 << "2000.00" << qint64(2000000);
        // A holding the journal shows below zero has no part to redeem: nothing the field would call no
        // number, and nothing is sent.
        QTest::newRow("all of a holding below zero") << qint64(-1500) << 3 << "0.00" << qint64(-1);
    }

    // A share chip puts a figure the share field reads as it is, and that figure is what is recorded.
    void theShareChipsFillAPartTheFieldTakes()
    {
        QFETCH(qint64, held);
        QFETCH(int, chip);
        QFETCH(QString, filled);
        QFETCH(qint64, sentQuantity);
        openWith(2, {.positions = {holding("110011", "易方达蓝筹", held, 1.5, 100)}});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));

        QTest::mouseClick(m_container->findChild<QPushButton *>(QStringLiteral("ratioChip%1").arg(chip)),
                          Qt::LeftButton);
        // The text must be one the field accepts, so the banner is checked too: a chip's own
        // figure may not be refused as badly typed.
        QCOMPARE(edit("fundSharesEdit")->text(), filled);
        QVERIFY(!shownWidget("errorBanner"));
        QTest::mouseClick(confirmButton(), Qt::LeftButton);

        // The row of the holding below zero ends here: the field reads 0.00, and confirming asks
        // for shares instead of sending a trade.
        if (sentQuantity < 0) {
            QCOMPARE(label("errorText"), QStringLiteral("请输入赎回份额"));
            QVERIFY(m_fixture.server->requestsTo("POST", kTradePath).isEmpty());
            return;
        }
        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(true));
        const QList<RecordedRequest> trades = m_fixture.server->requestsTo("POST", kTradePath);
        QCOMPARE(trades.size(), 1);
        QCOMPARE(trades.first().jsonBody().toObject().value("tradeQuantity").toInteger(), sentQuantity);
    }

    // The mark after the zeros must not let the code through.
    void aFundCodeOfZerosIsNotBought_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("six zeros") << "000000";
        QTest::newRow("with its mark") << "000000.OF";
    }

    // A code of zeros names no fund: a subscription of it would be a holding of nothing.
    void aFundCodeOfZerosIsNotBought()
    {
        QFETCH(QString, code);
        openWith(1, {.initialFundCode = code, .initialFundName = QStringLiteral("无此基金")});
        // The server does give a NAV for this code, so the refusal below comes from the code
        // itself and not from a lack of data.
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QTest::keyClicks(edit("fundAmountEdit"), "100");
        // Created once the NAV has been read, so the list of requests must stay empty from here
        // on.
        const ClientReplies replies;

        QTest::mouseClick(confirmButton(), Qt::LeftButton);

        QCOMPARE(label("errorText"), QStringLiteral("基金代码无效，请重新搜索并选择基金"));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.requests(), QStringList());
        QCOMPARE(m_result, std::nullopt);
    }

    // A trade the server refuses leaves the dialog open with the amount in place and the button
    // ready, so the user can correct it and try again.
    void aFailedSubmissionSaysWhyAndKeepsTheDialog()
    {
        m_fixture.server->setReply("POST", kTradePath, FakeReply::envelope(QJsonValue::Null, 500, "可用资金不足"));
        openWith(1, {.initialFundCode = QStringLiteral("000001"), .initialFundName = QStringLiteral("一号")});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QTest::keyClicks(edit("fundAmountEdit"), "100");

        QTest::mouseClick(confirmButton(), Qt::LeftButton);

        QTRY_COMPARE(label("errorText"), QStringLiteral("提交失败: Exception: 提交交易失败: 可用资金不足"));
        QVERIFY(confirmButton()->isEnabled());
        QCOMPARE(confirmButton()->text(), QStringLiteral("确认加仓"));
        // An empty outer value means that the dialog has not ended.
        QCOMPARE(m_result, std::nullopt);
        QCOMPARE(edit("fundAmountEdit")->text(), QStringLiteral("100"));
    }

    // Closing while the request runs would report a trade that may yet be recorded as not recorded.
    void nothingClosesTheDialogWhileTheTradeIsSent()
    {
        m_fixture.server->setReply("POST", kTradePath, FakeReply::envelope(true).heldBack());
        openWith(2, {.positions = threeHoldings()});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QTest::keyClicks(edit("fundSharesEdit"), "10");

        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        // Checked straight after the click, without waiting: the form must be locked at once, or a
        // second click could send the trade twice.
        QCOMPARE(confirmButton()->text(), QStringLiteral("提交中…"));
        QVERIFY(!confirmButton()->isEnabled());
        QVERIFY(!m_container->findChild<QPushButton *>("cancelButton")->isEnabled());
        // Tries the ways out that remain, the close button and Escape; "取消" is already disabled.
        QTest::mouseClick(m_container->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
        QTest::keyClick(m_container->window(), Qt::Key_Escape);
        QCOMPARE(m_result, std::nullopt);
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        // A close that was only queued would take effect now, so the result is checked a second
        // time.
        QVERIFY(PostedWork::run());
        QCOMPARE(m_result, std::nullopt);
        m_fixture.server->releaseHeld();

        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(true));
        // One click, one trade, in spite of the attempts to close in between.
        QCOMPARE(m_fixture.server->requestsTo("POST", kTradePath).size(), 1);
    }

    // Escape leaves as "取消" and the close button do, in "同步加仓" and "同步减仓" alike.
    void cancelAndCloseReportNothingRecorded_data()
    {
        QTest::addColumn<int>("tradeType");
        QTest::addColumn<QString>("button");
        QTest::newRow("同步加仓, 取消") << 1 << "cancelButton";
        QTest::newRow("同步加仓, close") << 1 << "closeButton";
        QTest::newRow("同步加仓, Escape") << 1 << QString();
        QTest::newRow("同步减仓, 取消") << 2 << "cancelButton";
        QTest::newRow("同步减仓, Escape") << 2 << QString();
    }

    // An empty button name stands for the Escape key. In every row the inner value must be false,
    // which is different from an empty outer one.
    void cancelAndCloseReportNothingRecorded()
    {
        QFETCH(int, tradeType);
        QFETCH(QString, button);
        openWith(tradeType, {.positions = threeHoldings()});

        // Escape goes to the widget that has the focus, as from a keyboard, so a field that kept
        // the key for itself would be noticed. If the focus is outside the dialog, the dialog's
        // window gets the key.
        QWidget *focus = QApplication::focusWidget();
        if (button.isEmpty())
            QTest::keyClick(focus && focus->window() == m_container->window() ? focus : m_container->window(),
                            Qt::Key_Escape);
        else
            QTest::mouseClick(m_container->findChild<QPushButton *>(button), Qt::LeftButton);

        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(false));
    }

    // Every way of closing is combined with both kinds of read, which makes eight rows.
    void closingTheDialogStopsItsReads_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("way");
        for (const char *way : {"cancelButton", "closeButton", "Escape", "the window's close"}) {
            QTest::addRow("the NAV, %s", way) << kNavPath << QString::fromUtf8(way);
            QTest::addRow("the search, %s", way) << kTradeSearchPath << QString::fromUtf8(way);
        }
    }

    // Given the fund's NAV or a search held by the server, when the user closes the dialog, whichever way,
    // then the client aborts the read and asks nothing after it: the NAV's answer of none would have asked
    // for the fund's quote, and the search's the next text.
    void closingTheDialogStopsItsReads()
    {
        QFETCH(QString, held);
        QFETCH(QString, way);
        // These replies would let the reads carry on: a NAV answer of none leads to the quote, and
        // the quotes path has an answer ready. Requests after the close would therefore show up in
        // the counts.
        m_fixture.server->setReply("GET", kNavPath, noNav());
        m_fixture.server->setReply("GET", kTradeQuotesPath, FakeReply::envelope(QJsonObject{}));
        m_fixture.server->setReply("GET", kTradeSearchPath,
                                   FakeReply::envelope(QJsonArray{fundHit("000001", QStringLiteral("一号"))}));
        const FakeReply answer = held == kNavPath ? noNav() : FakeReply::envelope(QJsonArray{});
        // Replaces one of the replies above, so it must come after them. Only the read named by
        // the row is held back.
        m_fixture.server->setReply("GET", held, FakeReply(answer).heldBack());
        // Created before the dialog opens, so the counts at the end include its very first
        // request.
        const ClientReplies replies;
        if (held == kNavPath) {
            openWith(1, {.initialFundCode = QStringLiteral("000001"), .initialFundName = QStringLiteral("一号")});
        } else {
            open(1);
            commit(edit("fundSearchEdit"), QStringLiteral("一号"));
            // Typed while the first search runs: searched when it ends.
            commit(edit("fundSearchEdit"), QStringLiteral("基金"));
        }
        // Closing earlier could find no read at the server, and there would be nothing to abort.
        QTRY_VERIFY2(m_fixture.server->heldCount() == 1, "the read reached the server");

        if (way == u"Escape")
            QTest::keyClick(m_container->window(), Qt::Key_Escape);
        else if (way == u"the window's close")
            m_window->close();
        else
            QTest::mouseClick(m_container->findChild<QPushButton *>(way), Qt::LeftButton);
        QTRY_VERIFY2(m_result.has_value(), "the dialog closed");

        // The abort is checked before the server lets go, so the read cannot simply have finished
        // by itself.
        QTRY_VERIFY2(replies.abortedTo("GET", held) == 1, "the client aborted the read under way");
        m_fixture.server->releaseHeld();
        QVERIFY(PostedWork::run());
        // Only the held read was ever made: no second search for the waiting text, and no quote
        // after the NAV.
        QCOMPARE(replies.madeTo("GET", held), 1);
        QCOMPARE(replies.madeTo("GET", kTradeQuotesPath), 0);
    }

    // The trade day and the half of the day together give the confirmation day whose NAV is asked
    // for. Three visits to the picker cover a day after 3 pm, a weekend and a cancelled change.
    void theTradeDayPickerMovesTheConfirmationDay()
    {
        openWith(1, {.initialFundCode = QStringLiteral("000001"), .initialFundName = QStringLiteral("一号")});
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 1);
        // At the fixed 10:30 the dialog starts on today and before 3 pm, so there is no separate
        // confirmation day to show.
        QCOMPARE(label("tradeDayText"), QStringLiteral("03月05日"));
        QCOMPARE(label("tradePeriodChip"), QStringLiteral("下午3点前"));
        QVERIFY(!shownWidget("confirmDayText"));

        FundTradeDayPicker *picker = openPicker();
        QVERIFY(picker);
        // The calendar spans one year back from today, and a future day cannot be picked.
        QCOMPARE(picker->calendar()->maximumDate(), kNow.date());
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2025, 3, 5));
        // 27 February 2026 is a Friday. After 3 pm the trade counts for the next working day,
        // Monday 2 March, and the NAV is asked for that date.
        picker->calendar()->setSelectedDate(QDate(2026, 2, 27));
        QTest::mouseClick(picker->findChild<QPushButton *>("afterThreeChip"), Qt::LeftButton);
        QTest::mouseClick(picker->findChild<QPushButton *>("pickerConfirm"), Qt::LeftButton);

        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 2);
        QCOMPARE(m_fixture.server->requestsTo("GET", kNavPath).last().queryValue("date"), QStringLiteral("20260302"));
        QCOMPARE(label("tradeDayText"), QStringLiteral("02月27日"));
        QCOMPARE(label("tradePeriodChip"), QStringLiteral("下午3点后"));
        QCOMPARE(label("confirmDayText"), QStringLiteral("净值确认日03月02日"));
        QVERIFY(shownWidget("confirmDayText"));

        picker = openPicker();
        QVERIFY(picker);
        // 21 February is a Saturday, so the NAV asked for is Monday's, the 23rd. The line with the
        // confirmation day stays hidden all the same, as the trade is before 3 pm.
        picker->calendar()->setSelectedDate(QDate(2026, 2, 21));
        QTest::mouseClick(picker->findChild<QPushButton *>("beforeThreeChip"), Qt::LeftButton);
        QTest::mouseClick(picker->findChild<QPushButton *>("pickerConfirm"), Qt::LeftButton);
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 3);
        QCOMPARE(m_fixture.server->requestsTo("GET", kNavPath).last().queryValue("date"), QStringLiteral("20260223"));
        QVERIFY(!shownWidget("confirmDayText"));

        picker = openPicker();
        QVERIFY(picker);
        // Cancelling drops the day picked in the calendar: the label keeps 21 February and no
        // fourth NAV request is made.
        picker->calendar()->setSelectedDate(QDate(2026, 1, 5));
        QTest::mouseClick(picker->findChild<QPushButton *>("pickerCancel"), Qt::LeftButton);
        QTRY_VERIFY(!shownWidget("fundTradeDayPicker"));
        QCOMPARE(label("tradeDayText"), QStringLiteral("02月21日"));
        QCOMPARE(m_fixture.server->requestsTo("GET", kNavPath).size(), 3);
    }

    // The changed rate lasts for this trade only. The test goes from the default of 0.15% to 0 and
    // back, and the estimate must follow both times.
    void theBuyRateCanBeChangedForThisTradeAndRestored()
    {
        openWith(1, {.initialFundCode = QStringLiteral("000001"), .initialFundName = QStringLiteral("一号")});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QTest::keyClicks(edit("fundAmountEdit"), "10000");

        QTest::mouseClick(m_container->findChild<QPushButton *>("buyRateButton"), Qt::LeftButton);
        QTRY_VERIFY(shownWidget("buyRateField"));
        auto *field = qobject_cast<QLineEdit *>(shownWidget("buyRateField"));
        QCOMPARE(field->text(), QStringLiteral("0.1500"));
        QCOMPARE(qobject_cast<QLabel *>(shownWidget("buyRateNote"))->text(),
                 QStringLiteral("默认值来自账户设置，本次可临时修改（仅当前交易生效）。"));
        // There is nothing to restore while the default is in force, so the button is not offered.
        QVERIFY(!buttonWithText(field->window(), "恢复默认"));
        // Text that is no rate stays as typed, is named under the field and changes nothing; the
        // message goes with the next edit.
        for (const char *typed : {".", "-0.15", "0.123456"}) {
            field->clear();
            QTest::keyClicks(field, typed);
            QCOMPARE(field->text(), QString::fromLatin1(typed));
            // Typing alone brings no message here; the text is judged when "确定" is clicked, and
            // the editor then stays open.
            QVERIFY(!shownWidget("buyRateError"));
            QTest::mouseClick(buttonWithText(field->window(), "确定"), Qt::LeftButton);
            QVERIFY(shownWidget("buyRateField"));
            auto *refusal = qobject_cast<QLabel *>(shownWidget("buyRateError"));
            QVERIFY(refusal);
            QCOMPARE(refusal->text(), QStringLiteral("买入费率格式不正确，请输入数字，最多四位小数"));
        }
        field->clear();
        QVERIFY(!shownWidget("buyRateError"));
        // Zero is a valid rate and not a missing one: 10000 / 1.25 gives 8000 shares without a
        // fee.
        QTest::keyClicks(field, "0");
        QTest::mouseClick(buttonWithText(field->window(), "确定"), Qt::LeftButton);
        QTRY_VERIFY(!shownWidget("buyRateField"));

        QTRY_COMPARE(label("buyRateText"), QStringLiteral("0.00%"));
        QCOMPARE(label("estimatedShares"), QStringLiteral("8000.00 份"));
        QCOMPARE(label("estimatedFee"), QStringLiteral("¥0.00"));

        QTest::mouseClick(m_container->findChild<QPushButton *>("buyRateButton"), Qt::LeftButton);
        QTRY_VERIFY(shownWidget("buyRateField"));
        // The editor is looked up afresh, because the first one has been closed and the old
        // pointer may no longer be valid.
        field = qobject_cast<QLineEdit *>(shownWidget("buyRateField"));
        QCOMPARE(qobject_cast<QLabel *>(shownWidget("buyRateNote"))->text(),
                 QStringLiteral("当前为本次手动修改值（默认 0.1500%），可点击\"恢复默认\"还原。"));
        QTest::mouseClick(buttonWithText(field->window(), "恢复默认"), Qt::LeftButton);
        QTRY_VERIFY(!shownWidget("buyRateField"));
        QTRY_COMPARE(label("buyRateText"), QStringLiteral("0.1500%"));
        QCOMPARE(label("estimatedFee"), QStringLiteral("¥15.0000"));
    }

    // The last two rows hold rates the field refuses. The fee sent shows that the account's own
    // rate was used and not a rounded one.
    void theBuyRateEditorShowsTheRateInForce_data()
    {
        QTest::addColumn<double>("accountRate");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("sentFee");
        // On 1,000,000 yuan: the fee is the amount times the rate in percent / 100.
        QTest::newRow("the account's rate") << 0.12 << "0.1200" << true << qint64(1200000);
        // A rate the field cannot hold shows as it is, for the field to refuse, and stays in force: it is
        // never put in as another rate ("0.00", "0.1235") that an unchanged "确定" would then apply.
        QTest::newRow("below a ten-thousandth of a percent") << 0.00008 << "0.00008" << false << qint64(800);
        QTest::newRow("more than four decimals") << 0.123456 << "0.123456" << false << qint64(1234560);
    }

    void theBuyRateEditorShowsTheRateInForce()
    {
        QFETCH(double, accountRate);
        QFETCH(QString, filled);
        QFETCH(bool, taken);
        QFETCH(qint64, sentFee);
        Account account;
        account.id = 7;
        account.accountType = 6;
        account.fundSubscribeRate = accountRate;
        openWith(1, {.account = account, .initialFundCode = QStringLiteral("000001"),
                     .initialFundName = QStringLiteral("一号")});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QTest::keyClicks(edit("fundAmountEdit"), "1000000");

        QTest::mouseClick(m_container->findChild<QPushButton *>("buyRateButton"), Qt::LeftButton);
        QTRY_VERIFY(shownWidget("buyRateField"));
        auto *field = qobject_cast<QLineEdit *>(shownWidget("buyRateField"));
        QCOMPARE(field->text(), filled);
        // The text is confirmed just as the editor filled it in, which is where a rounded rate
        // would slip into the trade.
        QTest::mouseClick(buttonWithText(field->window(), "确定"), Qt::LeftButton);
        // The refused editor keeps its text and has to be left through "取消"; the trade then goes
        // out at the account's rate.
        if (!taken) {
            QVERIFY(shownWidget("buyRateError"));
            QCOMPARE(field->text(), filled);
            QTest::mouseClick(buttonWithText(field->window(), "取消"), Qt::LeftButton);
        }
        QTRY_VERIFY(!shownWidget("buyRateField"));
        QTest::mouseClick(confirmButton(), Qt::LeftButton);

        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(true));
        const QList<RecordedRequest> trades = m_fixture.server->requestsTo("POST", kTradePath);
        QCOMPARE(trades.size(), 1);
        QCOMPARE(trades.first().jsonBody().toObject().value("totalFee").toInteger(), sentFee);
    }

    // The account's redemption rules replace the five default tiers, so only two tier labels are
    // expected.
    void theAccountsFeeSettingsApply()
    {
        Account account;
        account.id = 7;
        account.accountType = 6;
        account.fundSubscribeRate = 0.12;
        // The rules are given with the longer period first, on purpose out of order. The labels
        // must come out by rising days, and 100 days must fall into the tier from 30 to 365 days,
        // at 0.3%.
        account.fundRedeemRules = QStringLiteral(R"([{"days":365,"rate":0.3},{"days":30,"rate":0.6}])");

        openWith(2, {.account = account, .positions = threeHoldings()});

        QStringList labels;
        for (QLabel *tier : m_container->findChildren<QLabel *>("tierLabel"))
            labels.append(tier->text());
        QCOMPARE(labels, QStringList({"持有天数 ≤ 30天", "30天 ≤ 持有天数 ≤ 365天"}));
        QCOMPARE(label("redeemHolding"), QStringLiteral("持有 100 天 · 0.3000%"));
    }

    // A class C fund account buys at the NAV without a fee, whatever subscription rate it keeps.
    void aClassCFundAccountPaysNoSubscriptionFee()
    {
        Account account;
        account.id = 7;
        account.accountType = 6;
        // The rate of 1.5 set beside the mode would leave a fee of 150 on 10000 yuan, so the zero
        // below can only come from the mode.
        account.fundFeeMode = 3;
        account.fundSubscribeRate = 1.5;
        openWith(1, {.account = account, .initialFundCode = QStringLiteral("000001"),
                     .initialFundName = QStringLiteral("一号C")});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QTest::keyClicks(edit("fundAmountEdit"), "10000");

        QCOMPARE(label("buyRateText"), QStringLiteral("0.00%"));
        // The whole amount buys shares: 10000 / 1.25 = 8000.
        QCOMPARE(summary(), QStringList({"¥10000.00", "8000.00 份", "¥0.00"}));
        QTest::mouseClick(confirmButton(), Qt::LeftButton);

        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(true));
        const QJsonObject sent = m_fixture.server->requestsTo("POST", kTradePath).first().jsonBody().toObject();
        QCOMPARE(sent.value("totalFee").toInteger(), 0);
        QCOMPARE(sent.value("tradeQuantity").toInteger(), 8000000);
        QCOMPARE(sent.value("tradeAmount").toInteger(), 10000000);
    }

    // A holding of 0.002 shares can only be redeemed because the field takes three decimals; 0.01,
    // the smallest step with two, is already more than is held.
    void aRemainderUnderACentIsTypedAndRedeemed()
    {
        openWith(2, {.positions = {holding("110011", "易方达蓝筹", 2, 1.5, 100)}});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));

        QTest::keyClicks(edit("fundSharesEdit"), "0.01");
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QCOMPARE(label("errorText"), QStringLiteral("赎回份额超过持有份额"));
        // Selected first so that the new figure replaces the refused one instead of being added to
        // it.
        edit("fundSharesEdit")->selectAll();
        QTest::keyClicks(edit("fundSharesEdit"), "0.002");
        QVERIFY(!shownWidget("errorBanner"));
        QTest::mouseClick(confirmButton(), Qt::LeftButton);

        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(true));
        const QJsonObject sent = m_fixture.server->requestsTo("POST", kTradePath).first().jsonBody().toObject();
        QCOMPARE(sent.value("tradeQuantity").toInteger(), 2);
    }

    // The two ages fall into different tiers, 410 days into tier 3 at 0.25% and 20 days into tier
    // 1 at 0.75%.
    void aHoldingWithoutAFirstBuyCountsItsDaysFromItsEarliestTrade_data()
    {
        QTest::addColumn<int>("firstTradeDaysBack");
        QTest::addColumn<QString>("holdingText");
        QTest::addColumn<int>("automaticTier");
        // The confirmation day is the Thursday itself: the trade is placed before 3 pm.
        QTest::newRow("410 days") << 410 << "持有 410 天 · 0.2500%" << 3;
        QTest::newRow("20 days") << 20 << "持有 20 天 · 0.7500%" << 1;
    }

    // A held fund whose first buy time is unknown counts its days from its earliest trade, as its row in
    // the fund tab does, and takes the tier those days give.
    void aHoldingWithoutAFirstBuyCountsItsDaysFromItsEarliestTrade()
    {
        QFETCH(int, firstTradeDaysBack);
        QFETCH(QString, holdingText);
        QFETCH(int, automaticTier);
        const QDate first = kNow.date().addDays(-firstTradeDaysBack);
        // The earliest valid trade is neither first nor last in the list, and the row 30 days
        // older is marked deleted. Taking a row by its place, or counting the deleted one, would
        // give the wrong number of days.
        m_fixture.server->setReply(
            "GET", kTradeListPath,
            FakeReply::envelope(QJsonArray{tradeRow(kNow.date().addDays(-5)), tradeRow(first),
                                           tradeRow(first.addDays(-30), 1)})
                .heldBack());
        openWith(2, {.positions = {unknownFirstBuy()}});
        // The reply is held so that the state before the trades are known can be checked.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        const RecordedRequest asked = m_fixture.server->requestsTo("GET", kTradeListPath).first();
        QCOMPARE(asked.queryValue("stockCode"), QStringLiteral("110011"));
        QCOMPARE(asked.queryValue("accountId"), QStringLiteral("7"));
        // While they are read no tier is taken for it.
        QCOMPARE(label("redeemHolding"), QStringLiteral("持有 -- 天 · 未选费率"));
        // The note takes the place of an automatic tier while the days are unknown, and it goes
        // once the trades have given them.
        QVERIFY(shownWidget("holdingDaysNote"));
        for (int tier = 0; tier < 5; ++tier)
            QVERIFY(!tierBadge(tier)->isVisible());

        m_fixture.server->releaseHeld();

        QTRY_COMPARE(label("redeemHolding"), holdingText);
        QVERIFY(tierBadge(automaticTier)->isVisible());
        QVERIFY(!shownWidget("holdingDaysNote"));
    }

    // An empty list of trades and a failed read leave the age equally unknown but need different
    // notes, and only the second can be mended by a retry.
    void aHoldingOfUnknownAgeTakesNoTierByItself_data()
    {
        QTest::addColumn<FakeReply>("trades");
        QTest::addColumn<QString>("note");
        QTest::newRow("no trades") << FakeReply::envelope(QJsonArray{})
                                   << "该基金没有首次买入时间，也没有交易记录，无法计算持有天数，请按实际持有天数选择赎回费率";
        QTest::newRow("the trades fail")
            << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"))
            << "读取交易记录失败，无法计算持有天数（Exception: 获取交易记录失败: 服务繁忙），请按实际持有天数选择赎回费率";
    }

    // Where the days cannot be known the dialog says why instead of charging the dearest tier: nothing is
    // sent until the user picks a tier, and a failed read offers "重试".
    void aHoldingOfUnknownAgeTakesNoTierByItself()
    {
        QFETCH(FakeReply, trades);
        QFETCH(QString, note);
        // The row's name decides which branch runs at the end, so renaming that row means changing
        // this line too.
        const bool failed = QString::fromUtf8(QTest::currentDataTag()) == QLatin1String("the trades fail");
        m_fixture.server->setReply("GET", kTradeListPath, trades);
        openWith(2, {.positions = {unknownFirstBuy()}});
        QTRY_COMPARE(label("fundNavValue"), QStringLiteral("1.2500"));
        QTRY_COMPARE(label("holdingDaysNoteText"), note);
        QCOMPARE(label("redeemHolding"), QStringLiteral("持有 -- 天 · 未选费率"));
        QCOMPARE(m_container->findChild<QPushButton *>("holdingDaysRetry")->isVisible(), failed);
        for (int tier = 0; tier < 5; ++tier)
            QVERIFY(!tierBadge(tier)->isVisible());

        QTest::keyClicks(edit("fundSharesEdit"), "100");
        // Without a tier the fee and the proceeds cannot be worked out, although the NAV and the
        // shares are known.
        QCOMPARE(summary(), QStringList({"100.00 份", "¥--", "¥--"}));
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QCOMPARE(label("errorText"), QStringLiteral("持有天数未知，请选择赎回费率"));
        QVERIFY(m_fixture.server->requestsTo("POST", kTradePath).isEmpty());

        if (failed) {
            // The server recovers before the retry. The 400 days it now gives choose a tier, which
            // also settles the refusal about the missing one.
            m_fixture.server->setReply("GET", kTradeListPath,
                                       FakeReply::envelope(QJsonArray{tradeRow(kNow.date().addDays(-400))}));
            QTest::mouseClick(m_container->findChild<QPushButton *>("holdingDaysRetry"), Qt::LeftButton);
            QTRY_COMPARE(label("redeemHolding"), QStringLiteral("持有 400 天 · 0.2500%"));
            QVERIFY(!shownWidget("errorBanner"));
            return;
        }
        // A tier picked by hand is enough to go on: the days stay unknown, but the rate is set and
        // the refusal goes.
        QTest::mouseClick(m_container->findChild<QPushButton *>("tierRow2"), Qt::LeftButton);
        QVERIFY(!shownWidget("errorBanner"));
        QCOMPARE(label("redeemHolding"), QStringLiteral("持有 -- 天 · 0.5000%"));
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(true));
        const QJsonObject sent = m_fixture.server->requestsTo("POST", kTradePath).first().jsonBody().toObject();
        // 100 shares x 1.25 = 125 yuan, and 0.5% of that is 0.625, sent as 625 thousandths.
        QCOMPARE(sent.value("totalFee").toInteger(), 625);
        QCOMPARE(sent.value("feeManualSelected").toBool(false), true);
    }

    // Given the trades of a fund of unknown age read page by page, when the user closes the redemption while
    // a page is on its way, then no page is asked after it.
    void aRedemptionClosedWhileItsTradesAreReadAsksNoMorePages()
    {
        // The trades come in several pages, and the answer to the second request is the one held
        // back, so the dialog is closed in the middle of the reading.
        m_fixture.server->setHandler("GET", kTradeListPath,
                                     TradeListPages::handler(TradeListPages::honest(5000), 2));
        openWith(2, {.positions = {unknownFirstBuy()}});
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeListPath).size(), 2);

        QTest::mouseClick(m_container->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        QTRY_COMPARE(m_result, std::optional<std::optional<bool>>(false));
        m_fixture.server->releaseHeld();
        // Waits until the dialog is gone and then runs the posted work, so a third page asked for
        // late would still be counted.
        QTRY_VERIFY(!m_window->findChild<FundTradeContainer *>());
        QVERIFY(PostedWork::run());
        QCOMPARE(m_fixture.server->requestsTo("GET", kTradeListPath).size(), 2);
    }

private:
    void open(int tradeType) { openWith(tradeType, {}); }

    // Opens the dialog and returns once it is visible. The steps after it rely on m_container,
    // which belongs to the dialog and is valid only as long as that exists.
    void openWith(int tradeType, FundTradeOptions options)
    {
        m_result.reset();
        // The dialog runs as a coroutine beside the test, so this call returns while it is still
        // open. The account id 7 and the name 我的基金 are the ones the tests look for in the requests
        // and in the subtitle.
        m_task.emplace(keep(showFundTrade(m_window.get(), 7, QStringLiteral("我的基金"), ApiService(), tradeType,
                                          std::move(options)),
                            &m_result));
        // The container may appear only after some turns of the event loop, so it is awaited
        // before the pointer is taken.
        QTRY_VERIFY(m_window->findChild<FundTradeContainer *>());
        m_container = m_window->findChild<FundTradeContainer *>();
        QTRY_VERIFY(m_container->isVisible());
    }

    // Returns null if the picker does not appear in time, and the caller checks that with QVERIFY.
    // The QTRY macros leave a function with a bare return, so they cannot be used in one that
    // returns a value.
    FundTradeDayPicker *openPicker()
    {
        QTest::mouseClick(m_container->findChild<QPushButton *>("tradeTimeRow"), Qt::LeftButton);
        // Laid out, so that its chips take clicks.
        const bool shown = QTest::qWaitFor([] {
            // Found afresh on each turn of the wait, because the picker may not exist yet when the
            // wait begins.
            QWidget *picker = shownWidget("fundTradeDayPicker");
            return picker && !picker->findChild<QPushButton *>("afterThreeChip")->rect().isEmpty();
        }, TestWait::limitMs);
        if (!shown)
            return nullptr;
        return qobject_cast<FundTradeDayPicker *>(shownWidget("fundTradeDayPicker"));
    }

    // Reads hidden labels as well, so a test that cares whether a message is on screen must also
    // ask shownWidget. A missing label gives a marker with its name, which makes the comparison
    // fail with a readable text instead of a crash.
    QString label(const char *name) const
    {
        auto *found = m_container->findChild<QLabel *>(QString::fromLatin1(name));
        return found ? found->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }

    QLineEdit *edit(const char *name) const { return m_container->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    QPushButton *confirmButton() const { return m_container->findChild<QPushButton *>("confirmButton"); }

    // The badge is looked up inside its row, since the rows share one object name for it. A row
    // that does not exist would be a null pointer here, so the index must be one of the tiers
    // shown.
    QWidget *tierBadge(int index) const
    {
        return m_container->findChild<QPushButton *>(QStringLiteral("tierRow%1").arg(index))
            ->findChild<QWidget *>("tierAutoBadge");
    }

    // The three figures at the foot in their order on screen: for a subscription amount, shares
    // and fee; for a redemption shares, proceeds and fee.
    QStringList summary() const
    {
        return {label("summaryValue0"), label("summaryValue1"), label("summaryValue2")};
    }

    JournalServerFixture m_fixture;
    std::unique_ptr<QWidget> m_window;
    // Not owned: the dialog's widgets belong to the window, and openWith sets this anew for each
    // dialog.
    FundTradeContainer *m_container = nullptr;
    // The outer value is empty while the dialog is open. Once it has ended, the inner one is its
    // answer: true for a recorded trade, false for one that was cancelled.
    std::optional<std::optional<bool>> m_result;
    // Declared after m_result because the coroutine in it writes there; members are destroyed from
    // the last to the first, so the task goes before its target.
    std::optional<QCoro::Task<>> m_task;
};

VORNIC_TEST_MAIN(FundTradeDialogTest)
#include "tst_fund_trade_dialog.moc"
