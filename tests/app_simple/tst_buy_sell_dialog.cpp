/*
 * Drives the buy and sell dialog through real widget events against a fake server, and judges it
 * by the recorded submissions, the messages on screen and the dialog's result. A test opens the
 * dialog through the shared rig with inputs from presetInputs, enters figures with fill, presses a
 * button and then compares what was sent or refused. Qt Test runs init and cleanup around each
 * data row, so a test starts from a reset rig with two known buy conditions. Answers come through
 * the event loop, which is why outcomes that depend on the server are waited for while immediate
 * reactions are compared directly.
 */
#include "tst_buy_sell_dialog_rig.h"
#include "support/client_replies.h"
#include "support/posted_work.h"
#include "support/test_main.h"
#include "support/text_entry.h"

// Submitting a trade: what is sent, what is refused and with which message, and what a second
// press or a closed dialog does.
class TestBuySellDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test pairs a slot with its table by name: requestBody runs once for each row that
    // requestBody_data adds, so the two have to be renamed together.
    void requestBody_data();
    void requestBody();
    void refusals_data();
    void refusals();
    void fieldMessagesGoWhenTheFieldChanges();
    void theAmountsMessageFollowsBothOfItsFields_data();
    void theAmountsMessageFollowsBothOfItsFields();
    void mistypedStopPriceIsRefusedUnderItsField();
    void serverFailureKeepsTheForm_data();
    void serverFailureKeepsTheForm();
    void doublePressSendsOneRequest_data();
    void doublePressSendsOneRequest();
    void answerAfterCloseChangesNothing();
    void toggleKeepsTheForm();
    void enterInAFieldKeepsTheForm_data();
    void enterInAFieldKeepsTheForm();
    void aFullRemarkKeepsItsTextWhereverMoreGoesIn_data();
    void aFullRemarkKeepsItsTextWhereverMoreGoesIn();
    void theRemarkSentHoldsNoHalfOfACharacter_data();
    void theRemarkSentHoldsNoHalfOfACharacter();

private:
    // Fills the form of an open dialog; an empty fee keeps the server's estimate, "-" empties it.
    void fill(BuySellDialog *dialog, const QString &price, const QString &quantity, const QString &fee);

    // Shared by all the tests of the class. Anything a test sets on it, such as server replies or
    // search hits, belongs in the test body, after init has reset it.
    BuySellRig m_rig;
};

namespace {

// The names double as keys: init registers the conditions under them, and the tests pick a
// condition by the same text.
const QString kTrend = QStringLiteral("趋势");
const QString kMarketOnly = QStringLiteral("仅大盘");

// Inputs for a dialog that opens with a stock already chosen. The trade type is 1 for a buy and 2
// for a sell; callers overwrite single fields afterwards, for example clearing stockCode to get a
// dialog without a stock.
BuySellDialogInputs presetInputs(int tradeType)
{
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.tradeType = tradeType;
    inputs.stockCode = QStringLiteral("600519");
    inputs.stockName = QStringLiteral("贵州茅台");
    // No sell limit is set here. The holding of 500 shares does not by itself cap a sale, as the
    // sell rows with larger quantities show; a limit comes from maxSellQuantity.
    inputs.positions = {BuySellRig::holding("600519", "贵州茅台", 500),
                        BuySellRig::holding("000001", "平安银行", 900)};
    return inputs;
}

// Puts the rig's opening time, in milliseconds since the epoch, in place of the %DATE% mark. The
// expected bodies are written in the data tables with the mark, and the time is filled in at
// comparison. The parameter is a copy because QByteArray::replace changes its object in place.
QByteArray withOpeningTime(QByteArray body)
{
    return body.replace("%DATE%", QByteArray::number(BuySellRig::openedAt().toMSecsSinceEpoch()));
}

} // namespace

void TestBuySellDialog::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestBuySellDialog::init()
{
    m_rig.reset();
    // The arguments are id, name, market indicators and stock indicators. Condition 11 has some of
    // both kinds; condition 12 deliberately has no stock indicator, which the refusal row for such
    // a condition relies on.
    m_rig.setConditions({BuySellRig::condition(11, kTrend, {"放量", "站上均线"}, {"业绩增长"}),
                         BuySellRig::condition(12, kMarketOnly, {"放量"}, {})});
}

void TestBuySellDialog::cleanup()
{
    // Qt Test calls cleanup after a failed row as well, so the rig is finished even when a
    // comparison ended the test early.
    m_rig.finish();
}

// Empty price or quantity means the field is not touched, not that it is emptied, so tests can
// leave a field as the dialog opened it.
void TestBuySellDialog::fill(BuySellDialog *dialog, const QString &price, const QString &quantity,
                             const QString &fee)
{
    if (!price.isEmpty())
        BuySellRig::type(dialog, "priceEdit", price);
    if (!quantity.isEmpty())
        BuySellRig::type(dialog, "quantityEdit", quantity);
    // The estimate depends on the figures just typed, so it has to settle before a fee is entered
    // or the form is submitted. Without the wait a late estimate could get mixed up with the typed
    // fee, and rows that expect totalFee 5000 could submit too early.
    BuySellRig::waitFeeSettled(dialog);
    if (fee == QLatin1String("-"))
        BuySellRig::type(dialog, "feeEdit", QString());
    else if (!fee.isEmpty())
        BuySellRig::type(dialog, "feeEdit", fee);
}

