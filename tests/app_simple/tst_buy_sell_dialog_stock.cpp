/*
 * Runs a BuySellDialog against a scripted server and checks both what the user sees and which
 * requests go out. A test usually sets its replies first, then opens the dialog from a set of
 * inputs and works it with typed text, clicks and keys. Replies have to be in place before the
 * dialog opens, because a stock given in the inputs is priced on opening. Answers arrive
 * asynchronously, so a waiting check comes before the plain comparisons that rely on it. The rig
 * is shared by the whole class and is reset before each test, and the data functions supply the
 * rows.
 */
#include "tst_buy_sell_dialog_rig.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QUrlQuery>

#include <memory>

// Choosing the stock: the search and its suggestions, the holdings of a sell, the reference price
// with the largest quantity the cash buys, and the exchange-traded-fund flag.
class TestBuySellDialogStock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void searchNeedsTwoCharacters();
    void suggestionsContainTheTypedText_data();
    void suggestionsContainTheTypedText();
    void choosingASuggestion();
    void textTypedDuringASearchIsSearchedNext();
    void aFailedSearchSaysWhyAndRetries_data();
    void aFailedSearchSaysWhyAndRetries();
    void referenceAndCapacity_data();
    void referenceAndCapacity();
    void lateReferencePriceOfAnEarlierStockIsDropped();
    void sellLimitFromThePickedHolding();
    void sellAfterASearchFollowsTheHolding_data();
    void sellAfterASearchFollowsTheHolding();
    void etfFlag_data();
    void etfFlag();
    void aCodeOfNoSecurityIsNotBought_data();
    void aCodeOfNoSecurityIsNotBought();
    void keysInTheOpenListStepOverWholeCharacters_data();
    void keysInTheOpenListStepOverWholeCharacters();

private:
    // Shared by all tests: started once in initTestCase, then reset before and finished after each
    // one, so a reply or handler set by one test has to be set again by the next that needs it.
    BuySellRig m_rig;
};

namespace {

// The server returns this whole list whatever text is asked for, so any narrowing seen in the
// suggestions is done by the dialog. The last hit has a Latin name and a Chinese one, to show
// which of them is matched and displayed.
const QJsonArray kHits{BuySellRig::hit(1, "600519", "贵州茅台"), BuySellRig::hit(2, "000001", "平安银行"),
                       BuySellRig::hit(3, "us_qqq", "Invesco QQQ"),
                       BuySellRig::hit(4, "600036", "CMB", QStringLiteral("招商银行"))};

// Opens on the sell side with two holdings. Their order matters: row 0 is 600519 with 800 shares
// and row 1 is 000001 with 300, and the tests pick them by row. Tests that must begin on the buy
// side set tradeType back to 1.
BuySellDialogInputs sellInputs()
{
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.tradeType = 2;
    inputs.positions = {BuySellRig::holding("600519", "贵州茅台", 800),
                        BuySellRig::holding("000001", "平安银行", 300)};
    return inputs;
}

// Collects the texts in the order they were asked for. Comparing the full list makes a repeated or
// surplus search fail as well as a missing one. Fund searches use another path and are not
// included.
QStringList searchedTexts(BuySellRig &rig)
{
    QStringList texts;
    for (const RecordedRequest &request : rig.requestsTo("GET", "/stock/base/search"))
        texts.append(request.queryValue(QStringLiteral("stockStr")));
    return texts;
}

} // namespace

// If the rig does not start, the failed QVERIFY here makes Qt Test skip every test of the class.
void TestBuySellDialogStock::initTestCase()
{
    QVERIFY(m_rig.start());
}

// The default hits go in after the reset. A test that needs other answers replaces them in its own
// body, before it types anything.
void TestBuySellDialogStock::init()
{
    m_rig.reset();
    m_rig.setHits(kHits);
}

// Qt Test calls this after a failed test too, so a check that returns early from a test body still
// ends with the rig being finished.
void TestBuySellDialogStock::cleanup()
{
    m_rig.finish();
}

