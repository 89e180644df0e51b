/*
 * Drives the stock and the fund trade import pages as a user would, against a fake server, from
 * adding or recognising rows to the closing of the page. A test opens a page through OpenPage,
 * fills rows by hand or through recognise(), presses the import button, and then reads the message
 * bar, the rows and the requests the server recorded. The tests share one rig, which init() starts
 * with succeeding import replies and a fixed clock and cleanup() stops again. Server replies have
 * to be set before the step that asks for them, and a ClientReplies made before the step under
 * test counts what that step sends.
 */
#include "app_simple/import_dialog_rig.h"
#include "core/utils/clock.h"
#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"
#include "presentation/mobile/pages/fund_trade_import_row.h"
#include "presentation/mobile/pages/mobile_fund_trade_import_page.h"
#include "presentation/mobile/pages/mobile_stock_trade_import_page.h"
#include "presentation/mobile/pages/stock_trade_import_row.h"
#include "presentation/mobile/rules/fund_code_check.h"
#include "shared/widgets/push_page_or_dialog.h"
#include "support/after_first_shown.h"
#include "support/client_replies.h"
#include "support/open_dialogs.h"
#include "support/posted_work.h"
#include "support/test_pictures.h"
#include "support/test_main.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>

#include <memory>

namespace {

// These are bare paths. Setting replies and counting client requests need them wrapped in
// ImportDialogRig::api(), while m_rig.requestsTo() takes them as they stand here.
const QString kImportRecognize = QStringLiteral("/stock/trade/ai/recognize-trade");
const QString kStockImport = QStringLiteral("/stock/trade/stock/import");
const QString kFundImport = QStringLiteral("/stock/trade/fund/import");
const QString kNav = QStringLiteral("/stock/base/fund/nav");
const QString kImportFundSearch = QStringLiteral("/stock/base/fund/search");

// A page in its dialog, and what it closed with.
template <typename Page> struct OpenPage
{
    // Does not own the page. A closed page may be destroyed while this struct lives on, so a test
    // that looks at the page after closing keeps a QPointer of its own.
    Page *page;
    // The outer optional is empty until the page has closed, and the QVariant inside is what it
    // closed with. It is shared because the closing callback holds it too and can run after the
    // struct has gone.
    std::shared_ptr<std::optional<QVariant>> result = std::make_shared<std::optional<QVariant>>();

    // Opens the page at once. Page is deduced from the pointer passed in, so a test that passes a
    // plain QWidget pointer gets OpenPage<QWidget> and must cast to reach rowCount().
    OpenPage(QWidget *window, Page *shown) : page(shown)
    {
        // The callback gets its own copy of the shared pointer. Capturing this instead would leave
        // it writing into a dead object when a test returns with the page still open.
        auto keep = result;
        // The window is the context object of the connection, so the callback is not run once the
        // window has been destroyed.
        QCoro::connect(pushPageOrDialog(window, shown), window, [keep](QVariant value) { *keep = value; });
    }
    // True for a page closed with Escape as well: an invalid QVariant still fills the outer
    // optional. Tests that expect an import to succeed therefore compare the result with true too.
    bool closed() const { return result->has_value(); }
};

// Test functions with a local variable named message hide this helper and have to call it as
// ::message.
QString message(const QWidget *page)
{
    return ImportDialogRig::shown(page, QStringLiteral("messageBar"));
}

// Returns null for a name the row does not have, and callers use the pointer unchecked, so the
// names must match the object names of the row's fields.
QLineEdit *input(const QWidget *row, const char *name)
{
    return row->findChild<QLineEdit *>(QString::fromLatin1(name));
}

// Picks a type by its position in the combo box, which is not the number sent to the server: on
// either page index 2 is the cash dividend, sent as tradeType 5.
void chooseType(QWidget *row, int index)
{
    auto *choice = row->findChild<QComboBox *>(QStringLiteral("typeChoice"));
    choice->setCurrentIndex(index);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(), so
    // it is emitted by hand for code that listens to it.
    emit choice->activated(index);
}

// Opens the row's date picker and waits for its calendar. Returns null, with the test already
// marked as failed, when none appears in time.
QCalendarWidget *openCalendar(QWidget *row)
{
    ImportDialogRig::click(row->findChild<QPushButton *>(QStringLiteral("dayButton")));
    QCalendarWidget *calendar = nullptr;
    // QTRY_VERIFY leaves by a plain return when it fails, which does not compile in a function
    // that returns a pointer. The lambda gives it a void function to return from.
    [&] { QTRY_VERIFY((calendar = OpenDialogs::find<QCalendarWidget>(QStringLiteral("datePicker")))); }();
    return calendar;
}

// A failed check in here ends only this helper. The calling test goes on and meets the failure
// again in its own checks.
void pickDay(QWidget *row, QDate day)
{
    QCalendarWidget *calendar = openCalendar(row);
    QVERIFY(calendar);
    calendar->setSelectedDate(day);
    ImportDialogRig::click(OpenDialogs::buttonBeside(calendar, QStringLiteral("确定")));
    // Waits until the picker has gone, because the next openCalendar() searches by the same object
    // name and could otherwise find the old calendar.
    QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>(QStringLiteral("datePicker")));
}

// Builds one trade as the recognition service answers it. The type is a QJsonValue so that a test
// can give it as text or as a number, and type and date replace entries of the same name in
// numbers.
QJsonObject record(const QJsonValue &type, const QString &date, const QJsonObject &numbers = {})
{
    QJsonObject made = numbers;
    made.insert("tradeType", type);
    made.insert("tradeDate", date);
    return made;
}

// The trades of an import request in the order sent. A body without items gives an empty array, so
// callers check the size or compare the whole array.
QJsonArray items(const RecordedRequest &request)
{
    return request.jsonBody().toObject().value("items").toArray();
}

} // namespace