// The expected bodies are complete JSON texts, so a changed key order, an added key or a missing
// one fails the row. Money is written in whole thousandths: a price of 10 is sent as 10000.
void TestBuySellDialog::requestBody_data()
{
    QTest::addColumn<int>("tradeType");
    QTest::addColumn<bool>("etfFeeEnabled");
    QTest::addColumn<QString>("stockCode");
    QTest::addColumn<QString>("stockName");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("stopLoss");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<bool>("impulse");
    QTest::addColumn<QByteArray>("body");

    // 1.001 becomes 1001 and the amount is 1001 × 3 = 3003, with no rounding to cents. The
    // stop-loss of 0.9 becomes 900, the untouched take-profit field is sent as 0, and the fee is
    // the estimate of 5000.
    QTest::newRow("buy with a condition, amounts to the nearest thousandth")
        << 1 << false << "600519" << "贵州茅台" << "1.001" << "3" << "0.9" << "" << "试仓" << kTrend
        << QStringList{"放量", "业绩增长"} << false
        << QByteArray(R"({"accountId":7,"stockCode":"600519","stockName":"贵州茅台","tradeType":1,)"
                      R"("tradePrice":1001,"tradeQuantity":3,"tradeAmount":3003,"stopLossPrice":900,)"
                      R"("stopProfitPrice":0,"totalFee":5000,"tradeDate":%DATE%,"marketIndicators":["放量"],)"
                      R"("stockIndicators":["业绩增长"],"tradeRemark":"试仓","impulseBuy":0,"conditionId":11})");
    // The double nearest to 4.35 is slightly smaller than 4.35, so arithmetic that truncates could
    // lose a thousandth. The body requires exactly 4350 and 4350 × 100 = 435000. The typed fee of
    // 3.5 replaces the estimate and is sent as 3500.
    QTest::newRow("price whose binary form lies below it")
        << 1 << false << "600519" << "贵州茅台" << "4.35" << "100" << "" << "3.5" << "" << kTrend
        << QStringList{"站上均线", "业绩增长"} << false
        << QByteArray(R"({"accountId":7,"stockCode":"600519","stockName":"贵州茅台","tradeType":1,)"
                      R"("tradePrice":4350,"tradeQuantity":100,"tradeAmount":435000,"stopLossPrice":0,)"
                      R"("stopProfitPrice":0,"totalFee":3500,"tradeDate":%DATE%,)"
                      R"("marketIndicators":["站上均线"],"stockIndicators":["业绩增长"],"tradeRemark":"",)"
                      R"("impulseBuy":0,"conditionId":11})");
    // An impulse buy is accepted with no condition and no ticks. The conditionId key is then left
    // out altogether, while both indicator lists are sent empty.
    QTest::newRow("impulse buy without a condition")
        << 1 << false << "600519" << "贵州茅台" << "10" << "100" << "" << "" << "" << "" << QStringList() << true
        << QByteArray(R"({"accountId":7,"stockCode":"600519","stockName":"贵州茅台","tradeType":1,)"
                      R"("tradePrice":10000,"tradeQuantity":100,"tradeAmount":1000000,"stopLossPrice":0,)"
                      R"("stopProfitPrice":0,"totalFee":5000,"tradeDate":%DATE%,"marketIndicators":[],)"
                      R"("stockIndicators":[],"tradeRemark":"","impulseBuy":1})");
    // Picking a condition still counts on an impulse buy: its id 11 is sent although no indicator
    // was ticked.
    QTest::newRow("impulse buy with a condition and nothing ticked")
        << 1 << false << "600519" << "贵州茅台" << "10" << "100" << "" << "" << "" << kTrend << QStringList()
        << true
        << QByteArray(R"({"accountId":7,"stockCode":"600519","stockName":"贵州茅台","tradeType":1,)"
                      R"("tradePrice":10000,"tradeQuantity":100,"tradeAmount":1000000,"stopLossPrice":0,)"
                      R"("stopProfitPrice":0,"totalFee":5000,"tradeDate":%DATE%,"marketIndicators":[],)"
                      R"("stockIndicators":[],"tradeRemark":"","impulseBuy":1,"conditionId":11})");
    // The one remark limit of the program counts characters as they are seen: an emoji is one.
    const QString keptRemark = QString(50, QChar(u'备')) + QStringLiteral("😀").repeated(150);
    // The kept text is 50 Chinese characters and 150 emoji, 200 characters as seen but 50 + 2 ×
    // 150 = 350 UTF-16 units. The two further characters typed after it are dropped. A limit
    // counted in UTF-16 units would cut among the emoji and fail here.
    QTest::newRow("remark cut at the remark limit")
        << 1 << false << "600519" << "贵州茅台" << "10" << "100" << "" << "" << keptRemark + QStringLiteral("多出")
        << "" << QStringList() << true
        << QByteArray(R"({"accountId":7,"stockCode":"600519","stockName":"贵州茅台","tradeType":1,)"
                      R"("tradePrice":10000,"tradeQuantity":100,"tradeAmount":1000000,"stopLossPrice":0,)"
                      R"("stopProfitPrice":0,"totalFee":5000,"tradeDate":%DATE%,"marketIndicators":[],)"
                      R"("stockIndicators":[],"tradeRemark":")")
               + keptRemark.toUtf8() + QByteArray(R"(","impulseBuy":1})");
    // An emptied fee is different from a fee of zero: the totalFee key is absent from the body
    // instead of being sent as 0.
    QTest::newRow("emptied fee field sends no fee")
        << 1 << false << "600519" << "贵州茅台" << "10" << "100" << "" << "-" << "" << "" << QStringList()
        << true
        << QByteArray(R"({"accountId":7,"stockCode":"600519","stockName":"贵州茅台","tradeType":1,)"
                      R"("tradePrice":10000,"tradeQuantity":100,"tradeAmount":1000000,"stopLossPrice":0,)"
                      R"("stopProfitPrice":0,"tradeDate":%DATE%,"marketIndicators":[],)"
                      R"("stockIndicators":[],"tradeRemark":"","impulseBuy":1})");
    // The test stores condition 11 as the last one used before it opens a sell, so this row proves
    // that the remembered id stays out of the body. impulseBuy is still sent, as 0.
    QTest::newRow("sell carries no buy condition")
        << 2 << false << "600519" << "贵州茅台" << "12" << "100" << "" << "" << "" << "" << QStringList()
        << false
        << QByteArray(R"({"accountId":7,"stockCode":"600519","stockName":"贵州茅台","tradeType":2,)"
                      R"("tradePrice":12000,"tradeQuantity":100,"tradeAmount":1200000,"stopLossPrice":0,)"
                      R"("stopProfitPrice":0,"totalFee":5000,"tradeDate":%DATE%,"marketIndicators":[],)"
                      R"("stockIndicators":[],"tradeRemark":"","impulseBuy":0})");
    // With the fund fee switched on for the account the body gains etfFlag, here 1. The amount is
    // 20000 × 500 = 10000000 thousandths.
    QTest::newRow("fund-fee account, exchange-traded fund")
        << 1 << true << "hk_02800" << "盈富基金" << "20" << "500" << "" << "" << "" << "" << QStringList()
        << true
        << QByteArray(R"({"accountId":7,"stockCode":"hk_02800","stockName":"盈富基金","tradeType":1,)"
                      R"("tradePrice":20000,"tradeQuantity":500,"tradeAmount":10000000,"stopLossPrice":0,)"
                      R"("stopProfitPrice":0,"totalFee":5000,"tradeDate":%DATE%,"marketIndicators":[],)"
                      R"("stockIndicators":[],"tradeRemark":"","impulseBuy":1,"etfFlag":1})");
    // An ordinary stock on such an account sends etfFlag 0. The rows with the fund fee switched
    // off expect no such key at all, so 0 and absent are distinct cases.
    QTest::newRow("fund-fee account, ordinary stock")
        << 1 << true << "600519" << "贵州茅台" << "10" << "100" << "" << "" << "" << "" << QStringList() << true
        << QByteArray(R"({"accountId":7,"stockCode":"600519","stockName":"贵州茅台","tradeType":1,)"
                      R"("tradePrice":10000,"tradeQuantity":100,"tradeAmount":1000000,"stopLossPrice":0,)"
                      R"("stopProfitPrice":0,"totalFee":5000,"tradeDate":%DATE%,"marketIndicators":[],)"
                      R"("stockIndicators":[],"tradeRemark":"","impulseBuy":1,"etfFlag":0})");
}