void TestBuySellDialogStock::searchNeedsTwoCharacters()
{
    BuySellDialog *dialog = m_rig.open(BuySellRig::buyInputs());
    QLineEdit *search = BuySellRig::edit(dialog, "stockSearchEdit");
    QCOMPARE(search->placeholderText(), QStringLiteral("输入股票/ETF代码或名称(至少2个字)"));
    // One character is not searched: the first search is the one for two.
    BuySellRig::type(search, "6");
    // Adds to the 6 already in the box, which makes 60. Had the single character been searched, it
    // would stand first in the list compared next.
    QTest::keyClicks(search, "0");
    QTRY_COMPARE(searchedTexts(m_rig), QStringList{"60"});
    const RecordedRequest request = m_rig.requestsTo("GET", "/stock/base/search").first();
    QCOMPARE(request.queryValue("accountId"), QStringLiteral("7"));
    // The list must be seen open before Backspace is pressed, or the wait for it to close would
    // succeed without anything having changed.
    QTRY_VERIFY(BuySellRig::visibleSuggestions(dialog));

    // Back to one character: the list empties and nothing more is asked.
    QTest::keyClick(search, Qt::Key_Backspace);
    QTRY_VERIFY(!BuySellRig::visibleSuggestions(dialog));
    QCOMPARE(searchedTexts(m_rig), QStringList{"60"});
}

void TestBuySellDialogStock::suggestionsContainTheTypedText_data()
{
    QTest::addColumn<bool>("isFund");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("labels");

    // Both 600519 and 600036 contain 60, while 000001 and us_qqq do not, so two of the four hits
    // remain.
    QTest::newRow("code") << false << "60" << QStringList{"贵州茅台 (600519)", "招商银行 (600036)"};
    // The server does return hits for this text, but neither a code nor a name among them contains
    // gzmt, so the list ends up empty.
    QTest::newRow("hit found by a phonetic abbreviation is left out")
        << false << "gzmt" << QStringList();
    QTest::newRow("any case") << false << "qqq" << QStringList{"Invesco QQQ (us_qqq)"};
    // The name CMB does not contain the typed text. The hit is found by its Chinese name, which is
    // also the one the label shows.
    QTest::newRow("Chinese name before the name") << false << "招商" << QStringList{"招商银行 (600036)"};
    // Of the four codes only 000001 contains 0001; 600036 has 0003 in that place.
    QTest::newRow("fund account asks for funds") << true << "0001" << QStringList{"平安银行 (000001)"};
}

void TestBuySellDialogStock::suggestionsContainTheTypedText()
{
    QFETCH(bool, isFund);
    QFETCH(QString, typed);
    QFETCH(QStringList, labels);

    // Set for every row but asked for only by the fund row. The stock path already has the same
    // hits from init.
    m_rig.server().setReply("GET", BuySellRig::api("/stock/base/fund/search"), FakeReply::envelope(kHits));
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.isFund = isFund;
    BuySellDialog *dialog = m_rig.open(inputs);
    QLineEdit *search = BuySellRig::edit(dialog, "stockSearchEdit");
    if (isFund)
        QCOMPARE(search->placeholderText(), QStringLiteral("输入基金代码或名称(至少2个字)"));
    // The text is expected to cause a single search for all of it, unlike the key by key typing in
    // other tests, where 60 is searched before 6005.
    BuySellRig::typeText(search, typed);

    const QString path = isFund ? "/stock/base/fund/search" : "/stock/base/search";
    QTRY_COMPARE(m_rig.requestsTo("GET", path).size(), 1);
    QCOMPARE(m_rig.requestsTo("GET", path).first().queryValue("stockStr"), typed);
    // The spinner going away shows that the reply was handled. The row that expects no labels
    // needs this, since an empty list would match before any answer had come.
    QTRY_VERIFY(!BuySellRig::find(dialog, "searchSpinner")->isVisible());
    QTRY_COMPARE(BuySellRig::suggestionLabels(dialog), labels);
}

