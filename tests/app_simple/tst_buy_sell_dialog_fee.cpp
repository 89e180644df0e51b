/*
 * Checks how the dialog turns price and quantity into an amount and keeps the server's fee
 * estimate in step with it. An amount the form accepts makes the fee field busy at once, but the
 * question goes out only when typing pauses. Amounts and fees travel as thousandths of the figure
 * shown, so an answer of 5000 appears as 5.000. Tests that depend on the order of events have the
 * fake server hold an answer back and release it at a chosen step, instead of relying on delays.
 */
#include "tst_buy_sell_dialog_rig.h"

#include "app_simple/widgets/trade_fee_field.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QUrlQuery>

#include <algorithm>

// The amount and the server's fee estimate: what is asked, what is shown, and that only the
// estimate of the newest amount and stock is ever written or sent.
class TestBuySellDialogFee : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void amountAndFeeRequest();
    void estimateIsAskedOnceTypingPauses();
    void noEstimateForAnAmountTheFormRefuses_data();
    void noEstimateForAnAmountTheFormRefuses();
    void emptyQuantityEmptiesTheFee();
    void typedFeeGivesWayToTheNextAmount();
    void busyUntilTheNewestAmountIsPriced();
    void failedEstimateOfTheNewestAmountLeavesNoOlderFee();
    void submissionWaitsForTheNewestFee();
    void estimateOfAnEarlierStockIsDropped();
    void togglingTheSidePricesItAgain();
    void closingTheDialogStopsItsReads_data();
    void closingTheDialogStopsItsReads();

private:
    BuySellRig m_rig;
};

namespace {

// The route for which BuySellRig::reset() installs the answer 5000. A test that sets its own reply
// or handler here affects itself alone, because the next reset clears the routes.
const QString kFeePath = BuySellRig::api("/stock/trade/calculateFee");

// A purchase with its stock already chosen, so typing a price and a quantity is enough for an
// estimate. The two holdings fill the sell side's list in this order.
BuySellDialogInputs presetInputs()
{
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.stockCode = QStringLiteral("600519");
    inputs.stockName = QStringLiteral("贵州茅台");
    inputs.positions = {BuySellRig::holding("600519", "贵州茅台", 800),
                        BuySellRig::holding("000001", "平安银行", 300)};
    return inputs;
}

// Fee answers by quantity: `fastQuantity` at once, the others once the test releases them
// (FakeJournalServer::releaseHeld), after its next step however long that takes.
FakeJournalServer::Handler feeByQuantity(const QString &fastQuantity, qint64 fastFee, qint64 slowFee)
{
    // Captures by value, because the server calls the handler long after feeByQuantity has
    // returned.
    return [=](const RecordedRequest &request) {
        if (request.queryValue("quantity") == fastQuantity)
            return FakeReply::envelope(fastFee);
        return FakeReply::envelope(slowFee).heldBack();
    };
}

// Lists the first argument of each emission in order, so a comparison also catches a value that
// was written and then replaced.
QStringList texts(const QSignalSpy &spy)
{
    QStringList all;
    for (const QList<QVariant> &emission : spy)
        all.append(emission.first().toString());
    return all;
}

} // namespace

void TestBuySellDialogFee::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestBuySellDialogFee::init()
{
    m_rig.reset();
}

void TestBuySellDialogFee::cleanup()
{
    m_rig.finish();
}

void TestBuySellDialogFee::amountAndFeeRequest()
{
    BuySellDialog *dialog = m_rig.open(presetInputs());
    BuySellRig::type(dialog, "priceEdit", "10.5");
    BuySellRig::type(dialog, "quantityEdit", "100");
    QCOMPARE(BuySellRig::text(dialog, "amountText"), QStringLiteral("¥ 1050.000"));
    // Answers an empty string until a request has come in, which lets QTRY_COMPARE poll it from
    // the start. Decoding the query fully makes the Chinese name comparable as plain text.
    const auto lastQuestion = [this] {
        const QList<RecordedRequest> asked = m_rig.feeRequests();
        return asked.isEmpty() ? QString() : asked.last().query.toString(QUrl::FullyDecoded);
    };
    // 10.5 × 100 is 1050.000, sent as 1050000 thousandths. The comparison covers the order of the
    // parameters as well as their values.
    QTRY_COMPARE(lastQuestion(),
                 QStringLiteral("accountId=7&tradeAmount=1050000&tradeType=1&stockCode=600519&stockName=贵州茅台"
                                "&quantity=100"));
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));
}