// Carries one row from the open form to the recorded request: fills the fields, presses the row's
// button, waits for the dialog to be accepted, and then compares the body and the note in the
// window.
void TestBuySellDialog::requestBody()
{
    QFETCH(int, tradeType);
    QFETCH(bool, etfFeeEnabled);
    QFETCH(QString, stockCode);
    QFETCH(QString, stockName);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, stopLoss);
    QFETCH(QString, fee);
    QFETCH(QString, remark);
    QFETCH(QString, condition);
    QFETCH(QStringList, ticks);
    QFETCH(bool, impulse);
    QFETCH(QByteArray, body);

    // Given a remembered condition on a sell, which must not carry it along.
    if (tradeType == 2)
        await(StorageUtils::saveLastBuyConditionId(11));
    BuySellDialogInputs inputs = presetInputs(tradeType);
    inputs.etfFeeEnabled = etfFeeEnabled;
    inputs.stockCode = stockCode;
    inputs.stockName = stockName;
    // Gives the traded stock a holding too, which matters for codes that presetInputs does not
    // list, such as hk_02800.
    inputs.positions.append(BuySellRig::holding(stockCode, stockName, 1000));
    BuySellDialog *dialog = m_rig.open(inputs);
    // The spy is attached before the first input, so an early or repeated finished signal would be
    // counted as well.
    QSignalSpy finished(dialog, &QDialog::finished);

    fill(dialog, price, quantity, fee);
    if (!stopLoss.isEmpty())
        BuySellRig::type(dialog, "stopLossEdit", stopLoss);
    if (!remark.isEmpty())
        BuySellRig::typeText(BuySellRig::find(dialog, "remarkEdit"), remark);
    if (!condition.isEmpty())
        BuySellRig::pickCondition(dialog, condition);
    // The ticks come after the condition has been picked, because the chips named in the rows are
    // that condition's indicators.
    for (const QString &tick : ticks)
        BuySellRig::click(BuySellRig::chip(dialog, tick));
    BuySellRig::click(dialog, impulse ? "impulseButton" : "confirmButton");

    // The dialog closes on the server's answer, which arrives through the event loop, so the
    // signal is waited for. The checks below rely on the request having been recorded by then.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(m_rig.submissions().size(), 1);
    // Both sides are turned into QString so that a mismatch is printed as readable Chinese text
    // instead of escaped bytes.
    QCOMPARE(QString::fromUtf8(m_rig.lastBody()), QString::fromUtf8(withOpeningTime(body)));
    // The success note is looked up in the main window, since the dialog has already finished when
    // it is shown.
    const QString note = (tradeType == 1 ? QStringLiteral("买入") : QStringLiteral("卖出"))
        + QStringLiteral("操作提交成功");
    QCOMPARE(BuySellRig::text(m_rig.window(), "floatingNote"), note);
}