void TestBuySellDialogStock::choosingASuggestion()
{
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    // At the reference price of 12.500 this cash buys 10000 / 12.5 = 800 shares, the quantity
    // expected in the note below.
    inputs.availableCash = 10000;
    BuySellDialog *dialog = m_rig.open(inputs);
    m_rig.chooseSuggestion(dialog, "6005", "贵州茅台 (600519)");

    QCOMPARE(BuySellRig::edit(dialog, "stockSearchEdit")->text(), QStringLiteral("贵州茅台 (600519)"));
    // The label written into the box is searched once more, without popping the list up again.
    QTRY_COMPARE(searchedTexts(m_rig), (QStringList{"60", "6005", "贵州茅台 (600519)"}));
    // Once this note is there the price has been taken in, so the capacity note that depends on it
    // is compared below without a wait.
    QTRY_COMPARE(BuySellRig::note(dialog, "priceEdit"), QStringLiteral("参考 ¥12.500"));
    QCOMPARE(m_rig.requestsTo("GET", "/stock/base/latestPrice").last().queryValue("stockCode"),
             QStringLiteral("600519"));
    QCOMPARE(BuySellRig::note(dialog, "quantityEdit"), QStringLiteral("现有资金最多可买 800 股"));
    QVERIFY(!BuySellRig::visibleSuggestions(dialog));
    // The reference is only shown, never written into the price.
    QCOMPARE(BuySellRig::edit(dialog, "priceEdit")->text(), QString());
}

void TestBuySellDialogStock::textTypedDuringASearchIsSearchedNext()
{
    // Given the answer to the first text held back, the one typed meanwhile is searched right after it.
    const QJsonArray early{BuySellRig::hit(5, "600588", "用友网络")};
    const QString path = BuySellRig::api("/stock/base/search");
    m_rig.server().setHandler("GET", path, [&](const RecordedRequest &request) {
        if (request.queryValue("stockStr") == QLatin1String("60"))
            return FakeReply::envelope(early).heldBack();
        return FakeReply::envelope(kHits);
    });
    BuySellDialog *dialog = m_rig.open(BuySellRig::buyInputs());
    BuySellRig::type(dialog, "stockSearchEdit", "6005");
    // All four characters are typed by now, yet one request is waiting: while a search is under
    // way, further typing sends nothing.
    QTRY_COMPARE(m_rig.server().heldCount(), 1);
    m_rig.server().releaseHeld();
    // The text 600 that stood in the box in between is skipped. When the answer arrives, only the
    // latest text is searched.
    QTRY_COMPARE(searchedTexts(m_rig), (QStringList{"60", "6005"}));
    QTRY_COMPARE(BuySellRig::suggestionLabels(dialog), QStringList{"贵州茅台 (600519)"});
    QVERIFY(!BuySellRig::find(dialog, "searchSpinner")->isVisible());
    // Compared again once the spinner is gone, to show that the second answer did not set off a
    // third search.
    QCOMPARE(searchedTexts(m_rig), (QStringList{"60", "6005"}));
}

// A search that fails says why under the box, not as one without a match; 重试 searches the same
// text again.
void TestBuySellDialogStock::aFailedSearchSaysWhyAndRetries_data()
{
    QTest::addColumn<bool>("isFund");
    QTest::addColumn<FakeReply>("failure");
    QTest::addColumn<QString>("message");

    // A reply that arrives but carries an error code and a message. The dialog shows that message
    // behind a prefix that differs between stock and fund searches.
    const FakeReply busy = FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"));
    QTest::newRow("stock refused") << false << busy << QStringLiteral("搜索失败: Exception: 搜索股票失败: 服务繁忙");
    QTest::newRow("fund refused") << true << busy << QStringLiteral("搜索失败: Exception: 搜索基金失败: 服务繁忙");
    // No reply arrives here, so there is no server message to quote and the text speaks of the
    // network connection instead.
    QTest::newRow("fund dropped") << true << FakeReply::dropped()
                                  << QStringLiteral("搜索失败: 网络连接失败，请检查WiFi/网线");
}

