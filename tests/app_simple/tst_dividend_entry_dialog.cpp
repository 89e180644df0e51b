/*
 * Tests the dialog for entering a dividend on a held stock: the estimated cost it previews, the
 * amounts and remarks it accepts, the request it sends and the ex-date it works out. init() starts
 * a fake server, fixes the clock and makes a window; open() then shows the dialog for one fixed
 * holding and starts a coroutine that puts the result into m_result and sets m_done. A test fills
 * in the fields, clicks the confirm button and waits either for m_done or for a note with a
 * message. Because the dialog takes its ex-date from the clock, the time must be set before
 * open().
 */
#include "app_simple/widgets/dividend_entry_dialog.h"
#include "app_simple/widgets/trade_date_picker.h"
#include "core/utils/clock.h"
#include "core/utils/peer_text.h"
#include "support/journal_server_fixture.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"
#include "support/text_entry.h"
#include "support/zone_scope.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Already holds the API prefix, so the same constant serves for setting replies and for finding
// requests.
const QString kDividendPath = JournalServerFixture::api("/stock/dividend/add");
// Opened with seconds and milliseconds, as a real moment is.
const QDateTime kOpened(QDate(2026, 3, 2), QTime(10, 15, 42, 250));

// With the defaults the position is worth 1000 × 10 = 10000, the figure behind the expected
// previews.
DividendEntryDialog::Holding holding(qint64 quantity = 1000, double cost = 10)
{
    return {.positionId = 31,
            .accountId = 12,
            .accountName = QStringLiteral("招商证券"),
            .stockCode = QStringLiteral("600519"),
            .stockName = QStringLiteral("贵州茅台"),
            .holdQuantity = quantity,
            .costPrice = cost};
}

} // namespace