// A row with neither field errors nor a message is a trade that must go through; such rows mark
// the accepted side of a limit next to the refused one. A sellLimit of -1 leaves the inputs
// without a limit of their own.
void TestBuySellDialog::refusals_data()
{
    QTest::addColumn<int>("tradeType");
    QTest::addColumn<bool>("preset");
    QTest::addColumn<int>("sellLimit");
    QTest::addColumn<bool>("isMargin");
    QTest::addColumn<double>("cash");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<bool>("impulse");
    // The messages under the form's parts, sorted; a refused field is said there and only there.
    QTest::addColumn<QStringList>("fieldErrors");
    // "title|text" of the message box; empty when there is none.
    QTest::addColumn<QString>("message");

    const QStringList oneOfEach{"放量", "业绩增长"};
    const QStringList none;
    // The return type is spelled out because a plain lambda would return by value, and QTestData
    // cannot be copied. The reference lets the row's values be streamed in.
    const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

    // The rest of the form is filled in properly, so the missing stock is the one reason left for
    // a refusal. The same holds for the other rows with a single fault.
    row("no stock chosen") << 1 << false << -1 << false << 1e5 << "10" << "100" << "" << kTrend << oneOfEach
                           << false << QStringList{"请选择股票/ETF"} << "";
    row("price empty") << 1 << true << -1 << false << 1e5 << "" << "100" << "" << kTrend << oneOfEach
                       << false << QStringList{"请输入价格"} << "";
    row("price zero") << 1 << true << -1 << false << 1e5 << "0" << "100" << "" << kTrend << oneOfEach
                      << false << QStringList{"请输入有效价格"} << "";
    // An empty price and a zero price have different messages. This row shows that zero is judged
    // by value and not by comparing the text with "0".
    row("price zero with decimals") << 1 << true << -1 << false << 1e5 << "0.000" << "100" << "" << kTrend
                                    << oneOfEach << false << QStringList{"请输入有效价格"} << "";
    row("quantity empty") << 1 << true << -1 << false << 1e5 << "10" << "" << "" << kTrend << oneOfEach
                          << false << QStringList{"请输入数量"} << "";
    row("quantity zero") << 1 << true << -1 << false << 1e5 << "10" << "00" << "" << kTrend << oneOfEach
                         << false << QStringList{"请输入有效数量(≥1)"} << "";
    // The lowest quantity that passes; together with the zero row it fixes the boundary at one
    // share.
    row("one share") << 1 << true << -1 << false << 1e5 << "10" << "1" << "" << kTrend << oneOfEach << false
                     << none << "";
    // 501 against a limit of 500 is refused, and the message quotes the limit. The next row sells
    // exactly 500 and passes, so the limit is inclusive.
    row("sell above the holding") << 2 << true << 500 << false << 1e5 << "10" << "501" << "" << ""
                                  << QStringList() << false << QStringList{"卖出数量不能超过持仓数量（500 股）"}
                                  << "";
    row("sell the whole holding") << 2 << true << 500 << false << 1e5 << "10" << "500" << "" << ""
                                  << QStringList() << false << none << "";
    // Without a limit even 100000 shares are accepted, although the inputs list a holding of 500.
    row("sell without a limit") << 2 << true << -1 << false << 1e5 << "10" << "100000" << "" << ""
                                << QStringList() << false << none << "";
    // Typing mistakes stay as typed, with the field's message: never read as a number of another size.
    row("a point in the shares") << 2 << true << 500 << false << 1e5 << "10" << "1.5" << "" << ""
                                 << QStringList() << false << QStringList{"请输入有效数量(≥1)"} << "";
    // The impulse button is used in this and similar rows so that a missing condition cannot be
    // the cause of the refusal.
    row("a grouping comma in the shares") << 1 << true << -1 << false << 1e5 << "10" << "1,000" << "" << ""
                                          << QStringList() << true << QStringList{"请输入有效数量(≥1)"} << "";
    row("an exponent in the price") << 1 << true << -1 << false << 1e5 << "1e20" << "100" << "" << ""
                                    << QStringList() << true << QStringList{"请输入有效价格"} << "";
    row("a sign before the price") << 1 << true << -1 << false << 1e5 << "-5" << "100" << "" << ""
                                   << QStringList() << true << QStringList{"请输入有效价格"} << "";
    // 12.3456 is a well-formed number, so it gets its own message about three decimals. It is
    // refused rather than rounded to the thousandths that the body can carry.
    row("a fourth decimal in the price") << 1 << true << -1 << false << 1e5 << "12.3456" << "100" << "" << ""
                                         << QStringList() << true << QStringList{"价格最多保留三位小数"} << "";
    row("a letter in the fee") << 1 << true << -1 << false << 1e5 << "10" << "100" << "5x" << ""
                               << QStringList() << true << QStringList{"请输入有效手续费"} << "";
    // A missing condition belongs to no input field, so it is told in a message box and the list
    // of field errors stays empty.
    row("buy without a condition") << 1 << true << -1 << false << 1e5 << "10" << "100" << "" << ""
                                   << QStringList() << false << none << "提示|请选择买入条件";
    // With both groups unticked the message names both. The next two rows leave out just the stock
    // group, and the message names that group alone.
    row("nothing ticked") << 1 << true << -1 << false << 1e5 << "10" << "100" << "" << kTrend
                          << QStringList() << false << none
                          << "提示|大盘指标和个股指标必须至少各勾选一项后再提交。";
    // The requirement holds for each group separately: two market ticks do not make up for a
    // missing stock tick.
    row("two market ticks, no stock tick")
        << 1 << true << -1 << false << 1e5 << "10" << "100" << "" << kTrend << QStringList{"放量", "站上均线"}
        << false << none << "提示|个股指标必须至少各勾选一项后再提交。";
    // Condition 12 offers no stock indicator to tick, yet the rule is not relaxed, so an ordinary
    // buy with it is refused.
    row("condition without stock indicators") << 1 << true << -1 << false << 1e5 << "10" << "100" << ""
                                              << kMarketOnly << QStringList{"放量"} << false << none
                                              << "提示|个股指标必须至少各勾选一项后再提交。";
    // One share at 100 plus the fee of 5 needs 105.000, and 104.999 is available. The fee
    // therefore counts towards the cash needed, and the comparison is exact to a thousandth.
    row("cash short by a thousandth")
        << 1 << true << -1 << false << 104.999 << "100" << "1" << "5" << "" << QStringList() << true << none
        << "资金不足，无法买入|买入所需资金（含手续费）：¥105.000\n账户可用余额：¥104.999\n\n"
           "请在\"转入/转出\"中转入足够资金，或适当减少购买数量。";
    // Cash equal to the 105 needed is enough, so the check refuses only a real shortfall.
    row("cash just enough") << 1 << true << -1 << false << 105.0 << "100" << "1" << "5" << ""
                            << QStringList() << true << none << "";
    // 100 × 100 = 10000 against cash of 10 goes through because isMargin lifts the cash check. The
    // next row shows that a sell is not checked against cash either.
    row("margin account beyond its cash") << 1 << true << -1 << true << 10.0 << "100" << "100" << "" << ""
                                          << QStringList() << true << none << "";
    row("sell beyond the cash") << 2 << true << -1 << false << 0.0 << "100" << "100" << "" << ""
                                << QStringList() << false << none << "";
    // Beyond the 64-bit thousandths the journal records: refused, never sent as 0.
    row("price beyond the journal's range")
        << 1 << true << -1 << false << 1e5 << "99999999999999999999" << "100" << "" << "" << QStringList()
        << true << QStringList{"价格超出可记录的范围，请检查输入"} << "";
    // Each figure fits by itself: the price of 10^14 is 10^17 thousandths. Their product with
    // 100000 shares is 10^22 thousandths, past the 64-bit limit of about 9.2 × 10^18, so the
    // message concerns the amount. A sell keeps the cash check out of the way.
    row("amount beyond the journal's range")
        << 2 << true << -1 << false << 1e5 << "100000000000000" << "100000" << "" << "" << QStringList()
        << false << QStringList{"成交金额超出可记录的范围，请检查输入"} << "";
    row("fee beyond the journal's range")
        << 1 << true << -1 << false << 1e5 << "10" << "100" << "99999999999999999999" << "" << QStringList()
        << true << QStringList{"手续费超出可记录的范围，请检查输入"} << "";
}