void TestBuySellDialogStock::aFailedSearchSaysWhyAndRetries()
{
    QFETCH(bool, isFund);
    QFETCH(FakeReply, failure);
    QFETCH(QString, message);

    const QString path = BuySellRig::api(isFund ? "/stock/base/fund/search" : "/stock/base/search");
    // The network layer asks again after a dropped connection: the server fails until told otherwise.
    auto failing = std::make_shared<bool>(true);
    m_rig.server().setHandler("GET", path, [failing, failure](const RecordedRequest &) {
        return *failing ? failure : FakeReply::envelope(kHits);
    });
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.isFund = isFund;
    BuySellDialog *dialog = m_rig.open(inputs);
    QLineEdit *search = BuySellRig::edit(dialog, "stockSearchEdit");
    BuySellRig::typeText(search, QStringLiteral("6005"));

    QWidget *failed = nullptr;
    // The lookup is repeated inside the wait because the failure widget does not exist until the
    // search has failed. The assignment keeps the pointer for the checks that follow.
    QTRY_VERIFY((failed = dialog->findChild<QWidget *>("stockSearchFailure")) && failed->isVisible());
    QCOMPARE(failed->findChild<QLabel *>("errorMessage")->text(), message);
    QCOMPARE(search->text(), QStringLiteral("6005"));
    QVERIFY(!BuySellRig::visibleSuggestions(dialog));
    // A dropped connection may have been asked for more than once by now, so the retry is measured
    // against this count and not against a fixed number. It is read before the server is switched
    // to success.
    const qsizetype asked = m_rig.server().requestsTo("GET", path).size();
    *failing = false;
    BuySellRig::click(failed->findChild<QPushButton *>("retryButton"));

    QTRY_COMPARE(BuySellRig::suggestionLabels(dialog), QStringList{"贵州茅台 (600519)"});
    // The lookup must find nothing, so hiding the failure widget would not be enough: it has to be
    // gone from the dialog.
    QTRY_VERIFY(!dialog->findChild<QWidget *>("stockSearchFailure"));
    const QList<RecordedRequest> requests = m_rig.server().requestsTo("GET", path);
    // Pressing retry costs exactly one request, and the next lines show that it carries the same
    // text and leaves the box unchanged.
    QCOMPARE(requests.size(), asked + 1);
    QCOMPARE(requests.last().queryValue("stockStr"), QStringLiteral("6005"));
    QCOMPARE(search->text(), QStringLiteral("6005"));
}

void TestBuySellDialogStock::referenceAndCapacity_data()
{
    QTest::addColumn<bool>("isMargin");
    QTest::addColumn<double>("cash");
    QTest::addColumn<QJsonValue>("latest");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("capacity");

    // The server gives prices in thousandths: 12500 is shown as 12.500, and 10000 / 12.5 gives 800
    // shares.
    QTest::newRow("12.5 against 10000") << false << 10000.0 << QJsonValue(12500) << "参考 ¥12.500"
                                        << "现有资金最多可买 800 股";
    // 801 shares would cost 10012.50, just above this cash. The quotient is 800.99992, so rounding
    // to the nearest share instead of down would promise one too many.
    QTest::newRow("a share short of the next") << false << 10012.499 << QJsonValue(12500) << "参考 ¥12.500"
                                               << "现有资金最多可买 800 股";
    // A default QJsonValue is null. Without a price there is neither a reference nor a quantity to
    // work out, and both notes stay empty.
    QTest::newRow("no latest price") << false << 10000.0 << QJsonValue() << "" << "";
    QTest::newRow("no cash") << false << 0.0 << QJsonValue(12500) << "参考 ¥12.500" << "";
    // A margin account gets the same quantity as a cash account, followed by a remark that it may
    // buy beyond it.
    QTest::newRow("margin account") << true << 10000.0 << QJsonValue(12500) << "参考 ¥12.500"
                                    << "现有资金最多可买 800 股（融资账户可超额买入）";
    // The quantity drops out without a price, but the remark about buying on margin does not
    // depend on one and is still shown.
    QTest::newRow("margin account without a price") << true << 10000.0 << QJsonValue() << ""
                                                    << "融资账户：可超出余额融资买入";
}