void TestBuySellDialogFee::estimateIsAskedOnceTypingPauses()
{
    BuySellDialog *dialog = m_rig.open(presetInputs());
    BuySellRig::type(dialog, "quantityEdit", "100");
    // A quantity without a price makes no amount, so there is nothing to estimate yet.
    QVERIFY(!BuySellRig::feeBusy(dialog));

    // A long price typed key by key.
    BuySellRig::type(dialog, "priceEdit", "1234567.891");
    // Busy straight after the last key, before the request has gone out: the pause in typing
    // already counts as waiting.
    QVERIFY(BuySellRig::feeBusy(dialog));
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));

    const QList<RecordedRequest> asked = m_rig.feeRequests();
    // Eleven keystrokes lead to a single question, for the finished amount: 1234567.891 × 100 is
    // 123456789.100, or 123456789100 thousandths.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().queryValue("tradeAmount"), QStringLiteral("123456789100"));
}

void TestBuySellDialogFee::noEstimateForAnAmountTheFormRefuses_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");

    // In thousandths this price alone is about 1.2e22, far beyond the 9.2e18 a signed 64-bit
    // integer holds.
    QTest::newRow("a price of twenty digits") << "12345678901234567890" << "1";
    // Here each factor fits by itself and only the product is too large: about 1e19, and a
    // thousand times that in thousandths.
    QTest::newRow("an amount beyond the journal's range") << "99999999999999" << "100000";
    // A general number parser would read this as 12500; the form has to refuse the exponent.
    QTest::newRow("a mistyped price") << "12.5e3" << "100";
    // The price is fine, but a quantity must be a whole number.
    QTest::newRow("a mistyped quantity") << "12.5" << "1.5";
}

void TestBuySellDialogFee::noEstimateForAnAmountTheFormRefuses()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    BuySellDialog *dialog = m_rig.open(presetInputs());

    // Typed key by key, the price after the quantity.
    BuySellRig::type(dialog, "quantityEdit", quantity);
    BuySellRig::type(dialog, "priceEdit", price);
    // The price passes through acceptable prefixes, such as 12.5 before the e of 12.5e3. The last
    // key must cancel the estimate those prefixes started, so the field is idle again at once.
    QVERIFY(!BuySellRig::feeBusy(dialog));
    QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QString());
    QCOMPARE(BuySellRig::text(dialog, "amountText"), QStringLiteral("¥ 0.000"));

    // Then an amount the form takes is priced, and it is the only one the server was asked about.
    BuySellRig::type(dialog, "quantityEdit", "1");
    // In the row with quantity 1.5, the new quantity already makes a valid 12.5 × 1. Typing the
    // price right away has to replace that amount before it is asked about, or two requests would
    // be counted below.
    BuySellRig::type(dialog, "priceEdit", "10");
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));
    const QList<RecordedRequest> asked = m_rig.feeRequests();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().queryValue("tradeAmount"), QStringLiteral("10000"));
}

void TestBuySellDialogFee::emptyQuantityEmptiesTheFee()
{
    BuySellDialog *dialog = m_rig.open(presetInputs());
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));
    // Counted once the fee has arrived, so the estimate for 100 shares is included and a further
    // one would show as a difference.
    const qsizetype asked = m_rig.feeRequests().size();

    BuySellRig::type(dialog, "quantityEdit", QString());
    // Checked without waiting: the old fee goes with the keystroke that empties the quantity, and
    // the hint returns to its idle text.
    QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QString());
    QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->placeholderText(), QStringLiteral("自动计算，可手动修改"));
    QCOMPARE(BuySellRig::text(dialog, "amountText"), QStringLiteral("¥ 0.000"));
    QCOMPARE(m_rig.feeRequests().size(), asked);
}