// The tests share one object, so the window, the server and the result are made anew for each data
// row.
class DividendEntryDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        // An answer of success with null data is enough for the dialog to accept the entry as
        // saved.
        m_fixture.server->setReply("POST", kDividendPath, FakeReply::envelope(QJsonValue::Null));
        // Fixed so that the expected ex-date and the last day of the calendar do not depend on
        // when the test runs.
        Clock::setFixed(kOpened);
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 760);
        m_window->show();
        // Together with m_done this is cleared here, or a test could take the result of the one
        // before for its own.
        m_result = QVariant();
        m_done = false;
    }

    void cleanup()
    {
        // The window goes first and takes its child dialogs with it, while the server and the
        // fixed clock they use are still there.
        m_window.reset();
        m_fixture.stop();
        Clock::reset();
    }

    void thePreviewOfTheNewCost_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("preview");
        const int cash = DividendEntryDialog::cashDividend;
        const int bonus = DividendEntryDialog::bonusShares;
        // Cash lowers the cost by its share in each stock: 10 - 150 / 1000 = 9.850.
        QTest::newRow("cash dividend") << cash << qint64(1000) << "150" << "9.850";
        // Bonus shares spread the same total over more stock: 10000 / (1000 + 100) = 9.0909, shown
        // as 9.091.
        QTest::newRow("bonus shares") << bonus << qint64(1000) << "100" << "9.091";
        // 10000 / 1000 takes the whole cost of 10 away and leaves 0.000.
        QTest::newRow("cash beyond the cost") << cash << qint64(1000) << "10000" << "0.000";
        // With no shares there is nothing to divide by, so the cost stays at 10. Text that is no
        // number leaves it alone too.
        QTest::newRow("no shares held") << cash << qint64(0) << "150" << "10.000";
        QTest::newRow("text that is no number") << cash << qint64(1000) << "abc" << "10.000";
    }

    void thePreviewOfTheNewCost()
    {
        QFETCH(int, type);
        QFETCH(qint64, quantity);
        QFETCH(QString, amount);
        QFETCH(QString, preview);

        const double cost = DividendEntryDialog::estimatedNewCost(holding(quantity), type, amount);

        // Compared as text with three decimals, the precision of the preview, so tiny differences
        // between doubles do not matter.
        QCOMPARE(QString::number(cost, 'f', 3), preview);
    }

    void thePreviewShowsOnlyWithAnAmountAndFollowsTheType()
    {
        auto *dialog = open();
        auto *preview = dialog->findChild<QLabel *>("costPreview");
        // A new dialog has an empty amount, so there is nothing to estimate yet.
        QVERIFY(!preview->isVisible());
        amountField(dialog)->setText(QStringLiteral("100"));
        QVERIFY(preview->isVisible());
        // A new dialog starts with cash: 10 - 100 / 1000 = 9.900.
        QCOMPARE(preview->text(), QStringLiteral("调整后预估成本：¥9.900"));

        // The same 100 is now a number of shares, so without any new input the preview must change
        // to 10000 / 1100 = 9.091.
        QTest::mouseClick(dialog->findChild<QPushButton *>("typeChip2"), Qt::LeftButton);

        QCOMPARE(amountField(dialog)->text(), QStringLiteral("100"));
        QCOMPARE(preview->text(), QStringLiteral("调整后预估成本：¥9.091"));
        QCOMPARE(amountField(dialog)->placeholderText(), QStringLiteral("如：100"));
        // The prompt and the unit have to follow the type as well, or the user would enter shares
        // under a label for money.
        QVERIFY(labelTexts(dialog).contains(QStringLiteral("请输入送股数量")));
        QVERIFY(labelTexts(dialog).contains(QStringLiteral("股")));
    }

    void badAmountsAreToldAndSendNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // Type 1 is cash and 2 is bonus shares, as in the names of the chips. Blanks count as
        // empty, so they get the prompt and not the message about a bad number.
        QTest::newRow("empty cash") << 1 << "  " << "请输入分红金额";
        QTest::newRow("empty bonus") << 2 << "" << "请输入送股数量";
        QTest::newRow("zero") << 1 << "0" << "请输入有效的正数";
        QTest::newRow("negative") << 1 << "-5" << "请输入有效的正数";
        QTest::newRow("text") << 1 << "abc" << "请输入有效的正数";
        QTest::newRow("NaN") << 1 << "NaN" << "请输入有效的正数";
        QTest::newRow("infinite") << 2 << "inf" << "请输入有效的正数";
        // This is a proper positive number, so it gets a message about the range, while "inf" is
        // refused as no number at all.
        QTest::newRow("cash beyond the journal's range")
            << 1 << "99999999999999999999" << "分红金额超出可记录的范围，请检查输入";
        QTest::newRow("shares beyond the journal's range")
            << 2 << "99999999999999999999" << "送股数量超出可记录的范围，请检查输入";
        // Five decimals are refused instead of being rounded to three.
        QTest::newRow("cash finer than a thousandth") << 1 << "1.23456" << "分红金额最多保留三位小数";
        // Forms with an exponent or a plus sign are refused even where their value would be fine:
        // 1e3 would be 1000.
        QTest::newRow("cash written with an exponent") << 1 << "1.5e-4" << "请输入有效的正数";
        QTest::newRow("cash with a large exponent") << 1 << "1e3" << "请输入有效的正数";
        QTest::newRow("shares with an exponent") << 2 << "1e2" << "请输入有效的正数";
        QTest::newRow("shares with a plus") << 2 << "+100" << "请输入有效的正数";
        QTest::newRow("part of a share") << 2 << "1.5" << "送股数量须为整数";
    }

    void badAmountsAreToldAndSendNothing()
    {
        QFETCH(int, type);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        auto *dialog = open();
        // The chip is clicked for cash too, although a new dialog already starts with it, so that
        // both types take the same path.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("typeChip%1").arg(type)), Qt::LeftButton);
        amountField(dialog)->clear();
        // Typed key by key and not set as a whole, so the comparison below would also notice a
        // field that swallows characters.
        QTest::keyClicks(amountField(dialog), amount);

        QTest::mouseClick(confirm(dialog), Qt::LeftButton);

        QTRY_VERIFY(ShownWidgets::noteShown(message));
        QVERIFY(dialog->isVisible());
        // The rejected text stays in the field for the user to correct.
        QCOMPARE(amountField(dialog)->text(), amount);
        QVERIFY(m_fixture.server->requestsTo("POST", kDividendPath).isEmpty());
    }

    // The record's members in their order; the amount in currency units, not thousandths.
    void aCashDividendTravelsAsTyped()
    {
        auto *dialog = open();
        amountField(dialog)->setText(QStringLiteral("150"));
        // The blanks around the remark must be gone in the request.
        dialog->findChild<QLineEdit *>("remarkField")->setText(QStringLiteral("  2025年度分红 "));

        QTest::mouseClick(confirm(dialog), Qt::LeftButton);

        QTRY_VERIFY(m_done);
        // m_done is set after the result, so the result can be read without a further wait.
        QCOMPARE(m_result, QVariant(true));
        // The body is compared byte by byte, because parsing it would lose the order of the
        // members and the way the amount is written.
        const QByteArray body = m_fixture.server->requestsTo("POST", kDividendPath).first().body;
        QCOMPARE(body, QStringLiteral(R"({"positionId":31,"accountId":12,"stockCode":"600519","stockName":"贵州茅台",)"
                                      R"("dividendType":1,"dividendAmount":150.0,"exDate":%1,"remark":"2025年度分红"})")
                           .arg(kOpened.toMSecsSinceEpoch())
                           .toUtf8());
    }

    // Trailing zeros carry no precision; the amount goes out as it was typed, never rounded.
    void amountsWithinTheirPrecisionTravel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("sent");
        // Three decimals are the finest cash amount accepted; the next row has five digits but the
        // same value.
        QTest::newRow("cash to the thousandth") << 1 << "1.234" << 1.234;
        QTest::newRow("cash with trailing zeros") << 1 << "1.23400" << 1.234;
        // The fraction is zero, so this counts as a whole number of shares, whereas 1.5 is
        // refused.
        QTest::newRow("whole shares written with a point") << 2 << "100.0" << 100.0;
    }

    void amountsWithinTheirPrecisionTravel()
    {
        QFETCH(int, type);
        QFETCH(QString, amount);
        QFETCH(double, sent);
        auto *dialog = open();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("typeChip%1").arg(type)), Qt::LeftButton);
        amountField(dialog)->setText(amount);

        QTest::mouseClick(confirm(dialog), Qt::LeftButton);

        QTRY_VERIFY(m_done);
        const QJsonObject body = m_fixture.server->requestsTo("POST", kDividendPath).first().jsonBody().toObject();
        QCOMPARE(body.value("dividendAmount").toDouble(), sent);
    }

    // Text typed, pasted or committed by an input method in the middle of a full remark is refused, the box
    // says so, and the remark sent is the user's, to its last character.
    void aFullRemarkKeepsItsTextWhereverMoreGoesIn_data()
    {
        TextEntry::addWayRows();
    }

    void aFullRemarkKeepsItsTextWhereverMoreGoesIn()
    {
        QFETCH(TextEntry::Way, way);
        auto *dialog = open();
        amountField(dialog)->setText(QStringLiteral("150"));
        auto *remark = dialog->findChild<QLineEdit *>("remarkField");
        const QString full = TextEntry::fullRemark();
        remark->setText(full);
        TextEntry::enterInTheMiddle(remark, way);
        auto *reached = dialog->findChild<QLabel *>("remarkLimitReached");
        // Waits for either outcome, the note of the limit or a changed text. An edit wrongly taken
        // thus fails at the next comparison, which shows both texts, instead of in a timeout.
        QTRY_VERIFY2(reached->isVisible() || remark->text() != full, "the edit refused or taken");
        QCOMPARE(remark->text(), full);
        QVERIFY(reached->isVisible());

        QTest::mouseClick(confirm(dialog), Qt::LeftButton);
        QTRY_VERIFY(m_done);
        const QJsonObject body = m_fixture.server->requestsTo("POST", kDividendPath).first().jsonBody().toObject();
        // The refused edit must not show in what is sent either, so the body is checked besides
        // the field.
        QCOMPARE(body.value("remark").toString(), full);
    }

    // The remark keeps the one remark limit of the program, with its counter.
    void theRemarkKeepsTheSharedLimit()
    {
        auto *dialog = open();
        amountField(dialog)->setText(QStringLiteral("150"));
        auto *remark = dialog->findChild<QLineEdit *>("remarkField");
        // 50 Chinese characters and 150 emoji make 200 characters but 350 UTF-16 units, as each
        // emoji takes two. The counter's 200/200 shows that whole characters are counted.
        const QString kept = QString(50, QChar(u'红')) + QStringLiteral("😀").repeated(150);
        remark->setFocus();
        // One key event carries the whole text with two characters too many. The field keeps the
        // part that fits and drops the rest, without cutting an emoji in half.
        QTest::sendKeyEvent(QTest::Click, remark, Qt::Key_unknown, kept + QStringLiteral("多出"), Qt::NoModifier);

        QTRY_COMPARE(remark->text(), kept);
        auto *counter = dialog->findChild<QLabel *>("remarkCounter");
        QVERIFY(counter && counter->isVisible());
        QCOMPARE(counter->text(), QStringLiteral("200/200"));
        QTest::mouseClick(confirm(dialog), Qt::LeftButton);
        QTRY_VERIFY(m_done);
        const QJsonObject body = m_fixture.server->requestsTo("POST", kDividendPath).first().jsonBody().toObject();
        QCOMPARE(body.value("remark").toString(), kept);
    }

    void aRemarkOfBlanksTravelsAsNull()
    {
        auto *dialog = open();
        QTest::mouseClick(dialog->findChild<QPushButton *>("typeChip2"), Qt::LeftButton);
        amountField(dialog)->setText(QStringLiteral("100"));
        dialog->findChild<QLineEdit *>("remarkField")->setText(QStringLiteral("   "));

        QTest::mouseClick(confirm(dialog), Qt::LeftButton);

        QTRY_VERIFY(m_done);
        const QJsonObject sent = m_fixture.server->requestsTo("POST", kDividendPath).first().jsonBody().toObject();
        // isNull() is false for a missing member, so this checks that "remark" is present and
        // null, not left out or an empty string.
        QVERIFY(sent.value("remark").isNull());
        QCOMPARE(sent.value("dividendType").toInt(), 2);
        QCOMPARE(sent.value("dividendAmount").toDouble(), 100.0);
    }

    void refusalsAreToldAndKeepTheDialog_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with a message") << FakeReply::envelope(QJsonValue::Null, 400, "除权日期重复")
                                                << "除权日期重复";
        // Without a message from the server the dialog falls back on its own general words.
        QTest::newRow("refused without a message") << FakeReply::json(QJsonObject{{"code", 500}}) << "操作失败";
        // A label lays out its whole text: the server's words are cut, with an ellipsis.
        const QString huge = QStringLiteral("除权日期重复").repeated(300000);
        // Six characters repeated 300000 times make 1.8 million. The text shown has
        // PeerText::maxLength characters in all, the last of them the ellipsis.
        QTest::newRow("refused with a message of megabytes")
            << FakeReply::envelope(QJsonValue::Null, 400, huge)
            << huge.left(PeerText::maxLength - 1) + QStringLiteral("…");
        // The HTTP status tells of the failure here, and the empty body adds nothing to it.
        QTest::newRow("another status") << FakeReply::json(QJsonObject{}, 502) << "录入除权失败: 502";
    }

    void refusalsAreToldAndKeepTheDialog()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        m_fixture.server->setReply("POST", kDividendPath, reply);
        auto *dialog = open();
        amountField(dialog)->setText(QStringLiteral("150"));

        QTest::mouseClick(confirm(dialog), Qt::LeftButton);

        QTRY_VERIFY(ShownWidgets::noteShown(message));
        QVERIFY(dialog->isVisible());
        // The button must work again after a refusal, so that the user can correct the entry and
        // send it once more.
        QVERIFY(confirm(dialog)->isEnabled());
        QVERIFY(!m_done);
    }

    void theCalendarRunsFrom1990ToTheDayOfOpening()
    {
        auto *dialog = open();
        QTest::mouseClick(dialog->findChild<QPushButton *>("exDateRow"), Qt::LeftButton);
        auto *calendar = dialog->findChild<TradeDatePicker *>("exDateCalendar");
        QVERIFY(calendar && calendar->isVisible());
        // Both ends of the calendar are checked; the last day is that of the fixed clock, so a
        // later ex-date cannot be picked.
        QCOMPARE(calendar->calendar()->minimumDate(), QDate(1990, 1, 1));
        QCOMPARE(calendar->calendar()->maximumDate(), kOpened.date());

        // An hour changes the time at once, with seconds 0, and leaves the calendar open.
        calendar->hourList()->setCurrentIndex(8);
        // The hour changes from 10 to 8 and the 15 minutes stay, while the 42.250 seconds of the
        // opening time are dropped.
        QCOMPARE(dialog->exDate(), QDateTime(kOpened.date(), QTime(8, 15)));
        QVERIFY(calendar->isVisible());

        // A click near the picker's corner, away from the calendar itself, closes it.
        QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(2, 2));
        // The picker must be gone from the dialog's children, not just hidden, which may take a
        // turn of the event loop.
        QTRY_VERIFY(!dialog->findChild<TradeDatePicker *>("exDateCalendar"));
        QCOMPARE(dialog->findChild<QLabel *>("exDateText")->text(), QStringLiteral("2026-03-02 08:15"));
    }

    void theExDateIsBeijingsWhateverTheComputersZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const auto &[name, zone] : ZoneScope::farZones())
            QTest::newRow(name) << zone;
    }

    // Given a computer in another zone and the dialog opened at 00:30 in Beijing (the day before in UTC),
    // the ex-date shows Beijing's day and time, the calendar runs to Beijing's today, and a picked hour
    // travels as that hour in Beijing.
    void theExDateIsBeijingsWhateverTheComputersZone()
    {
        QFETCH(QByteArray, zone);
        // Has to come before the clock is set, because toLocalTime() below converts to the zone in
        // force at that moment.
        const ZoneScope computer(zone);
        // As the computer's clock reads it: in its own zone.
        Clock::setFixed(ZoneScope::beijing(QDate(2026, 3, 2), QTime(0, 30, 12)).toLocalTime());
        auto *dialog = open();
        // 00:30 on 2 March in Beijing is 16:30 on 1 March in UTC, so a dialog using the computer's
        // zone could show another day.
        QCOMPARE(dialog->findChild<QLabel *>("exDateText")->text(), QStringLiteral("2026-03-02 00:30"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("exDateRow"), Qt::LeftButton);
        auto *calendar = dialog->findChild<TradeDatePicker *>("exDateCalendar");
        QVERIFY(calendar && calendar->isVisible());
        QCOMPARE(calendar->calendar()->maximumDate(), QDate(2026, 3, 2));
        // The entries stand for the hours from 0, so index 9 gives 09 and the minutes stay at 30.
        calendar->hourList()->setCurrentIndex(9);
        QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(!dialog->findChild<TradeDatePicker *>("exDateCalendar"));
        QCOMPARE(dialog->findChild<QLabel *>("exDateText")->text(), QStringLiteral("2026-03-02 09:30"));
        amountField(dialog)->setText(QStringLiteral("150"));

        QTest::mouseClick(confirm(dialog), Qt::LeftButton);

        QTRY_VERIFY(m_done);
        const QJsonObject sent = m_fixture.server->requestsTo("POST", kDividendPath).first().jsonBody().toObject();
        // Compared as a moment in milliseconds, which does not depend on a zone: 09:30 in Beijing
        // is 01:30 UTC. toInteger() avoids the way through a double.
        QCOMPARE(sent.value("exDate").toInteger(),
                 ZoneScope::beijing(QDate(2026, 3, 2), QTime(9, 30)).toMSecsSinceEpoch());
    }

private:
    DividendEntryDialog *open()
    {
        // The window is the parent and so the owner, which lets cleanup() remove a dialog that is
        // still open.
        auto *dialog = new DividendEntryDialog(ApiService(), holding(), false, m_window.get());
        // The pointers are passed as parameters and not captured: the lambda is a temporary that
        // is gone after this statement, while a coroutine keeps copies of its parameters until it
        // ends. The call returns at the first co_await that has to wait, so open() goes on while
        // the result is pending.
        [](DividendEntryDialog *dialog, QVariant *result, bool *done) -> QCoro::Task<> {
            *result = co_await dialog->showForResult();
            *done = true;
        }(dialog, &m_result, &m_done);
        return dialog;
    }

    // The helpers take a plain QWidget and look the field up on each call, so they hold no pointer
    // that could outlast the dialog.
    static QLineEdit *amountField(QWidget *dialog) { return dialog->findChild<QLineEdit *>("amountField"); }
    static QPushButton *confirm(QWidget *dialog) { return dialog->findChild<QPushButton *>("confirmButton"); }

    // Labels that are hidden are included too, so a match shows that a text exists and not that it
    // is visible.
    static QStringList labelTexts(QWidget *widget)
    {
        QStringList texts;
        for (QLabel *label : widget->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }

    JournalServerFixture m_fixture;
    std::unique_ptr<QWidget> m_window;
    QVariant m_result;
    // A separate flag, because an empty m_result alone could not tell a dialog still open from one
    // that closed without a value.
    bool m_done = false;
};

VORNIC_TEST_MAIN(DividendEntryDialogTest)
#include "tst_dividend_entry_dialog.moc"