void TestBuySellDialogStock::referenceAndCapacity()
{
    QFETCH(bool, isMargin);
    QFETCH(double, cash);
    QFETCH(QJsonValue, latest);
    QFETCH(QString, reference);
    QFETCH(QString, capacity);

    // Has to be set before the dialog opens, because the stock in the inputs is priced straight
    // away, with a single request.
    m_rig.server().setReply("GET", BuySellRig::api("/stock/base/latestPrice"), FakeReply::envelope(latest));
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.stockCode = QStringLiteral("600519");
    inputs.stockName = QStringLiteral("贵州茅台");
    inputs.isMargin = isMargin;
    inputs.availableCash = cash;
    BuySellDialog *dialog = m_rig.open(inputs);
    QTRY_COMPARE(m_rig.requestsTo("GET", "/stock/base/latestPrice").size(), 1);
    QTRY_COMPARE(BuySellRig::note(dialog, "priceEdit"), reference);
    QTRY_COMPARE(BuySellRig::note(dialog, "quantityEdit"), capacity);
    // A stock chosen by the opener is not searched for.
    QCOMPARE(searchedTexts(m_rig), QStringList());
    QCOMPARE(BuySellRig::edit(dialog, "stockSearchEdit")->text(), QStringLiteral("贵州茅台 (600519)"));
}

void TestBuySellDialogStock::lateReferencePriceOfAnEarlierStockIsDropped()
{
    // Given the first holding's price answering at once and the second's held back until the first's was
    // taken, both asked for.
    const QString path = BuySellRig::api("/stock/base/latestPrice");
    // The two prices differ so that the notes tell them apart: 11.000 belongs to row 0, 9.000 to
    // row 1.
    m_rig.server().setHandler("GET", path, [](const RecordedRequest &r) {
        if (r.queryValue("stockCode") == QLatin1String("600519"))
            return FakeReply::envelope(11000);
        return FakeReply::envelope(9000).heldBack();
    });
    // Declared before the object whose callback writes to it, so that it is destroyed after that
    // object.
    QStringList taken;
    const DeferredReplyReleases releases(
        [&taken](const QUrl &url) { taken.append(QUrlQuery(url).queryItemValue(QStringLiteral("stockCode"))); });
    BuySellDialogInputs inputs = sellInputs();
    // Starting on the buy side and switching over leaves no holding picked, which the two key
    // presses below count on.
    inputs.tradeType = 1;
    inputs.availableCash = 9900;
    BuySellDialog *dialog = m_rig.open(inputs);
    BuySellRig::click(dialog, "sellOption");
    auto *holdings = BuySellRig::find<QComboBox>(dialog, "holdingCombo");
    holdings->setFocus();
    // The first press selects row 0 and the second row 1. Each selection asks for a price, so the
    // request for 600519 is followed by the one for 000001.
    QTest::keyClick(holdings, Qt::Key_Down);
    QTest::keyClick(holdings, Qt::Key_Down);
    QCOMPARE(holdings->currentIndex(), 1);
    QTRY_COMPARE(m_rig.server().heldCount(), 1);
    // Waits until the client has taken the first stock's reply. Only then does the empty note
    // below mean that the price was dropped and not merely still on its way.
    QTRY_VERIFY(taken.contains(QStringLiteral("600519")));
    QCOMPARE(BuySellRig::note(dialog, "priceEdit"), QString());
    m_rig.server().releaseHeld();

    // Then only the second holding's price is ever shown, with the largest quantity at that price.
    QStringList shown;
    // Notes each change of the text while waiting, so that 11.000 showing up for a moment before
    // 9.000 would be recorded and fail the comparison below.
    const bool arrived = QTest::qWaitFor([&] {
        const QString now = BuySellRig::note(dialog, "priceEdit");
        if (shown.isEmpty() || shown.last() != now)
            shown.append(now);
        return now == QStringLiteral("参考 ¥9.000");
    }, TestWait::limitMs);
    QVERIFY(arrived);
    QCOMPARE(m_rig.requestsTo("GET", "/stock/base/latestPrice").size(), 2);
    QCOMPARE(shown, (QStringList{"", "参考 ¥9.000"}));
    BuySellRig::click(dialog, "buyOption");
    // 9900 / 9 = 1100. With the dropped price of 11.000 it would be 900, so this shows that the
    // quantity also follows the second holding.
    QCOMPARE(BuySellRig::note(dialog, "quantityEdit"), QStringLiteral("现有资金最多可买 1100 股"));
}