void TestBuySellDialogFee::typedFeeGivesWayToTheNextAmount()
{
    BuySellDialog *dialog = m_rig.open(presetInputs());
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::type(dialog, "feeEdit", "8.8");
    // A fee typed by hand stays as entered, without being padded to three decimals.
    QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("8.8"));

    m_rig.server().setReply("GET", kFeePath, FakeReply::envelope(7000));
    // keyClicks adds to the text already there, making 1000 out of 100, whereas BuySellRig::type
    // would replace it. The new amount overrides the typed 8.8.
    QTest::keyClicks(BuySellRig::edit(dialog, "quantityEdit"), "0");
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("7.000"));
    QCOMPARE(m_rig.feeRequests().last().queryValue("quantity"), QStringLiteral("1000"));
}

void TestBuySellDialogFee::busyUntilTheNewestAmountIsPriced()
{
    // Given the estimate for 1 share asked and still on its way when 12 replaces it.
    m_rig.server().setHandler("GET", kFeePath, feeByQuantity("12", 2222, 1111));
    BuySellDialog *dialog = m_rig.open(presetInputs());
    BuySellRig::type(dialog, "priceEdit", "10");
    auto *fee = dialog->findChild<TradeFeeField *>();
    // Both spies start before there is an amount, so they record the whole course from the first
    // busy state to the final fee.
    QSignalSpy busy(fee, &TradeFeeField::busyChanged);
    QSignalSpy written(BuySellRig::edit(dialog, "feeEdit"), &QLineEdit::textChanged);
    BuySellRig::type(dialog, "quantityEdit", "1");
    QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->placeholderText(), QStringLiteral("计算中..."));
    QVERIFY(BuySellRig::feeBusy(dialog));
    // Waits until the server has the question for 1 share. Without this step the 2 would arrive
    // during the typing pause, and only 12 would ever be asked about.
    QTRY_COMPARE(m_rig.feeRequests().size(), 1);
    QTest::keyClicks(BuySellRig::edit(dialog, "quantityEdit"), "2");
    QVERIFY(BuySellRig::feeBusy(dialog));
    // Released right after the keystroke, so the answer 1111 can come in while the estimate for 12
    // is still pending.
    m_rig.server().releaseHeld();

    // Then the field stays busy through the earlier answer and shows only the newest.
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("2.222"));
    QCOMPARE(m_rig.feeRequests().size(), 2);
    // One write in all: neither 1.111 nor an empty text came before the newest fee.
    QCOMPARE(texts(written), QStringList{"2.222"});
    // Exactly one change to busy and one back. A field that went idle on the earlier answer would
    // add another pair.
    QCOMPARE(busy.size(), 2);
    QCOMPARE(busy.at(0).first().toBool(), true);
    QCOMPARE(busy.at(1).first().toBool(), false);
    QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->placeholderText(), QStringLiteral("自动计算，可手动修改"));
}

void TestBuySellDialogFee::failedEstimateOfTheNewestAmountLeavesNoOlderFee()
{
    BuySellDialog *dialog = m_rig.open(presetInputs());
    QSignalSpy finished(dialog, &QDialog::finished);
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));

    // An envelope with code 500 and a message, which is how the journal refuses an estimate here.
    m_rig.server().setReply("GET", kFeePath,
                            FakeReply::envelope(QJsonValue(), 500, QStringLiteral("费率未设置")));
    QTest::keyClicks(BuySellRig::edit(dialog, "quantityEdit"), "0");
    BuySellRig::waitFeeSettled(dialog);
    // 5.000 belonged to 100 shares and would be wrong for 1000, so the field is left empty. The
    // failure opens no message box either.
    QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QString());
    QCOMPARE(BuySellRig::messages(), QStringList());

    BuySellRig::click(dialog, "impulseButton");
    QTRY_COMPARE(finished.size(), 1);
    const QJsonObject body = m_rig.submissions().last().jsonBody().toObject();
    // With no fee known, the member is left out of the request instead of being sent as zero, and
    // the trade still goes through.
    QVERIFY(!body.contains("totalFee"));
    QCOMPARE(body.value("tradeQuantity").toInteger(), 1000);
}