// Submits one row and takes one of two paths: an accepted trade ends with a single submission, a
// refused one must show exactly the expected messages, send nothing and leave the form as typed.
void TestBuySellDialog::refusals()
{
    QFETCH(int, tradeType);
    QFETCH(bool, preset);
    QFETCH(int, sellLimit);
    QFETCH(bool, isMargin);
    QFETCH(double, cash);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, fee);
    QFETCH(QString, condition);
    QFETCH(QStringList, ticks);
    QFETCH(bool, impulse);
    QFETCH(QStringList, fieldErrors);
    QFETCH(QString, message);

    BuySellDialogInputs inputs = presetInputs(tradeType);
    // Clearing the code alone, with the name still set, is enough for the dialog to count as
    // having no stock chosen.
    if (!preset)
        inputs.stockCode.clear();
    // A negative sellLimit is a mark of the table and must not reach the dialog as a real limit.
    if (sellLimit >= 0)
        inputs.maxSellQuantity = sellLimit;
    inputs.isMargin = isMargin;
    inputs.availableCash = cash;
    BuySellDialog *dialog = m_rig.open(inputs);
    QSignalSpy finished(dialog, &QDialog::finished);

    fill(dialog, price, quantity, fee);
    if (!condition.isEmpty())
        BuySellRig::pickCondition(dialog, condition);
    for (const QString &tick : ticks)
        BuySellRig::click(BuySellRig::chip(dialog, tick));
    BuySellRig::click(dialog, impulse ? "impulseButton" : "confirmButton");

    if (message.isEmpty() && fieldErrors.isEmpty()) {
        // A trade that should pass but is refused fails here by timing out, since finished is
        // never emitted.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(m_rig.submissions().size(), 1);
        QCOMPARE(BuySellRig::messages(), QStringList());
        return;
    }
    // Compared without waiting: field messages have to be there as soon as the press returns. The
    // message box below is waited for instead.
    QCOMPARE(BuySellRig::fieldErrors(dialog), fieldErrors);
    if (message.isEmpty())
        QCOMPARE(BuySellRig::messages(), QStringList());
    else
        QTRY_COMPARE(BuySellRig::messages(), QStringList{message});
    QCOMPARE(m_rig.submissions().size(), 0);
    // The box closes and leaves the dialog as it was, every field as typed.
    BuySellRig::closeMessages();
    // The box has to be gone before the form is examined, so that the checks below see the dialog
    // after the user has dismissed it.
    QTRY_COMPARE(BuySellRig::messages(), QStringList());
    QVERIFY(dialog->isVisible());
    // The raw text is compared, not a number, so "1,000" or "1e20" must still stand in the field
    // exactly as entered.
    QCOMPARE(BuySellRig::edit(dialog, "priceEdit")->text(), price);
    QCOMPARE(BuySellRig::edit(dialog, "quantityEdit")->text(), quantity);
    // An empty fee in the row means the estimate was left in the field, so there is no typed text
    // to compare with.
    if (!fee.isEmpty())
        QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), fee);
    QCOMPARE(finished.size(), 0);
}

// Starts from a form refused for three reasons at once and mends one field after another; each
// step must remove that field's message and leave the others standing.
void TestBuySellDialog::fieldMessagesGoWhenTheFieldChanges()
{
    m_rig.setHits({BuySellRig::hit(1, "600519", "贵州茅台")});
    BuySellDialogInputs inputs = presetInputs(1);
    inputs.stockCode.clear();
    BuySellDialog *dialog = m_rig.open(inputs);
    BuySellRig::click(dialog, "impulseButton");
    // One press reports all three missing entries instead of stopping at the first. The expected
    // list is sorted because fieldErrors gives the messages in sorted order.
    QCOMPARE(BuySellRig::fieldErrors(dialog),
             BuySellRig::sorted({"请选择股票/ETF", "请输入价格", "请输入数量"}));
    QCOMPARE(BuySellRig::messages(), QStringList());

    BuySellRig::type(dialog, "priceEdit", "1");
    QCOMPARE(BuySellRig::errorUnder(dialog, "priceEdit"), QString());
    QCOMPARE(BuySellRig::fieldErrors(dialog), BuySellRig::sorted({"请选择股票/ETF", "请输入数量"}));
    BuySellRig::type(dialog, "quantityEdit", "100");
    QCOMPARE(BuySellRig::fieldErrors(dialog), QStringList{"请选择股票/ETF"});
    m_rig.chooseSuggestion(dialog, "6005", "贵州茅台 (600519)");
    // The choice goes through the stock search, so its effect is waited for, unlike the typed
    // fields above.
    QTRY_COMPARE(BuySellRig::fieldErrors(dialog), QStringList());

    // A mistyped figure says so at once and no longer once it is mended.
    BuySellRig::type(dialog, "priceEdit", "1.2.3");
    QCOMPARE(BuySellRig::errorUnder(dialog, "priceEdit"), QStringLiteral("请输入有效价格"));
    // Two Backspaces take "1.2.3" through "1.2." to "1.2", which is a valid price again, so the
    // message has to go without a new submission.
    QTest::keyClick(BuySellRig::edit(dialog, "priceEdit"), Qt::Key_Backspace);
    QTest::keyClick(BuySellRig::edit(dialog, "priceEdit"), Qt::Key_Backspace);
    QCOMPARE(BuySellRig::edit(dialog, "priceEdit")->text(), QStringLiteral("1.2"));
    QCOMPARE(BuySellRig::errorUnder(dialog, "priceEdit"), QString());
}