void TestBuySellDialogStock::sellLimitFromThePickedHolding()
{
    BuySellDialogInputs inputs = sellInputs();
    inputs.stockCode = QStringLiteral("600519");
    inputs.stockName = QStringLiteral("贵州茅台");
    // Equals the size of the first holding, which is the one selected on opening. The limit has to
    // change once another holding is picked.
    inputs.maxSellQuantity = 800;
    BuySellDialog *dialog = m_rig.open(inputs);
    QSignalSpy finished(dialog, &QDialog::finished);
    QCOMPARE(BuySellRig::find<QComboBox>(dialog, "holdingCombo")->currentIndex(), 0);
    QCOMPARE(BuySellRig::edit(dialog, "quantityEdit")->placeholderText(), QStringLiteral("最多可卖出 800 股"));
    QCOMPARE(BuySellRig::note(dialog, "quantityEdit"), QStringLiteral("现有股票最多可卖 800 股"));

    BuySellRig::pickHolding(dialog, 1);
    QCOMPARE(BuySellRig::text(dialog, "floatingNote"), QStringLiteral("持仓 300 股，卖出不可超出"));
    QCOMPARE(BuySellRig::edit(dialog, "quantityEdit")->placeholderText(), QStringLiteral("最多可卖出 300 股"));
    QCOMPARE(BuySellRig::note(dialog, "quantityEdit"), QStringLiteral("现有股票最多可卖 300 股"));

    BuySellRig::type(dialog, "priceEdit", "10");
    // One share above the picked holding but well below the 800 passed in by the opener, so it
    // would be accepted if the old limit still applied.
    BuySellRig::type(dialog, "quantityEdit", "301");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    // Every field is filled: only the quantity says what is wrong with it, no box asks to fill them.
    QCOMPARE(BuySellRig::fieldErrors(dialog), QStringList{"卖出数量不能超过持仓数量（300 股）"});
    QCOMPARE(BuySellRig::messages(), QStringList());
    QCOMPARE(m_rig.submissions().size(), 0);

    // Exactly the limit, which is allowed: the whole holding can be sold.
    BuySellRig::type(dialog, "quantityEdit", "300");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    QTRY_COMPARE(finished.size(), 1);
    const QJsonObject body = m_rig.submissions().last().jsonBody().toObject();
    // The trade names the holding that was picked, not the stock the dialog was opened with.
    QCOMPARE(body.value("stockCode").toString(), QStringLiteral("000001"));
    QCOMPARE(body.value("stockName").toString(), QStringLiteral("平安银行"));
    QCOMPARE(body.value("tradeQuantity").toInteger(), 300);
}

void TestBuySellDialogStock::sellAfterASearchFollowsTheHolding_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("hint");

    // The row is the position in the list of holdings. A stock that is held brings its own limit
    // into the placeholder.
    QTest::newRow("held stock") << "00" << "平安银行 (000001)" << 1 << "最多可卖出 300 股";
    // No holding matches, so nothing is selected, row -1, and the placeholder returns to the
    // general text without a limit.
    QTest::newRow("stock not held") << "60" << "招商银行 (600036)" << -1 << "请输入数量(股)";
}

void TestBuySellDialogStock::sellAfterASearchFollowsTheHolding()
{
    QFETCH(QString, typed);
    QFETCH(QString, label);
    QFETCH(int, row);
    QFETCH(QString, hint);

    BuySellDialogInputs inputs = sellInputs();
    // The stock is searched for and chosen on the buy side; the switch to selling then has to find
    // it among the holdings.
    inputs.tradeType = 1;
    BuySellDialog *dialog = m_rig.open(inputs);
    QSignalSpy finished(dialog, &QDialog::finished);
    m_rig.chooseSuggestion(dialog, typed, label);
    BuySellRig::click(dialog, "sellOption");
    auto *holdings = BuySellRig::find<QComboBox>(dialog, "holdingCombo");
    QCOMPARE(holdings->currentIndex(), row);
    QCOMPARE(BuySellRig::edit(dialog, "quantityEdit")->placeholderText(), hint);

    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "confirmButton");
    // Price and quantity are filled in, so the missing holding is the only thing reported. The
    // dialog does not finish in this case, hence the return before the wait for it.
    if (row < 0) {
        QCOMPARE(BuySellRig::fieldErrors(dialog), QStringList{"请选择股票/ETF"});
        QCOMPARE(BuySellRig::messages(), QStringList());
        QCOMPARE(m_rig.submissions().size(), 0);
        return;
    }
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_rig.submissions().last().jsonBody()["stockCode"].toString(), QStringLiteral("000001"));
}