void TestBuySellDialogFee::submissionWaitsForTheNewestFee()
{
    // The estimate for 100 shares comes at once as 5000; the one for 1000 shares is held back with
    // 9000.
    m_rig.server().setHandler("GET", kFeePath, feeByQuantity("100", 5000, 9000));
    BuySellDialog *dialog = m_rig.open(presetInputs());
    QSignalSpy finished(dialog, &QDialog::finished);
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));

    // The quantity changes and "冲动买入" is pressed before the new fee is in.
    QTest::keyClicks(BuySellRig::edit(dialog, "quantityEdit"), "0");
    BuySellRig::click(dialog, "impulseButton");
    // The earlier fee remains visible while the new one is on its way, but it must not be what
    // gets sent.
    QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));
    // The held request is the estimate for 1000 shares; the dialog can finish only after its
    // release.
    QTRY_COMPARE(m_rig.server().heldCount(), 1);
    m_rig.server().releaseHeld();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_rig.submissions().size(), 1);
    const QJsonObject body = m_rig.submissions().last().jsonBody().toObject();
    QCOMPARE(body.value("tradeQuantity").toInteger(), 1000);
    // 10 × 1000 is 10000.000, sent as 10000000 thousandths. Amount, quantity and fee all belong to
    // the changed order, with no trace of the 5000.
    QCOMPARE(body.value("tradeAmount").toInteger(), 10000000);
    QCOMPARE(body.value("totalFee").toInteger(), 9000);
}

void TestBuySellDialogFee::estimateOfAnEarlierStockIsDropped()
{
    // Given an amount typed first, then two holdings picked one after the other, the first
    // holding's estimate taken while the second's is held back.
    m_rig.server().setHandler("GET", kFeePath, [](const RecordedRequest &r) {
        const QString code = r.queryValue("stockCode");
        if (code == QLatin1String("000001"))
            return FakeReply::envelope(2222).heldBack();
        // Without a stock the answer is 5000, and for the first holding 1111, so the value
        // displayed tells which estimate was written.
        return FakeReply::envelope(code.isEmpty() ? 5000 : 1111);
    });
    BuySellDialogInputs inputs = presetInputs();
    inputs.stockCode.clear();
    inputs.tradeType = 2;
    BuySellDialog *dialog = m_rig.open(inputs);
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));
    // Set after the first fee has been written, so the list holds only what follows the choice of
    // a holding.
    QSignalSpy written(BuySellRig::edit(dialog, "feeEdit"), &QLineEdit::textChanged);
    auto *holdings = BuySellRig::find<QComboBox>(dialog, "holdingCombo");
    holdings->setFocus();
    // Declared before `releases`, whose callback refers to it: locals are destroyed in reverse
    // order, so the list outlives the callback.
    QStringList taken;
    const DeferredReplyReleases releases(
        [&taken](const QUrl &url) { taken.append(QUrlQuery(url).queryItemValue(QStringLiteral("stockCode"))); });
    // The two key presses go down the holdings in the order of presetInputs(), first 600519, then
    // 000001.
    QTest::keyClick(holdings, Qt::Key_Down);
    QTest::keyClick(holdings, Qt::Key_Down);
    QTRY_COMPARE(m_rig.server().heldCount(), 1);
    // An empty code belongs to the estimate asked before any stock was chosen. A filled one has to
    // be the first holding's, as the server is still holding the second's.
    QTRY_VERIFY(std::ranges::any_of(taken, [](const QString &code) { return !code.isEmpty(); }));
    m_rig.server().releaseHeld();

    // Then only the second holding's fee is written.
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("2.222"));
    // A single entry means that 1.111 was never written, and that the field was not emptied in
    // between.
    QCOMPARE(texts(written), QStringList{"2.222"});
    // The two estimates travel on connections of their own, so the server may take them in either order.
    const QList<RecordedRequest> requests = m_rig.feeRequests();
    // Looked up by its code and not by position, since the order of arrival is not fixed.
    const auto second = std::find_if(requests.cbegin(), requests.cend(), [](const RecordedRequest &request) {
        return request.queryValue("stockCode") == QLatin1String("000001");
    });
    QVERIFY(second != requests.cend());
    QCOMPARE(second->queryValue("tradeType"), QStringLiteral("2"));
}