// Starting from 10^14 × 100000, a price of 10 or a quantity of 1 brings the amount back in range,
// the latter to 10^17 thousandths. Doubling either figure leaves it at 2 × 10^22 thousandths, so
// the message stays. An emptied price leaves no amount to complain about and brings up no message
// of its own.
void TestBuySellDialog::theAmountsMessageFollowsBothOfItsFields_data()
{
    const QString tooLarge = QStringLiteral("成交金额超出可记录的范围，请检查输入");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("price mended") << "priceEdit" << "10" << QStringList();
    QTest::newRow("quantity mended") << "quantityEdit" << "1" << QStringList();
    QTest::newRow("price emptied") << "priceEdit" << "" << QStringList();
    QTest::newRow("price still too large") << "priceEdit" << "200000000000000" << QStringList{tooLarge};
    QTest::newRow("quantity still too large") << "quantityEdit" << "200000" << QStringList{tooLarge};
}

// Price times quantity beyond what the journal records is told under the amount, after a refused
// submission too; it goes as soon as either figure brings the amount back in range, and only then.
void TestBuySellDialog::theAmountsMessageFollowsBothOfItsFields()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QStringList, errors);
    // A sell without a limit is used because it needs neither a condition nor cash, which leaves
    // the amount as the only ground for refusal.
    BuySellDialog *dialog = m_rig.open(presetInputs(2));
    fill(dialog, "100000000000000", "100000", "");
    BuySellRig::click(dialog, "confirmButton");
    QCOMPARE(BuySellRig::fieldErrors(dialog), QStringList{"成交金额超出可记录的范围，请检查输入"});

    BuySellRig::type(dialog, field, typed);

    // Read straight after typing, with no second press, so the message has to follow the edit
    // itself.
    QCOMPARE(BuySellRig::fieldErrors(dialog), errors);
    QCOMPARE(m_rig.submissions().size(), 0);
}

// The stop prices are optional, but text in them still has to be valid. The test refuses both
// fields first and then mends them in the same dialog, which shows that a refusal does not block a
// later submission.
void TestBuySellDialog::mistypedStopPriceIsRefusedUnderItsField()
{
    BuySellDialog *dialog = m_rig.open(presetInputs(1));
    QSignalSpy finished(dialog, &QDialog::finished);
    fill(dialog, "10", "100", "");
    // Two kinds of mistake are covered: "9..5" is no number at all, while "12.0001" is a number
    // with a fourth decimal. Each gets its own wording under its own field.
    BuySellRig::type(dialog, "stopLossEdit", "9..5");
    BuySellRig::type(dialog, "stopProfitEdit", "12.0001");
    BuySellRig::click(dialog, "impulseButton");
    QCOMPARE(BuySellRig::errorUnder(dialog, "stopLossEdit"), QStringLiteral("请输入有效止损价"));
    QCOMPARE(BuySellRig::errorUnder(dialog, "stopProfitEdit"), QStringLiteral("止盈价最多保留三位小数"));
    QCOMPARE(BuySellRig::messages(), QStringList());
    QCOMPARE(m_rig.submissions().size(), 0);

    BuySellRig::type(dialog, "stopLossEdit", "9.5");
    BuySellRig::type(dialog, "stopProfitEdit", "12");
    BuySellRig::click(dialog, "impulseButton");
    QTRY_COMPARE(finished.size(), 1);
    const QJsonObject body = m_rig.submissions().last().jsonBody().toObject();
    // The mended values are sent in thousandths, 9.5 as 9500 and 12 as 12000.
    QCOMPARE(body.value("stopLossPrice").toInteger(), 9500);
    QCOMPARE(body.value("stopProfitPrice").toInteger(), 12000);
}

// The first row is a refusal inside a regular answer, and its message ends with the server's own
// words. The second fails at the HTTP level, where the user sees the status 502 and not the body
// text.
void TestBuySellDialog::serverFailureKeepsTheForm_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");

    QTest::newRow("refused by the server") << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("余额不足"))
                                           << "错误|提交失败: Exception: 提交交易失败: 余额不足";
    QTest::newRow("HTTP status") << FakeReply::raw(502, "bad gateway", "text/plain")
                                 << "错误|提交失败: Exception: 提交交易失败: 502";
}

void TestBuySellDialog::serverFailureKeepsTheForm()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);

    // The failing reply is queued for one request, so the second press below gets the rig's
    // ordinary answer and can succeed.
    m_rig.server().enqueueReply("POST", BuySellRig::api("/stock/trade/buyOrSell"), reply);
    BuySellDialog *dialog = m_rig.open(presetInputs(1));
    QSignalSpy finished(dialog, &QDialog::finished);
    fill(dialog, "10", "100", "");
    BuySellRig::click(dialog, "impulseButton");
    QTRY_COMPARE(BuySellRig::messages(), QStringList{message});
    BuySellRig::closeMessages();
    QCOMPARE(BuySellRig::edit(dialog, "priceEdit")->text(), QStringLiteral("10"));
    // The fee estimate survives the failure as well, so the user can press again without filling
    // in anything.
    QCOMPARE(BuySellRig::edit(dialog, "feeEdit")->text(), QStringLiteral("5.000"));

    // When the server takes it the second time, the trade is saved.
    BuySellRig::click(dialog, "impulseButton");
    QTRY_COMPARE(finished.size(), 1);
    // Both the refused and the accepted attempt reached the server, hence two.
    QCOMPARE(m_rig.submissions().size(), 2);
}