// Qt Test runs the private slots as tests, taking a slot ending in _data as the table for the slot
// of the same name. Each table row is a run of its own, with init() before it and cleanup() after
// it.
class TestTradeImportPages : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY2(m_rig.start(), qPrintable(m_rig.fixture.errorString()));
        // Both imports succeed unless a test says otherwise. A test that wants a failure sets its
        // own reply for the same path, which takes the place of this one.
        m_rig.server().setReply("POST", ImportDialogRig::api(kStockImport), FakeReply::envelope(true));
        m_rig.server().setReply("POST", ImportDialogRig::api(kFundImport), FakeReply::envelope(true));
        // Pins today to 2024-06-14. New rows carry this day and the date picker ends on it, so the
        // expected dates below depend on it.
        Clock::setFixed(QDateTime(QDate(2024, 6, 14), QTime(10, 0)));
    }

    // Qt Test calls this after a failed test as well, so the fixed clock and the server do not
    // leak into the next one.
    void cleanup()
    {
        Clock::reset();
        m_rig.stop();
    }

    // --- Stock page ------------------------------------------------------------------------------

    void importingWithoutRowsAsksForThem()
    {
        OpenPage open(m_rig.window.get(), stockPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));

        // Counts the client's requests from here on, so it has to be made before the click it
        // watches.
        const ClientReplies replies;
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));

        // Compared without waiting: the page must refuse within the click itself, before control
        // returns to the event loop.
        QCOMPARE(message(open.page), QStringLiteral("请先添加交易记录"));
        // Lets queued work run first. Without it, a request started from a queued call would come
        // after the count and the zero would prove nothing.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", ImportDialogRig::api(kStockImport)), 0);
        QVERIFY(ImportDialogRig::shown(open.page, "emptyList").startsWith(QStringLiteral("暂无交易记录")));
    }

    void stockRowsAreCheckedInOrderAndOnlyTheFirstFailureIsTold_data()
    {
        // An empty part leaves its field empty. QString::split keeps empty parts, so "2,,," still
        // gives the four parts that the test reads by index.
        QTest::addColumn<QStringList>("rows"); // type index, price, quantity, amount per row
        QTest::addColumn<QString>("message");
        QTest::newRow("dividend without amount") << QStringList{"2,,,"} << "第 1 行（现金分红）金额必须大于 0";
        QTest::newRow("buy without price") << QStringList{"0,,100,"} << "第 1 行成交价格必须大于 0";
        QTest::newRow("buy without quantity") << QStringList{"0,10,,"} << "第 1 行成交数量必须大于 0";
        QTest::newRow("sell with text for price") << QStringList{"1,abc,100,"} << "第 1 行成交价格须为数字";
        QTest::newRow("price with an exponent") << QStringList{"0,1e3,100,"} << "第 1 行成交价格须为数字";
        QTest::newRow("price with a plus") << QStringList{"0,+10,100,"} << "第 1 行成交价格须为数字";
        // Four decimals where the price field takes three. The page refuses the text instead of
        // rounding it to 10.123.
        QTest::newRow("price finer than a thousandth")
            << QStringList{"0,10.1234,100,"} << "第 1 行成交价格最多保留三位小数";
        QTest::newRow("quantity with an exponent") << QStringList{"1,10,1e3,"} << "第 1 行成交数量须为数字";
        QTest::newRow("part of a share") << QStringList{"0,10,2.5,"} << "第 1 行成交数量须为整数";
        QTest::newRow("dividend with an exponent") << QStringList{"2,,,1e3"} << "第 1 行（现金分红）金额须为数字";
        // The first row is sound, so the message must name row 2: rows are counted from 1 in
        // messages but from 0 in row().
        QTest::newRow("a later row with an exponent")
            << QStringList{"0,10,100,", "0,1e3,100,"} << "第 2 行成交价格须为数字";
        // Row 2 has a price of 0, which gets the same message as an empty price. Row 3, a dividend
        // without an amount, is bad too but must not be mentioned.
        QTest::newRow("rows 2 and 3 bad") << QStringList{"0,10,100,", "1,0,100,", "2,,,"}
                                          << "第 2 行成交价格必须大于 0";
        // Twenty nines are a well-formed number, so this text has to pass the check for digits and
        // be refused by the one for range, with a message of its own.
        QTest::newRow("price beyond the journal's range")
            << QStringList{"0,99999999999999999999,100,"} << "第 1 行成交价格超出可记录的范围，请检查输入";
        QTest::newRow("dividend beyond the journal's range")
            << QStringList{"2,,,99999999999999999999"} << "第 1 行（现金分红）金额超出可记录的范围，请检查输入";
    }

    void stockRowsAreCheckedInOrderAndOnlyTheFirstFailureIsTold()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        OpenPage open(m_rig.window.get(), stockPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        for (const QString &values : rows) {
            const QStringList parts = values.split(u',');
            ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
            // The click adds the row in the same turn, at the end, so the last index is the new
            // row.
            StockTradeImportRow *row = open.page->row(open.page->rowCount() - 1);
            chooseType(row, parts.at(0).toInt());
            // setText() puts the text in as it is, past any validator that typing would meet, and
            // it works on a field the chosen type hides. That is how the page gets to see texts
            // such as "abc".
            input(row, "priceInput")->setText(parts.at(1));
            input(row, "quantityInput")->setText(parts.at(2));
            input(row, "amountInput")->setText(parts.at(3));
        }

        const ClientReplies replies;
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));

        // The qualified name reaches the helper, since the fetched column message hides it here.
        QCOMPARE(::message(open.page), message);
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", ImportDialogRig::api(kStockImport)), 0);
        // A refusal must leave the rows in place for the user to mend.
        QCOMPARE(open.page->rowCount(), rows.size());
    }

    // Sends one row of each type, two entered by hand and one recognised, and compares the whole
    // request. Where price and quantity are given, the amount is their product and not the
    // recognised amount.
    void stockRowsAreSentAsTypedAndThePageClosesWithTrue()
    {
        // The amount 99999 disagrees with 42.75 × 500 = 21375 on purpose, so that the request
        // shows which of the two the page sends.
        m_rig.server().setReply(
            "POST", ImportDialogRig::api(kImportRecognize),
            FakeReply::envelope(QJsonObject{
                {"stockCode", "600036"},
                {"records", QJsonArray{record("卖出", "2024-05-06",
                                              {{"tradePrice", 42.75}, {"tradeQuantity", 500}, {"tradeAmount", 99999}})}}}));
        OpenPage open(m_rig.window.get(), stockPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        StockTradeImportRow *buy = open.page->row(0);
        ImportDialogRig::type(input(buy, "priceInput"), QStringLiteral("10"));
        // With a price but no quantity there is no product yet, so the cell holds a placeholder.
        // With 200 typed below, it becomes 10 × 200 = 2000.00.
        QTRY_COMPARE(ImportDialogRig::shown(buy, "productCell"), QStringLiteral("--"));
        ImportDialogRig::type(input(buy, "quantityInput"), QStringLiteral("200"));
        QCOMPARE(ImportDialogRig::shown(buy, "productCell"), QStringLiteral("2000.00"));
        recognise(open.page);
        // The recognised sale comes after the row already there, so it is row 1 and the dividend
        // added next is row 2.
        QTRY_COMPARE(open.page->rowCount(), 2);
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        StockTradeImportRow *dividend = open.page->row(2);
        chooseType(dividend, StockTradeImportRow::Dividend);
        // A dividend has no price per share, so its row hides the field, and the request carries 0
        // for both price and quantity.
        QVERIFY(!input(dividend, "priceInput")->isVisible());
        ImportDialogRig::type(input(dividend, "amountInput"), QStringLiteral("50"));
        QCOMPARE(ImportDialogRig::shown(open.page, "summary"), QStringLiteral("共 3 条记录  买入 1  卖出 1  分红 1"));

        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));

        // The page closes only after the server has answered, so this has to wait. Once it holds,
        // the request is sure to have been recorded and first() has something to return.
        QTRY_VERIFY(open.closed());
        QCOMPARE(*open.result, QVariant(true));
        const RecordedRequest sent = m_rig.requestsTo("POST", kStockImport).first();
        const QJsonObject body = sent.jsonBody().toObject();
        QCOMPARE(body.value("accountId").toInt(), 12);
        QCOMPARE(body.value("stockCode").toString(), QStringLiteral("600036"));
        QCOMPARE(body.value("stockName").toString(), QStringLiteral("招商银行"));
        // The types go out as 1, 2 and 5 for buy, sell and dividend. The two rows added by hand
        // carry the day of the fixed clock and the recognised one keeps its own date.
        const QJsonArray expected{
            QJsonObject{{"tradeType", 1}, {"tradeDate", "2024-06-14"}, {"tradePrice", 10},
                        {"tradeQuantity", 200}, {"tradeAmount", 2000}},
            QJsonObject{{"tradeType", 2}, {"tradeDate", "2024-05-06"}, {"tradePrice", 42.75},
                        {"tradeQuantity", 500}, {"tradeAmount", 21375}},
            QJsonObject{{"tradeType", 5}, {"tradeDate", "2024-06-14"}, {"tradePrice", 0},
                        {"tradeQuantity", 0}, {"tradeAmount", 50}}};
        QCOMPARE(items(sent), expected);
        // Once parsed, 42.75 and 42.750 are the same, so the bytes are checked as well: the price
        // is written as a bare number with no extra digits.
        QVERIFY(sent.body.contains("\"tradeDate\":\"2024-05-06\",\"tradePrice\":42.75"));
    }

    void aFailedStockImportKeepsTheRows()
    {
        // The server answers, but with code 500 and a message inside the envelope. The fund test
        // below covers a plain HTTP error without an envelope.
        m_rig.server().setReply("POST", ImportDialogRig::api(kStockImport),
                                FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("记录重复")));
        OpenPage open(m_rig.window.get(), stockPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        input(open.page->row(0), "priceInput")->setText(QStringLiteral("10"));
        input(open.page->row(0), "quantityInput")->setText(QStringLiteral("100"));

        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));

        // The text is built in layers: the page's prefix, the name of the failed operation, and
        // last the server's own message.
        QTRY_COMPARE(message(open.page), QStringLiteral("导入失败: 股票交易记录导入失败: 记录重复"));
        QVERIFY(!open.closed());
        QCOMPARE(open.page->rowCount(), 1);
        QCOMPARE(input(open.page->row(0), "priceInput")->text(), QStringLiteral("10"));
        // The button must work again after a failure, or the user could not retry with the rows
        // kept.
        QVERIFY(ImportDialogRig::button(open.page, QStringLiteral("确认导入"))->isEnabled());
    }

    // Seven records come back and three become rows. The text 转入, the slashed date, the numeric
    // type 1 and the entry that is no object are dropped without a message of their own.
    void recognisedStockRecordsBecomeRowsAfterTheOthers()
    {
        const QJsonArray records{
            record("买入", "2024-05-06", {{"tradePrice", 12.5}, {"tradeQuantity", 0.4}, {"tradeAmount", 5}}),
            record("分红派息", " 2024-05-07 ", {{"tradeAmount", 88.456}}),
            record("卖出", "2024-05-08", {{"tradePrice", "12.5"}, {"tradeQuantity", 300}}),
            record("转入", "2024-05-09"),
            record("买入", "2024/05/01"),
            record(1, "2024-05-10"),
            QJsonValue(QStringLiteral("not a record")),
        };
        m_rig.server().setReply("POST", ImportDialogRig::api(kImportRecognize),
                                FakeReply::envelope(QJsonObject{{"stockCode", "600036"}, {"records", records}}));
        OpenPage open(m_rig.window.get(), stockPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));

        // These steps are spelled out instead of calling recognise(), because the button's text
        // has to be read while the dialog is still open.
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("上传交易截图")));
        QTRY_VERIFY(OpenDialogs::find<TradeImageRecognizeDialog>());
        QCOMPARE(open.page->findChild<QPushButton *>("uploadButton")->text(), QStringLiteral("识别中..."));
        FileDrop::drop(OpenDialogs::find<FileDropArea>(QStringLiteral("imageDropArea")),
                       {m_rig.file(QStringLiteral("trades.png"), TestPictures::encoded("PNG"))});

        // One row was there before and three records are usable, which makes four.
        QTRY_COMPARE(open.page->rowCount(), 4);
        QCOMPARE(message(open.page), QStringLiteral("已识别 3 条交易记录，请核对后导入"));
        QCOMPARE(open.page->findChild<QPushButton *>("uploadButton")->text(), QStringLiteral("上传交易截图"));
        // Collects what a row shows. Its type() counts from 0 in the order of the combo box,
        // unlike the 1, 2 and 5 of the request.
        const auto values = [&](int index) {
            StockTradeImportRow *row = open.page->row(index);
            return QStringList{QString::number(row->type()), row->date(), input(row, "priceInput")->text(),
                               input(row, "quantityInput")->text(), input(row, "amountInput")->text()};
        };
        QCOMPARE(values(0), (QStringList{"0", "2024-06-14", "", "", ""}));
        // The price 12.5 is shown with three decimals and the amount 5 with two, but the quantity
        // 0.4 stays as read: rounding it would make it a different count.
        QCOMPARE(values(1), (QStringList{"0", "2024-05-06", "12.500", "0.4", "5.00"}));
        // The spaces around the date are trimmed, and 88.456 becomes 88.46.
        QCOMPARE(values(2), (QStringList{"2", "2024-05-07", "", "", "88.46"}));
        // The price came as the text "12.5" and not as a number, so its field stays empty for the
        // user to fill while the rest of the record is kept.
        QCOMPARE(values(3), (QStringList{"1", "2024-05-08", "", "300", ""}));
        QCOMPARE(ImportDialogRig::shown(open.page, "summary"), QStringLiteral("共 4 条记录  买入 2  卖出 1  分红 1"));

        // Mends the empty row 0 so that the check gets as far as row 2, where 0.4 shares are
        // refused. The last row still lacks a price but, coming later, is not named.
        input(open.page->row(0), "priceInput")->setText(QStringLiteral("1"));
        input(open.page->row(0), "quantityInput")->setText(QStringLiteral("1"));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));
        QCOMPARE(message(open.page), QStringLiteral("第 2 行成交数量须为整数"));
    }

    void recognisedShareCountsShowAsReadUntilMended_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a half") << 2.5 << "2.5";
        QTest::newRow("just under a hundred") << 99.5 << "99.5";
        // The default number format would give 1e-07 here, and a text with an exponent is refused
        // as no number. The field has to show plain decimals.
        QTest::newRow("a tiny fraction") << 1e-7 << "0.0000001";
    }

    // A share count the recognition read with a fraction is not rounded into another count: the field
    // shows it as read and the import is refused with the field's message until the user mends it.
    void recognisedShareCountsShowAsReadUntilMended()
    {
        QFETCH(double, quantity);
        QFETCH(QString, shown);
        m_rig.server().setReply("POST", ImportDialogRig::api(kImportRecognize),
                                FakeReply::envelope(QJsonObject{
                                    {"stockCode", "600036"},
                                    {"records", QJsonArray{record("买入", "2024-05-06",
                                                                  {{"tradePrice", 12.5}, {"tradeQuantity", quantity}})}}}));
        OpenPage open(m_rig.window.get(), stockPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        recognise(open.page);
        QTRY_COMPARE(open.page->rowCount(), 1);
        QCOMPARE(input(open.page->row(0), "quantityInput")->text(), shown);

        // Made only after the recognition, whose own POST would otherwise appear in the list
        // expected to be empty below.
        const ClientReplies replies;
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));

        QCOMPARE(message(open.page), QStringLiteral("第 1 行成交数量须为整数"));
        QVERIFY(PostedWork::run());
        // Stricter than counting one path: the refused import must not have sent a request of any
        // kind.
        QCOMPARE(replies.requests(), QStringList());
        input(open.page->row(0), "quantityInput")->setText(QStringLiteral("3"));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));
        QTRY_VERIFY(open.closed());
        // The mended count is what goes out, with nothing left of the fraction first read.
        QCOMPARE(items(m_rig.requestsTo("POST", kStockImport).first()).first()["tradeQuantity"].toDouble(), 3.0);
    }

    void aRecognitionAddsAtMostTwoHundredRows_data()
    {
        QTest::addColumn<bool>("fund");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock")
            << false << "已识别 200 条交易记录，请核对后导入；识别结果超过 200 条，另有 800 条未添加";
        QTest::newRow("fund")
            << true << "已回填 200 条交易记录，请核对后导入；识别结果超过 200 条，另有 800 条未添加";
    }

    // Given an answer listing a thousand trades, then the first two hundred become rows and the message
    // says how many were left out.
    void aRecognitionAddsAtMostTwoHundredRows()
    {
        QFETCH(bool, fund);
        QFETCH(QString, message);
        QJsonArray records;
        // The records are alike and complete, so the limit is the only reason for one of them to
        // be missing.
        for (int index = 0; index < 1000; ++index) {
            records.append(
                fund ? record("申购", "2024-05-06", {{"navPrice", 1.05}, {"tradeAmount", 2100}})
                     : record("买入", "2024-05-06", {{"tradePrice", 12.5}, {"tradeQuantity", 100}}));
        }
        const QJsonObject reply = fund ? QJsonObject{{"fundCode", "005827"}, {"records", records}}
                                       : QJsonObject{{"stockCode", "600036"}, {"records", records}};
        m_rig.server().setReply("POST", ImportDialogRig::api(kImportRecognize), FakeReply::envelope(reply));
        // The two page types have no common type that the conditional operator would find by
        // itself. Casting one branch to QWidget makes the other convert as well.
        QWidget *page = fund ? static_cast<QWidget *>(fundPage()) : stockPage();
        OpenPage open(m_rig.window.get(), page);
        QVERIFY(QTest::qWaitForWindowExposed(page->window()));

        recognise(page);

        QTRY_COMPARE(::message(page), message);
        // The page was opened as a plain QWidget, so it is cast back to its real type to ask for
        // the count.
        QCOMPARE(fund ? static_cast<MobileFundTradeImportPage *>(page)->rowCount()
                      : static_cast<MobileStockTradeImportPage *>(page)->rowCount(),
                 200);
    }

    void recognisedRowsComeAFewPerTurn_data()
    {
        QTest::addColumn<bool>("fund");
        QTest::addColumn<QString>("then"); // what the user does once the first rows show
        QTest::addColumn<int>("brokenRow"); // a trade recognised without its price or NAV; -1 for none
        QTest::addColumn<QString>("refusal");
        // Four cases for each page. The case names start with the kind, since the two pages run
        // through the same steps.
        for (const bool fund : {false, true}) {
            const QByteArray kind = fund ? "fund: " : "stock: ";
            QTest::newRow(kind + "waits") << fund << "wait" << -1 << QString();
            QTest::newRow(kind + "imports at once") << fund << "import" << -1 << QString();
            // Index 149 is the 150th trade, which is the number the refusal must show.
            QTest::newRow(kind + "imports at once, a late trade broken")
                << fund << "import" << 149
                << (fund ? QStringLiteral("第 150 行净值必须大于 0") : QStringLiteral("第 150 行成交价格必须大于 0"));
            QTest::newRow(kind + "closes") << fund << "close" << -1 << QString();
        }
    }

    // Given an answer of two hundred trades, then the first rows are made and shown at once and the others
    // come over later turns, every trade counted from the start. An import pressed before they have all come
    // sends every trade in order, or names the first it refuses, made or not; a page closed makes no more.
    void recognisedRowsComeAFewPerTurn()
    {
        QFETCH(bool, fund);
        QFETCH(QString, then);
        QFETCH(int, brokenRow);
        QFETCH(QString, refusal);
        const int count = 200;
        QJsonArray records;
        for (int index = 0; index < count; ++index) {
            // A figure of 0 stands for a price or NAV that was not read. The broken trade is
            // complete otherwise, so the refusal can only be about this field.
            const double figure = index == brokenRow ? 0 : 1.25;
            // The amounts or quantities run from 100 to 299, a different one for each trade, so
            // that the order can be checked in the request.
            records.append(fund ? record("申购", "2024-05-06", {{"navPrice", figure}, {"tradeAmount", 100 + index}})
                                : record("买入", "2024-05-06", {{"tradePrice", figure}, {"tradeQuantity", 100 + index}}));
        }
        m_rig.server().setReply("POST", ImportDialogRig::api(kImportRecognize),
                                FakeReply::envelope(QJsonObject{{"records", records}}));
        const QString rowName = fund ? QStringLiteral("fundTradeRow") : QStringLiteral("stockTradeRow");
        QWidget *page = fund ? static_cast<QWidget *>(fundPage()) : stockPage();
        // The page may be destroyed when it closes, which leaves the raw pointer dangling. This
        // one turns null instead and is what made() looks at.
        const QPointer<QWidget> kept(page);
        OpenPage open(m_rig.window.get(), page);
        QVERIFY(QTest::qWaitForWindowExposed(page->window()));
        // Counts the row widgets that exist, not the trades the page holds, which is what
        // rowCount() and the summary tell. Gives -1 once the page has gone.
        const auto made = [&] { return kept ? kept->findChildren<QWidget *>(rowName).size() : -1; };
        const ClientReplies replies;
        qsizetype madeAtFirst = -1;
        QString summaryAtFirst;
        // Has to be in place before the recognition starts. The import or the closing happens
        // inside this callback, because by the time the test itself looks again the remaining rows
        // could have been made.
        AfterFirstShown firstShown(rowName, [&] {
            madeAtFirst = made();
            summaryAtFirst = ImportDialogRig::shown(page, "summary");
            if (then == u"import")
                ImportDialogRig::click(ImportDialogRig::button(page, QStringLiteral("确认导入")));
            else if (then == u"close")
                QTest::keyClick(page->window(), Qt::Key_Escape);
        });

        recognise(page);

        // Without this check, a callback that never ran would leave madeAtFirst at -1 and the
        // failure below would be harder to read.
        QTRY_VERIFY2(firstShown.looked(), "no recognised row was shown");
        // At least one row and fewer than 200: none would leave the user with an empty list, and
        // the full number would mean that they were made in one go.
        QVERIFY2(madeAtFirst > 0 && madeAtFirst < count, qPrintable(QString::number(madeAtFirst)));
        // The summary already tells 200 trades while fewer row widgets exist, so it is counted
        // from the trades and not from the widgets.
        if (!fund)
            QCOMPARE(summaryAtFirst, QStringLiteral("共 200 条记录  买入 200  卖出 0  分红 0"));
        if (then == u"wait") {
            QTRY_COMPARE(made(), count);
            const QWidget *first = page->findChild<QWidget *>(rowName);
            QTRY_VERIFY(first->isVisible());
            const QWidget *view = page->findChild<QScrollArea *>(QStringLiteral("rowList"))->viewport();
            // Rows arriving later must not push the first one out of sight. Its rectangle is
            // mapped into the viewport's coordinates and has to lie wholly inside.
            QVERIFY(view->rect().contains(QRect(first->mapTo(view, QPoint(0, 0)), first->size())));
            QCOMPARE(fund ? static_cast<MobileFundTradeImportPage *>(page)->rowCount()
                          : static_cast<MobileStockTradeImportPage *>(page)->rowCount(),
                     count);
        } else if (then == u"close") {
            QTRY_VERIFY(open.closed());
            QVERIFY(PostedWork::run());
            // Either the page has been destroyed or it stopped short of the full number. Both show
            // that closing ended the making of rows.
            QVERIFY2(!kept || made() < count, "a closed page went on making rows");
        } else if (brokenRow >= 0) {
            QCOMPARE(message(page), refusal);
            QVERIFY(PostedWork::run());
            QCOMPARE(replies.madeTo("POST", ImportDialogRig::api(fund ? kFundImport : kStockImport)), 0);
        } else {
            // The page may be gone after closing, so from here on only the recorded request is
            // read and the page pointer is left alone.
            QTRY_VERIFY(open.closed());
            const QJsonArray sent = items(m_rig.requestsTo("POST", fund ? kFundImport : kStockImport).first());
            QCOMPARE(sent.size(), count);
            for (int index = 0; index < count; ++index) {
                const QJsonObject item = sent.at(index).toObject();
                // Item 0 must carry 100 and item 199 must carry 299. A trade lost, doubled or out
                // of order breaks the sequence.
                QCOMPARE(item.value(fund ? "tradeAmount" : "tradeQuantity").toDouble(), 100.0 + index);
                QCOMPARE(item.value("tradeDate").toString(), QStringLiteral("2024-05-06"));
            }
        }
    }

    void aReplyWithoutRecordsAddsNothing()
    {
        // The answer names the stock but has no records key at all, which must be treated like an
        // empty list and not as a failure.
        m_rig.server().setReply("POST", ImportDialogRig::api(kImportRecognize),
                                FakeReply::envelope(QJsonObject{{"stockCode", "600036"}}));
        OpenPage open(m_rig.window.get(), stockPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));

        recognise(open.page);

        QTRY_COMPARE(message(open.page), QStringLiteral("未识别到交易记录"));
        // The row added by hand is still there, so an empty recognition does not clear the list.
        QCOMPARE(open.page->rowCount(), 1);
    }

    // A recognised date outside the picker's range is kept as read. The calendar only opens on the
    // nearest day it allows, and the row changes when a day is confirmed.
    void aRowsDayIsPickedWithinItsRange()
    {
        m_rig.server().setReply("POST", ImportDialogRig::api(kImportRecognize),
                                FakeReply::envelope(QJsonObject{{"records", QJsonArray{record("买入", "1989-05-06"),
                                                                                      record("买入", "2031-01-02")}}}));
        OpenPage open(m_rig.window.get(), stockPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        recognise(open.page);
        QTRY_COMPARE(open.page->rowCount(), 2);

        QCalendarWidget *early = openCalendar(open.page->row(0));
        // 1989-05-06 lies before the first allowed day, so the calendar starts on 1990-01-01. For
        // the second row, 2031-01-02 is brought back to today, 2024-06-14.
        QCOMPARE(early->selectedDate(), QDate(1990, 1, 1));
        QCOMPARE(early->maximumDate(), QDate(2024, 6, 14));
        ImportDialogRig::click(OpenDialogs::buttonBeside(early, QStringLiteral("取消")));
        // The first picker has to be gone before the second row's is opened, as both are found by
        // the same name.
        QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>(QStringLiteral("datePicker")));
        // Cancelling must not write the adjusted day 1990-01-01 into the row.
        QCOMPARE(open.page->row(0)->date(), QStringLiteral("1989-05-06"));
        QCOMPARE(openCalendar(open.page->row(1))->selectedDate(), QDate(2024, 6, 14));
        ImportDialogRig::click(OpenDialogs::button(QStringLiteral("取消")));
        QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>(QStringLiteral("datePicker")));

        pickDay(open.page->row(0), QDate(2024, 3, 3));
        QCOMPARE(open.page->row(0)->date(), QStringLiteral("2024-03-03"));
    }

    void removingARowTakesItOutAtOnce()
    {
        OpenPage open(m_rig.window.get(), stockPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        // Marks the second row, so that the test can tell which of the two is left.
        input(open.page->row(1), "priceInput")->setText(QStringLiteral("7"));

        ImportDialogRig::click(open.page->row(0)->findChild<QPushButton *>(QStringLiteral("removeRow")));

        // Checked without waiting: the row leaves the list within the click, even if its widget is
        // destroyed later. The marked row moves from index 1 to 0.
        QCOMPARE(open.page->rowCount(), 1);
        QCOMPARE(input(open.page->row(0), "priceInput")->text(), QStringLiteral("7"));
        QCOMPARE(ImportDialogRig::shown(open.page, "summary"), QStringLiteral("共 1 条记录  买入 1  卖出 0  分红 0"));
    }

    // --- Fund page -------------------------------------------------------------------------------

    void recognisedFundRecordsAreRead_data()
    {
        // The cases go straight to FundTradeImportRow::fromRecognised(), without a page. An empty
        // expected list means that the record gives no row.
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QStringList>("row"); // type, date, NAV, amount; empty when dropped
        QTest::newRow("subscription text") << record("申购", "2024-05-06", {{"navPrice", 1.05}, {"tradeAmount", 2100}})
                                          << QStringList{"1", "2024-05-06", "1.0500", "2100.00"};
        // NAVs are shown with four decimals and amounts with two: 1.234567 becomes 1.2346 and
        // 1000.123456 becomes 1000.12.
        QTest::newRow("figures finer than the fields")
            << record("申购", "2024-05-06", {{"navPrice", 1.234567}, {"tradeAmount", 1000.123456}})
            << QStringList{"1", "2024-05-06", "1.2346", "1000.12"};
        // The type is found by a part of the text, so 买入确认 counts as a purchase. The missing
        // figures leave empty fields and do not cost the record its row.
        QTest::newRow("buy text") << record("买入确认", "2024-05-06") << QStringList{"1", "2024-05-06", "", ""};
        QTest::newRow("redemption") << record("赎回", "2024-05-06") << QStringList{"2", "2024-05-06", "", ""};
        // 分红再投资 gives 5 while 红利再投 below gives 6. The two look alike, so a change to the words
        // that are matched or to their order can easily swap them.
        QTest::newRow("dividend reinvestment text reads as cash dividend")
            << record("分红再投资", "2024-05-06") << QStringList{"5", "2024-05-06", "", ""};
        QTest::newRow("reinvestment") << record("红利再投", "2024-05-06") << QStringList{"6", "2024-05-06", "", ""};
        QTest::newRow("number 6") << record(6, "2024-05-06") << QStringList{"6", "2024-05-06", "", ""};
        // The fraction is cut off and not rounded: 2.7 gives 2, a redemption, whereas rounding
        // would give 3, which the next case shows is no known type.
        QTest::newRow("number 2.7") << record(2.7, "2024-05-06") << QStringList{"2", "2024-05-06", "", ""};
        QTest::newRow("number 3") << record(3, "2024-05-06") << QStringList();
        QTest::newRow("unknown text") << record("转换", "2024-05-06") << QStringList();
        QTest::newRow("slashed date") << record("申购", "2024/05/06") << QStringList();
        // As on the stock page, figures given as text are not read. The fields stay empty and the
        // row is kept.
        QTest::newRow("numbers as text") << record("申购", "2024-05-06", {{"navPrice", "1.05"}, {"tradeAmount", "9"}})
                                         << QStringList{"1", "2024-05-06", "", ""};
    }

    void recognisedFundRecordsAreRead()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QStringList, row);
        const std::optional<FundTradeImportRow::Draft> draft = FundTradeImportRow::fromRecognised(record);
        // The draft must be absent exactly when the expected row is empty, which covers the
        // dropped records as well as the kept ones.
        QCOMPARE(draft.has_value(), !row.isEmpty());
        if (draft)
            QCOMPARE((QStringList{QString::number(draft->tradeType), draft->date, draft->nav, draft->amount}), row);
    }

    // Takes one pair of rows through a chain of refusals and then through a successful import. The
    // shares shown are rounded, but those sent are the full quotient.
    void fundRowsAreCheckedAndSentUnrounded()
    {
        OpenPage open(m_rig.window.get(), fundPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        FundTradeImportRow *subscription = open.page->row(0);
        QTRY_COMPARE(ImportDialogRig::shown(subscription, "shareLine"), QStringLiteral("输入净值与金额后自动计算份额、成本"));
        input(subscription, "navInput")->setText(QStringLiteral("1.2345"));
        input(subscription, "amountInput")->setText(QStringLiteral("1000"));
        // 1000 / 1.2345 is about 810.0446, shown as 810.04.
        QCOMPARE(ImportDialogRig::shown(subscription, "shareLine"), QStringLiteral("≈份额 810.04 份 · 成本 1000.00 元"));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        FundTradeImportRow *redemption = open.page->row(1);
        chooseType(redemption, 1);
        input(redemption, "navInput")->setText(QStringLiteral("1.5"));
        // Kept over the three refused imports below, so that one count of zero covers them
        // together.
        const ClientReplies replies;
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));
        QCOMPARE(message(open.page), QStringLiteral("第 2 行交易金额必须大于 0"));
        chooseType(redemption, 2);
        // A cash dividend buys no shares, so the line goes away. A null string here means that it
        // is not shown, as opposed to being shown empty.
        QVERIFY(ImportDialogRig::shown(redemption, "shareLine").isNull());
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));
        QCOMPARE(message(open.page), QStringLiteral("第 2 行（现金分红）金额必须大于 0"));
        input(redemption, "amountInput")->setText(QStringLiteral("99999999999999999999"));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));
        QCOMPARE(message(open.page), QStringLiteral("第 2 行（现金分红）金额超出可记录的范围，请检查输入"));
        // Mends the last refused field. The NAV of 1.5 typed before the type changed is left
        // standing, and the request must still carry 0 for it.
        input(redemption, "amountInput")->setText(QStringLiteral("50"));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", ImportDialogRig::api(kFundImport)), 0);

        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));

        QTRY_VERIFY(open.closed());
        QCOMPARE(*open.result, QVariant(true));
        const RecordedRequest sent = m_rig.requestsTo("POST", kFundImport).first();
        // The fund's code and name travel under the same keys as a stock's, and the code keeps its
        // .OF suffix.
        QCOMPARE(sent.jsonBody().toObject().value("stockCode").toString(), QStringLiteral("005827.OF"));
        QCOMPARE(sent.jsonBody().toObject().value("stockName").toString(), QStringLiteral("易方达蓝筹"));
        QCOMPARE(sent.jsonBody().toObject().value("accountId").toInt(), 31);
        // The expected quantity is the same division in double precision, so it can be compared
        // exactly. A quantity sent as 810.04 would fail.
        const QJsonArray expected{
            QJsonObject{{"tradeType", 1}, {"tradeDate", "2024-06-14"}, {"navPrice", 1.2345},
                        {"tradeQuantity", 1000 / 1.2345}, {"tradeAmount", 1000}},
            QJsonObject{{"tradeType", 5}, {"tradeDate", "2024-06-14"}, {"navPrice", 0},
                        {"tradeQuantity", 0}, {"tradeAmount", 50}}};
        QCOMPARE(items(sent), expected);
    }

    void fundRowsRefuseTextsThatAreNoNumberOfTheirField_data()
    {
        // The index is the position in the type choice. Only index 2, the cash dividend, has its
        // own wording for the amount; indexes 1 and 3 share the general one.
        QTest::addColumn<int>("type"); // index of the type choice
        QTest::addColumn<QString>("nav");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("NAV with an exponent") << 0 << "1e3" << "1000" << "第 1 行净值须为数字";
        QTest::newRow("amount with an exponent") << 1 << "1.5" << "1e3" << "第 1 行交易金额须为数字";
        QTest::newRow("NAV finer than four decimals") << 0 << "1.23456" << "1000" << "第 1 行净值最多保留四位小数";
        QTest::newRow("amount finer than the fen") << 3 << "1.5" << "10.123" << "第 1 行交易金额最多保留两位小数";
        // The NAV is left empty and is not complained about, since a cash dividend needs none.
        QTest::newRow("dividend with an exponent") << 2 << "" << "1e3" << "第 1 行（现金分红）金额须为数字";
    }

    void fundRowsRefuseTextsThatAreNoNumberOfTheirField()
    {
        QFETCH(int, type);
        QFETCH(QString, nav);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        OpenPage open(m_rig.window.get(), fundPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        FundTradeImportRow *row = open.page->row(0);
        chooseType(row, type);
        input(row, "navInput")->setText(nav);
        input(row, "amountInput")->setText(amount);

        const ClientReplies replies;
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));

        QCOMPARE(::message(open.page), message);
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.requests(), QStringList());
        QVERIFY(!open.closed());
    }

    void aFailedFundImportKeepsTheRows()
    {
        // A bare HTTP 503 has no envelope and so no server message, which is why the text below
        // ends in the status number.
        m_rig.server().setReply("POST", ImportDialogRig::api(kFundImport), FakeReply::raw(503));
        OpenPage open(m_rig.window.get(), fundPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        input(open.page->row(0), "navInput")->setText(QStringLiteral("1"));
        input(open.page->row(0), "amountInput")->setText(QStringLiteral("100"));

        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));

        QTRY_COMPARE(message(open.page), QStringLiteral("导入失败: 基金交易记录导入失败: 503"));
        QCOMPARE(open.page->rowCount(), 1);
        QVERIFY(!open.closed());
    }

    // The service gives the NAV in thousandths, so 1234 becomes 1.2340. The last three cases must
    // leave the NAV typed before, 0.9, as it was.
    void pickingADayLooksUpTheNav_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("nav");
        QTest::addColumn<QString>("message");
        QTest::newRow("found") << FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 1234}}) << "1.2340"
                               << "已获取 2024-03-04 净值 1.2340";
        QTest::newRow("no data") << FakeReply::envelope(QJsonObject{{"hasData", false}}) << "0.9"
                                 << "未获取到该日期净值，请手动填写";
        // A NAV of 0 counts as not found even though the answer claims to have data. Writing it
        // into the field would replace a usable figure.
        QTest::newRow("zero") << FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 0}}) << "0.9"
                              << "未获取到该日期净值，请手动填写";
        QTest::newRow("server down") << FakeReply::dropped() << "0.9" << "获取净值失败，请手动填写";
    }

    void pickingADayLooksUpTheNav()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, nav);
        QFETCH(QString, message);
        m_rig.server().setReply("GET", ImportDialogRig::api(kNav), reply);
        OpenPage open(m_rig.window.get(), fundPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        FundTradeImportRow *row = open.page->row(0);
        // Index 2 is a cash dividend, so the test also shows that the look-up runs for a type that
        // sends no NAV.
        chooseType(row, 2);
        // Typed before the day is picked: an answer that was found replaces it, and a failed
        // look-up has to keep it.
        input(row, "navInput")->setText(QStringLiteral("0.9"));

        pickDay(row, QDate(2024, 3, 4));

        // The new day stands in the row at once and does not wait for the look-up, which may fail.
        QCOMPARE(row->date(), QStringLiteral("2024-03-04"));
        QTRY_COMPARE(::message(open.page), message);
        QCOMPARE(input(row, "navInput")->text(), nav);
        const RecordedRequest asked = m_rig.requestsTo("GET", kNav).first();
        // The look-up asks with the full code, suffix included, and with the day written without
        // dashes, unlike the row's own date.
        QCOMPARE(asked.queryValue("code"), QStringLiteral("005827.OF"));
        QCOMPARE(asked.queryValue("date"), QStringLiteral("20240304"));
    }

    // Goes through three ways in which a look-up can be overtaken: by a later day, by a typed
    // value and by the removal of the row. In each of them the held answer must change neither the
    // fields nor the message.
    void aLateNavReplyNeverOverwritesANewerValue()
    {
        OpenPage open(m_rig.window.get(), fundPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        FundTradeImportRow *row = open.page->row(0);
        // Queued replies are used up in the order of the requests, so the first day picked gets
        // the held answer and the second gets the immediate one.
        m_rig.server().enqueueReply("GET", ImportDialogRig::api(kNav),
                                    FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 1000}}).heldBack());
        m_rig.server().enqueueReply("GET", ImportDialogRig::api(kNav),
                                    FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 2000}}));

        // Given an earlier day asked first and answered last
        pickDay(row, QDate(2024, 3, 4));
        pickDay(row, QDate(2024, 3, 5));
        QTRY_COMPARE(input(row, "navInput")->text(), QStringLiteral("2.0000"));
        // Makes sure that the server really holds the first request before it is released.
        // Otherwise there might be nothing to let go.
        QTRY_COMPARE(m_rig.server().heldCount(), 1);
        m_rig.server().releaseHeld();
        // Waits until the server has sent both answers, since checking the field before the late
        // one was out would show nothing.
        QTRY_COMPARE(m_rig.server().answeredTo("GET", ImportDialogRig::api(kNav)).size(), 2);
        // then the late answer is dropped
        QCOMPARE(input(row, "navInput")->text(), QStringLiteral("2.0000"));
        QCOMPARE(message(open.page), QStringLiteral("已获取 2024-03-05 净值 2.0000"));

        // and a NAV typed while the answer was on its way is kept
        m_rig.server().enqueueReply("GET", ImportDialogRig::api(kNav),
                                    FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 3000}}).heldBack());
        pickDay(row, QDate(2024, 3, 6));
        // Has to come after the pick and before the release, so that the value is newer than the
        // question but older than the answer.
        input(row, "navInput")->setText(QStringLiteral("1.1"));
        QTRY_COMPARE(m_rig.server().heldCount(), 1);
        m_rig.server().releaseHeld();
        QTRY_COMPARE(m_rig.server().answeredTo("GET", ImportDialogRig::api(kNav)).size(), 3);
        QCOMPARE(input(row, "navInput")->text(), QStringLiteral("1.1"));

        // and a row removed before its answer stops its look-up and takes nothing down with it
        const ClientReplies replies;
        m_rig.server().enqueueReply("GET", ImportDialogRig::api(kNav),
                                    FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 3000}}).heldBack());
        pickDay(row, QDate(2024, 3, 7));
        QTRY_COMPARE(m_rig.server().heldCount(), 1);
        // The removed row may be destroyed from here on, so the pointer to it is not used again.
        ImportDialogRig::click(row->findChild<QPushButton *>(QStringLiteral("removeRow")));
        // Aborting on the client's side is what matters: the server still holds the request and
        // does not answer it until the release below.
        QTRY_VERIFY2(replies.abortedTo("GET", ImportDialogRig::api(kNav)) == 1, "the removed row's look-up was aborted");
        m_rig.server().releaseHeld();
        QVERIFY(PostedWork::run());
        // Four look-ups were made in this test, but replies was created just before the last one,
        // so 1 means that the removal did not start another.
        QCOMPARE(replies.madeTo("GET", ImportDialogRig::api(kNav)), 1);
        QCOMPARE(open.page->rowCount(), 0);
        // Still the message of the second pick. Neither the answer that came after typing nor the
        // aborted one has written a new one.
        QCOMPARE(message(open.page), QStringLiteral("已获取 2024-03-05 净值 2.0000"));
    }

    // Given a row's NAV look-up held by the server, when the user closes the page, then the client aborts
    // the look-up: a read asked by a page that has gone does not go on.
    void closingThePageStopsARowsNavLookUp()
    {
        m_rig.server().setReply("GET", ImportDialogRig::api(kNav),
                                FakeReply::envelope(QJsonObject{{"hasData", true}, {"nav", 1000}}).heldBack());
        const ClientReplies replies;
        OpenPage open(m_rig.window.get(), fundPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        // Turns null when the page is destroyed, which open.page, a raw pointer, cannot show.
        const QPointer<QWidget> shown = open.page;
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));
        pickDay(open.page->row(0), QDate(2024, 3, 4));
        QTRY_COMPARE(m_rig.server().heldCount(), 1);

        QTest::keyClick(open.page->window(), Qt::Key_Escape);

        // Both halves are needed: the dialog has delivered its result and the page object itself
        // has been destroyed.
        QTRY_VERIFY2(open.closed() && !shown, "the closed page goes");
        QTRY_VERIFY2(replies.abortedTo("GET", ImportDialogRig::api(kNav)) == 1, "the page's look-up was aborted");
        m_rig.server().releaseHeld();
        QVERIFY(PostedWork::run());
        // The one look-up made was the aborted one, so closing the page did not lead to a second
        // attempt.
        QCOMPARE(replies.madeTo("GET", ImportDialogRig::api(kNav)), 1);
    }

    void recognisedFundRecordsFollowTheRowsThere()
    {
        m_rig.server().setReply(
            "POST", ImportDialogRig::api(kImportRecognize),
            FakeReply::envelope(QJsonObject{
                {"fundCode", "005827"},
                {"records", QJsonArray{record("申购", "2024-05-06", {{"navPrice", 1.05}, {"tradeAmount", 2100}}),
                                       record(3, "2024-05-07"), record("红利再投", "2024-05-08")}}}));
        OpenPage open(m_rig.window.get(), fundPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));
        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("添加交易记录")));

        recognise(open.page);

        // One row was there and two of the three records are usable, as type number 3 is unknown.
        QTRY_COMPARE(open.page->rowCount(), 3);
        QCOMPARE(message(open.page), QStringLiteral("已回填 2 条交易记录，请核对后导入"));
        QCOMPARE(open.page->row(0)->date(), QStringLiteral("2024-06-14"));
        // 2100 / 1.05 = 2000 shares. The recognised figures fill the line without anyone typing,
        // so it is waited for.
        QTRY_COMPARE(ImportDialogRig::shown(open.page->row(1), "shareLine"), QStringLiteral("≈份额 2000.00 份 · 成本 2100.00 元"));
        QCOMPARE(open.page->row(2)->type(), 6);
        // The fund page tells the recognition which kind of account the picture belongs to, here
        // by the number 6.
        QCOMPARE(m_rig.requestsTo("POST", kImportRecognize).first().jsonBody().toObject().value("accountType").toInt(), 6);
    }

    // A screenshot of two funds recognised on one fund's page: the rows whose own code is another fund the
    // search knows are left out, and the message says so; a code the search does not know is a misreading and
    // its row stays. "确认导入" records this fund's rows alone.
    void anotherFundsRowsAreLeftOutWithAWord()
    {
        const QJsonObject nav{{"navPrice", 1.05}, {"tradeAmount", 2100}};
        // Adds a code of its own to a record. It is a QJsonValue because one of the records below
        // gives the code as a number.
        const auto of = [](QJsonObject row, const QJsonValue &code) {
            row.insert("fundCode", code);
            return row;
        };
        // Five records: 005827 and 005827.OF are this page's fund, with and without the suffix;
        // 161725 comes once as text and once as a number; 00582 is unknown to the search. That
        // leaves three rows in and two out.
        m_rig.server().setReply(
            "POST", ImportDialogRig::api(kImportRecognize),
            FakeReply::envelope(QJsonObject{
                {"fundCode", "005827"},
                {"records", QJsonArray{of(record("申购", "2024-05-06", nav), "005827"),
                                       of(record("赎回", "2024-05-09", {{"navPrice", 0.9466}, {"tradeAmount", 2000}}),
                                          "161725"),
                                       of(record("红利再投", "2024-05-10", nav), "005827.OF"),
                                       of(record("现金分红", "2024-05-13", {{"tradeAmount", 35.2}}), 161725),
                                       of(record("申购", "2024-05-14", nav), "00582")}}}));
        // Answers by the code asked for, so the result does not depend on the order of the
        // searches. An empty array means that the search knows no such fund.
        m_rig.server().setHandler("GET", ImportDialogRig::api(kImportFundSearch), [](const RecordedRequest &request) {
            if (request.queryValue("stockStr") != QLatin1String("161725"))
                return FakeReply::envelope(QJsonArray{});
            return FakeReply::envelope(QJsonArray{QJsonObject{{"id", 9},
                                                              {"stockCode", "161725.OF"},
                                                              {"stockName", "招商中证白酒指数"},
                                                              {"stockSymbol", "161725"},
                                                              {"marketType", 6}}});
        });
        OpenPage open(m_rig.window.get(), fundPage());
        QVERIFY(QTest::qWaitForWindowExposed(open.page->window()));

        recognise(open.page);

        // The rows can only be sorted out once the searches have been answered, so this has to
        // wait.
        QTRY_COMPARE(open.page->rowCount(), 3);
        QCOMPARE(message(open.page),
                 QStringLiteral("已回填 3 条交易记录，请核对后导入；另有 2 条非该基金（识别到代码 161725）的记录，未回填"));
        // The dates tell which records were kept, and that they are still in the order of the
        // answer.
        QCOMPARE((QStringList{open.page->row(0)->date(), open.page->row(1)->date(), open.page->row(2)->date()}),
                 (QStringList{"2024-05-06", "2024-05-10", "2024-05-14"}));
        // Each code the page's own is not was asked once.
        QStringList asked;
        for (const RecordedRequest &search : m_rig.requestsTo("GET", kImportFundSearch))
            asked.append(search.queryValue("stockStr"));
        // 161725 is asked once although two records carry it, one as text and one as a number. The
        // page's own code is not asked in either spelling.
        QCOMPARE(asked, (QStringList{"161725", "00582"}));

        ImportDialogRig::click(ImportDialogRig::button(open.page, QStringLiteral("确认导入")));
        QTRY_VERIFY(open.closed());
        const QJsonArray sent = items(m_rig.requestsTo("POST", kFundImport).first());
        QCOMPARE(sent.size(), 3);
        // Looks for the dates of the two records left out. With three items sent and neither date
        // among them, only this fund's trades are recorded.
        for (const QJsonValue &item : sent)
            QVERIFY2(item.toObject().value("tradeDate").toString() != QLatin1String("2024-05-09")
                         && item.toObject().value("tradeDate").toString() != QLatin1String("2024-05-13"),
                     "no row of the other fund is recorded");
    }

    void theWordOnOtherFundsNamesAtMostThreeCodes_data()
    {
        // The number of rows and the list of codes are separate inputs, as several rows can share
        // a code: the last case has 9 rows but 4 codes.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("word");
        QTest::newRow("none left out") << 0 << QStringList() << QString();
        QTest::newRow("one code") << 2 << QStringList{"161725"}
                                  << QStringLiteral("另有 2 条非该基金（识别到代码 161725）的记录，未回填");
        QTest::newRow("three codes") << 3 << QStringList{"161725", "110011", "000001"}
                                     << QStringLiteral("另有 3 条非该基金（识别到代码 161725、110011、000001）的记录，未回填");
        // Only the first three codes are named, in the order given, and 等 stands for the rest.
        QTest::newRow("four codes") << 9 << QStringList{"161725", "110011", "000001", "519674"}
                                    << QStringLiteral("另有 9 条非该基金（识别到代码 161725、110011、000001 等）的记录，未回填");
    }

    void theWordOnOtherFundsNamesAtMostThreeCodes()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, codes);
        QFETCH(QString, word);
        QCOMPARE(FundCodeCheck::leftOutText(rows, codes), word);
    }