// Price and quantity stay at 10 and 100 throughout, so a change of fee can come only from the
// side: type 2, the sale, costs 6.000 and type 1 costs 5.000. Going back to the purchase has to
// bring its own fee back.
void TestBuySellDialogFee::togglingTheSidePricesItAgain()
{
    m_rig.server().setHandler("GET", kFeePath, [](const RecordedRequest &r) {
        return FakeReply::envelope(r.queryValue("tradeType") == QLatin1String("2") ? 6000 : 5000);
    });
    BuySellDialog *dialog = m_rig.open(presetInputs());
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));
    BuySellRig::click(dialog, "sellOption");
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("6.000"));
    BuySellRig::click(dialog, "buyOption");
    QTRY_COMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));
}

void TestBuySellDialogFee::closingTheDialogStopsItsReads_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("way");
    // Three ways of closing times two reads give six rows. Apart from Escape, each way is the
    // object name of a button to click.
    for (const char *way : {"cancelButton", "closeButton", "Escape"}) {
        QTest::addRow("the fee, %s", way) << kFeePath << QString::fromUtf8(way);
        QTest::addRow("the latest price, %s", way) << BuySellRig::api("/stock/base/latestPrice")
                                                   << QString::fromUtf8(way);
    }
}

// Given the fee's estimate or the stock's latest price held by the server, when the user closes the
// dialog, whichever way, then the client aborts the read under way and asks nothing after it.
void TestBuySellDialogFee::closingTheDialogStopsItsReads()
{
    QFETCH(QString, held);
    QFETCH(QString, way);
    // Has to be in place before the dialog opens, because the latest price of the preset stock is
    // asked for without any typing.
    m_rig.server().setReply("GET", held, FakeReply::envelope(5000).heldBack());
    // Created ahead of the dialog so that the reads made while it opens are counted too.
    const ClientReplies replies;
    // The rig's dialogs delete themselves on closing, so a guarded pointer is needed to test for
    // that afterwards.
    QPointer<BuySellDialog> dialog = m_rig.open(presetInputs());
    // Only the fee needs an amount before it is asked for; the other read is already under way.
    if (held == kFeePath) {
        BuySellRig::type(dialog, "priceEdit", "10");
        BuySellRig::type(dialog, "quantityEdit", "100");
    }
    QTRY_VERIFY2(m_rig.server().heldCount() == 1, "the read reached the server");
    QSignalSpy finished(dialog, &QDialog::finished);

    if (way == u"Escape")
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        BuySellRig::click(dialog, way);
    // Either sign will do, as the dialog may already be deleted by the time this is checked.
    QTRY_VERIFY2(!dialog || !finished.isEmpty(), "the dialog closed");

    QTRY_VERIFY2(replies.abortedTo("GET", held) == 1, "the client aborted the read under way");
    // The answer is let go and the posted work run after the abort, which gives a follow-up
    // request the chance to appear before the count is taken.
    m_rig.server().releaseHeld();
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.madeTo("GET", held), 1);
}

VORNIC_TEST_MAIN(TestBuySellDialogFee)
#include "tst_buy_sell_dialog_fee.moc"