void TestBuySellDialog::doublePressSendsOneRequest_data()
{
    QTest::addColumn<int>("tradeType");
    QTest::addColumn<QString>("button");

    QTest::newRow("确认买入") << 1 << "confirmButton";
    QTest::newRow("冲动买入") << 1 << "impulseButton";
    QTest::newRow("确认卖出") << 2 << "confirmButton";
}

void TestBuySellDialog::doublePressSendsOneRequest()
{
    QFETCH(int, tradeType);
    QFETCH(QString, button);

    // The answer is held back so that the first request is still open when the second press
    // arrives. With an immediate answer the dialog might already be closed, and the test would
    // prove nothing.
    m_rig.server().setReply("POST", BuySellRig::api("/stock/trade/buyOrSell"), FakeReply::envelope(true).heldBack());
    BuySellDialog *dialog = m_rig.open(presetInputs(tradeType));
    QSignalSpy finished(dialog, &QDialog::finished);
    // An ordinary buy needs a condition and a tick in both groups to be sent at all. The impulse
    // row gets them too, where they are merely optional.
    if (tradeType == 1) {
        BuySellRig::pickCondition(dialog, kTrend);
        BuySellRig::click(BuySellRig::chip(dialog, "放量"));
        BuySellRig::click(BuySellRig::chip(dialog, "业绩增长"));
    }
    fill(dialog, "10", "100", "");
    auto *press = BuySellRig::find<QPushButton>(dialog, button);
    QVERIFY(press);
    // Created before the presses, so that its count takes in the requests of both.
    const ClientReplies replies;
    QTest::mouseClick(press, Qt::LeftButton);
    QTest::mouseClick(press, Qt::LeftButton);
    // Work that the presses have put off is run before counting; otherwise a second request that
    // was merely delayed would go unnoticed.
    QVERIFY(PostedWork::run());
    // Counted on the client's side, where a second request shows up even if it has not reached the
    // server yet. The server's own count is checked at the end.
    QCOMPARE(replies.madeTo("POST", BuySellRig::api("/stock/trade/buyOrSell")), 1);
    QTRY_COMPARE(m_rig.server().heldCount(), 1);
    m_rig.server().releaseHeld();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_rig.submissions().size(), 1);
}

// Closes the dialog while its request is still open. The late answer must neither reach the
// destroyed dialog nor announce a success in the window.
void TestBuySellDialog::answerAfterCloseChangesNothing()
{
    m_rig.server().setReply("POST", BuySellRig::api("/stock/trade/buyOrSell"), FakeReply::envelope(true).heldBack());
    // QPointer turns null when the dialog is destroyed, which lets the test wait for the deletion
    // without touching a dangling pointer.
    QPointer<BuySellDialog> dialog = m_rig.open(presetInputs(2));
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    fill(dialog, "10", "100", "");
    BuySellRig::click(dialog, "confirmButton");
    // Waiting until the server holds the request makes sure that the cancel falls between request
    // and answer.
    QTRY_COMPARE(m_rig.server().heldCount(), 1);
    BuySellRig::click(dialog, "cancelButton");
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    QTRY_VERIFY(dialog.isNull());
    // The held answer comes back and finds no dialog: no note, no second result.
    m_rig.server().releaseHeld();
    // The answer has to have gone out before the absence of the note means anything; checked
    // earlier, the test would pass without testing the case.
    QTRY_COMPARE(m_rig.server().answeredTo("POST", BuySellRig::api("/stock/trade/buyOrSell")).size(), 1);
    QVERIFY(!m_rig.window()->findChild<QLabel *>(QStringLiteral("floatingNote")));
}

// Switching from sell to buy reveals the parts that only a buy has and renames the button and
// title, while the stock and the typed figures stay.
void TestBuySellDialog::toggleKeepsTheForm()
{
    BuySellDialog *dialog = m_rig.open(presetInputs(2));
    QVERIFY(!BuySellRig::find(dialog, "stopLossEdit")->isVisible());
    QVERIFY(!BuySellRig::find(dialog, "conditionPicker")->isVisible());
    QVERIFY(!BuySellRig::find(dialog, "impulseButton")->isVisible());
    QCOMPARE(BuySellRig::find<QPushButton>(dialog, "confirmButton")->text(), QStringLiteral("确认卖出"));
    fill(dialog, "10.5", "100", "");

    BuySellRig::click(dialog, "buyOption");
    QCOMPARE(BuySellRig::text(dialog, "dialogTitle"), QStringLiteral("买入"));
    QCOMPARE(BuySellRig::find<QPushButton>(dialog, "confirmButton")->text(), QStringLiteral("确认买入"));
    QVERIFY(BuySellRig::find(dialog, "stopLossEdit")->isVisible());
    QVERIFY(BuySellRig::find(dialog, "conditionPicker")->isVisible());
    QVERIFY(BuySellRig::find(dialog, "impulseButton")->isVisible());
    QCOMPARE(BuySellRig::edit(dialog, "priceEdit")->text(), QStringLiteral("10.5"));
    QCOMPARE(BuySellRig::edit(dialog, "quantityEdit")->text(), QStringLiteral("100"));
    // 10.5 × 100 = 1050, shown with three decimals. The amount stays in view after the switch
    // along with its two factors.
    QCOMPARE(BuySellRig::text(dialog, "amountText"), QStringLiteral("¥ 1050.000"));
    QCOMPARE(BuySellRig::edit(dialog, "stockSearchEdit")->text(), QStringLiteral("贵州茅台 (600519)"));
}