void TestBuySellDialogStock::etfFlag_data()
{
    QTest::addColumn<bool>("etfFeeEnabled");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // The flag as the fee request and the trade carry it; empty when left out.
    QTest::addColumn<QString>("flag");

    // The name alone decides here, as it does in the next row, where the other keyword appears.
    QTest::newRow("name with ETF") << true << "513100" << "纳指ETF" << "1";
    QTest::newRow("name with 基金") << true << "hk_02801" << "安硕中国基金" << "1";
    // Nothing in this name points to a fund, so the code has to. The next row has the same number
    // without prefix and leading zero and must give the same result.
    QTest::newRow("Hong Kong fund code with prefix") << true << "hk_02800" << "盈富" << "1";
    QTest::newRow("Hong Kong fund code") << true << "2800" << "盈富" << "1";
    // An ordinary stock still carries the flag, with the value 0. It is left out only for an
    // account without fund fees, even if the name contains ETF.
    QTest::newRow("Hong Kong stock") << true << "01810" << "小米集团" << "0";
    QTest::newRow("account without fund fees") << false << "513100" << "纳指ETF" << "";
}

void TestBuySellDialogStock::etfFlag()
{
    QFETCH(bool, etfFeeEnabled);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, flag);

    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.etfFeeEnabled = etfFeeEnabled;
    inputs.stockCode = code;
    inputs.stockName = name;
    BuySellDialog *dialog = m_rig.open(inputs);
    QSignalSpy finished(dialog, &QDialog::finished);
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    // Typing may have asked for fees on the way. The last request, read after the fee has settled,
    // is the one for the completed fields.
    const RecordedRequest fee = m_rig.feeRequests().last();
    // Presence is checked apart from the value, because a missing item and an empty one both read
    // as an empty string.
    QCOMPARE(fee.query.hasQueryItem("etfFlag"), !flag.isEmpty());
    QCOMPARE(fee.queryValue("etfFlag"), flag);

    BuySellRig::click(dialog, "impulseButton");
    QTRY_COMPARE(finished.size(), 1);
    const QJsonObject body = m_rig.submissions().last().jsonBody().toObject();
    QCOMPARE(body.contains("etfFlag"), !flag.isEmpty());
    // Going through a variant lets a number and a string compare alike, and an absent key gives an
    // empty string.
    QCOMPARE(body.value("etfFlag").toVariant().toString(), flag);
}


void TestBuySellDialogStock::aCodeOfNoSecurityIsNotBought_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("preset");
    QTest::newRow("a search hit") << "000000" << false;
    // The prefix must not hide the zeros: a code with an exchange in front is refused as well.
    QTest::newRow("a search hit with its exchange") << "sz000000" << false;
    QTest::newRow("the opener's stock") << "000000" << true;
}

// A code of zeros names no security: a buy of it would record a holding of nothing. The stock field
// says so, and nothing is sent, by either button.
void TestBuySellDialogStock::aCodeOfNoSecurityIsNotBought()
{
    QFETCH(QString, code);
    QFETCH(bool, preset);
    // Replaces the default hits before anything is typed. Both codes contain the 00 used to search
    // for them, so the hit passes the filter.
    m_rig.setHits(QJsonArray{BuySellRig::hit(9, code, "无此证券")});
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    if (preset) {
        inputs.stockCode = code;
        inputs.stockName = QStringLiteral("无此证券");
    }
    BuySellDialog *dialog = m_rig.open(inputs);
    if (!preset)
        m_rig.chooseSuggestion(dialog, "00", QStringLiteral("无此证券 (%1)").arg(code));
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);

    // Created only after the fee has settled, so that requests made while the fields were being
    // filled are not counted against the buttons.
    const ClientReplies replies;
    BuySellRig::click(dialog, "impulseButton");

    QCOMPARE(BuySellRig::fieldErrors(dialog), QStringList{"股票代码无效，请重新选择股票/ETF"});
    // Work queued by the click runs first; otherwise a request sent a little later would be missed
    // by the comparison.
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.requests(), QStringList());
    BuySellRig::click(dialog, "confirmButton");
    // A second attempt leaves a single message under the field and does not add another.
    QCOMPARE(BuySellRig::fieldErrors(dialog), QStringList{"股票代码无效，请重新选择股票/ETF"});
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.requests(), QStringList());
}