private:
    // The caller has to hand the new page to OpenPage at once, since nothing owns it before that.
    // The account 12, the code and the name are what the import request is compared with.
    MobileStockTradeImportPage *stockPage()
    {
        return new MobileStockTradeImportPage(12, QStringLiteral("600036"), QStringLiteral("招商银行"));
    }

    // The code carries the .OF suffix, while the recognition answers with the plain 005827. The
    // tests rely on the page seeing the two as the same fund.
    MobileFundTradeImportPage *fundPage()
    {
        return new MobileFundTradeImportPage(31, QStringLiteral("005827.OF"), QStringLiteral("易方达蓝筹"));
    }

    // Uploads a screenshot through the page's recognition dialog.
    void recognise(QWidget *page)
    {
        // The reply for the recognition has to be set before this is called.
        ImportDialogRig::click(ImportDialogRig::button(page, QStringLiteral("上传交易截图")));
        FileDropArea *area = nullptr;
        QTRY_VERIFY((area = OpenDialogs::find<FileDropArea>(QStringLiteral("imageDropArea"))));
        FileDrop::drop(area, {m_rig.file(QStringLiteral("trades.png"), TestPictures::encoded("PNG"))});
        // Waits for the dialog to close but not for the rows, which may come later. Callers wait
        // for the row count or the message themselves.
        QTRY_VERIFY(!OpenDialogs::find<TradeImageRecognizeDialog>());
    }

    // One rig for the whole class, started and stopped around each test, so replies set in one
    // test do not carry over into the next.
    ImportDialogRig m_rig;
};

// Supplies main(). The moc file is included after it because the class with Q_OBJECT is defined in
// a source file, where no header could carry its meta-object code.
VORNIC_TEST_MAIN(TestTradeImportPages)
#include "tst_trade_import_pages.moc"