// The price row types 10.5 over the 10 from fill, so the later text check also shows that the new
// entry was kept.
void TestBuySellDialog::enterInAFieldKeepsTheForm_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("price") << "priceEdit" << "10.5";
    QTest::newRow("quantity") << "quantityEdit" << "100";
    QTest::newRow("stop-loss price") << "stopLossEdit" << "9.5";
    QTest::newRow("fee") << "feeEdit" << "5";
}

// Enter in a field presses no button of the dialog: neither its close button nor a trade.
void TestBuySellDialog::enterInAFieldKeepsTheForm()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    BuySellDialog *dialog = m_rig.open(presetInputs(1));
    QSignalSpy finished(dialog, &QDialog::finished);
    fill(dialog, "10", "100", "");
    BuySellRig::type(dialog, field, typed);

    // QDialog passes Return on to its default button, and push buttons in a dialog are candidates
    // for that role unless told otherwise. A new button added with the default settings could
    // therefore break this test.
    QTest::keyClick(BuySellRig::edit(dialog, field), Qt::Key_Return);

    // A press would have come within the key's own delivery.
    QVERIFY(dialog->isVisible());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(BuySellRig::edit(dialog, field)->text(), typed);
    QCOMPARE(m_rig.submissions().size(), 0);
}

// Slots defined below this line take part as well: Qt finds them through the class declaration,
// wherever their bodies stand.
VORNIC_TEST_MAIN(TestBuySellDialog)
// Text typed, pasted or committed by an input method in the middle of a full remark is refused, the box
// says so, and the remark sent is the user's, to its last character.
void TestBuySellDialog::aFullRemarkKeepsItsTextWhereverMoreGoesIn_data()
{
    // Supplies the "way" column that the test fetches, with a row for each way of entering text.
    TextEntry::addWayRows();
}

void TestBuySellDialog::aFullRemarkKeepsItsTextWhereverMoreGoesIn()
{
    QFETCH(TextEntry::Way, way);
    BuySellDialog *dialog = m_rig.open(presetInputs(1));
    QSignalSpy finished(dialog, &QDialog::finished);
    fill(dialog, "10", "100", "");
    const QString full = TextEntry::fullRemark();
    auto *remark = BuySellRig::find<QPlainTextEdit>(dialog, "remarkEdit");
    BuySellRig::typeText(remark, full);
    // The middle is the telling place: a box that accepted the text and then cut to the limit
    // would push the user's last characters out.
    TextEntry::enterInTheMiddle(remark, way);
    QCOMPARE(remark->toPlainText(), full);
    // The refusal has to be visible, because otherwise the keys would seem to do nothing.
    QVERIFY(BuySellRig::find(dialog, "remarkLimitReached")->isVisible());

    BuySellRig::click(dialog, "impulseButton");
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_rig.submissions().size(), 1);
    // Just the remark is read from the parsed body; the full layout of the request is covered by
    // requestBody.
    QCOMPARE(QJsonDocument::fromJson(m_rig.lastBody()).object().value("tradeRemark").toString(), full);
}

// The remark sent is the one the box shows, whole characters only: in a remark that begins with an Arabic
// word, and so runs right to left, Delete removes the emoji after the cursor whole; and a pasted text that
// holds a lone half of an emoji comes in, and goes out, with the mark the box draws for it.
void TestBuySellDialog::theRemarkSentHoldsNoHalfOfACharacter_data()
{
    QTest::addColumn<QStringList>("pastes");
    QTest::addColumn<QString>("sent");
    // The second text is pasted in front of the first, which leaves the cursor right before the
    // emoji. Delete must then take both of its UTF-16 units; taking one would leave a lone
    // surrogate before the space and the flag.
    QTest::newRow("Delete in a right-to-left remark")
        << QStringList{QStringLiteral("😀 🇨🇳"), QStringLiteral("حساب ที่")} << QStringLiteral("حساب ที่ 🇨🇳");
    // The emoji is a surrogate pair, and first(1) keeps just its leading half. The box and the
    // request must both show U+FFFD in its place.
    QTest::newRow("a pasted lone half")
        << QStringList{QStringLiteral("试仓") + QStringLiteral("😀").first(1)}
        << QStringLiteral("试仓") + QChar(QChar::ReplacementCharacter);
}

void TestBuySellDialog::theRemarkSentHoldsNoHalfOfACharacter()
{
    QFETCH(QStringList, pastes);
    QFETCH(QString, sent);
    BuySellDialog *dialog = m_rig.open(presetInputs(1));
    QSignalSpy finished(dialog, &QDialog::finished);
    fill(dialog, "10", "100", "");
    auto *remark = BuySellRig::find<QPlainTextEdit>(dialog, "remarkEdit");
    // The first paste, then Home, the second paste and Delete.
    TextEntry::enter(remark, pastes.first(), TextEntry::Way::Pasted);
    // A row with a single paste skips the Home and Delete steps and submits the remark as pasted.
    if (pastes.size() > 1) {
        QTest::keyClick(remark, Qt::Key_Home);
        TextEntry::enter(remark, pastes.at(1), TextEntry::Way::Pasted);
        QTest::keyClick(remark, Qt::Key_Delete);
    }
    // Checked before submission, so a failure tells whether the box or the sending altered the
    // text.
    QCOMPARE(remark->toPlainText(), sent);

    BuySellRig::click(dialog, "impulseButton");
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(m_rig.submissions().size(), 1);
    const QString remarkSent = QJsonDocument::fromJson(m_rig.lastBody()).object().value("tradeRemark").toString();
    QCOMPARE(remarkSent, sent);
    // Guards the expected value too: a table entry with a lone surrogate could equal the sent text
    // and would still fail here.
    QVERIFY(remarkSent.isValidUtf16());
}

#include "tst_buy_sell_dialog.moc"