// While the list of suggestions is open the keys go to it, and Qt's completer hands them to the box by
// itself: there too ←, →, Delete and Backspace step over a whole character (an emoji that Thai follows, where
// Qt's own step splits it), and the next search asks for what the box shows, never for half an emoji.
void TestBuySellDialogStock::keysInTheOpenListStepOverWholeCharacters_data()
{
    QTest::addColumn<bool>("isFund");
    QTest::addColumn<QList<int>>("keys");
    // Typing leaves the caret at the end. Left passes the Thai syllable as a whole, three code
    // units, and Backspace then removes the emoji in front of it.
    const QList<int> backspace{Qt::Key_Left, Qt::Key_Backspace};
    QList<int> del{Qt::Key_Home};
    // Six steps, one for each digit of 600519, bring the caret right in front of the emoji.
    for (int step = 0; step < 6; ++step)
        del.append(Qt::Key_Right);
    del.append(Qt::Key_Delete);
    QList<int> overTheEmoji = del;
    // The closing Delete becomes one more step to the right, over the emoji, so that Backspace
    // removes it from the other side. All three key sequences therefore leave the same text.
    overTheEmoji.replace(overTheEmoji.size() - 1, Qt::Key_Right);
    overTheEmoji.append(Qt::Key_Backspace);
    for (const bool isFund : {false, true}) {
        const char *box = isFund ? "fund" : "stock";
        QTest::addRow("%s: ← over Thai, Backspace", box) << isFund << backspace;
        QTest::addRow("%s: Home, → over the code, Delete", box) << isFund << del;
        QTest::addRow("%s: Home, → over the code and the emoji, Backspace", box) << isFund << overTheEmoji;
    }
}

void TestBuySellDialogStock::keysInTheOpenListStepOverWholeCharacters()
{
    QFETCH(bool, isFund);
    QFETCH(QList<int>, keys);
    const QString path = BuySellRig::api(isFund ? "/stock/base/fund/search" : "/stock/base/search");
    // Every search finds a security named as the text asked for, so that the list stays open for it.
    m_rig.server().setHandler("GET", path, [](const RecordedRequest &request) {
        return FakeReply::envelope(QJsonArray{BuySellRig::hit(1, "600519", request.queryValue("stockStr"))});
    });
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.isFund = isFund;
    BuySellDialog *dialog = m_rig.open(inputs);
    QLineEdit *search = BuySellRig::edit(dialog, "stockSearchEdit");
    const QString typed = QStringLiteral("600519😀ที่");
    BuySellRig::typeText(search, typed);
    // The list must be open before the first key, since the keys are meant to reach the box
    // through it.
    QTRY_COMPARE(BuySellRig::suggestionLabels(dialog), QStringList{typed + QStringLiteral(" (600519)")});

    for (const int key : keys) {
        QVERIFY2(BuySellRig::visibleSuggestions(dialog), "the list is open as the key is pressed");
        // As the system hands a key in: to the dialog's window, which gives it to the open list.
        QTest::keyClick(dialog->windowHandle(), Qt::Key(key));
    }
    const QString shown = QStringLiteral("600519ที่");
    QCOMPARE(search->text(), shown);
    // The new label repeats the text that was asked for, so its arrival shows that the search
    // after the deletion has been answered.
    QTRY_COMPARE(BuySellRig::suggestionLabels(dialog), QStringList{shown + QStringLiteral(" (600519)")});
    QStringList asked;
    for (const RecordedRequest &request : m_rig.server().requestsTo("GET", path))
        asked.append(request.queryValue("stockStr"));
    // Moving the caret asks for nothing, and the deletion asks once. An emoji removed in two
    // halves would leave a broken text as an extra entry here.
    QCOMPARE(asked, (QStringList{typed, shown}));
}

// The moc file is included after this because the class with Q_OBJECT is declared in a source file
// and not in a header.
VORNIC_TEST_MAIN(TestBuySellDialogStock)
#include "tst_buy_sell_dialog_stock.moc"
