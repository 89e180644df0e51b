/*
 * Drives a real TransferInOutDialog with simulated clicks and keys against a local journal server,
 * then checks the labels it shows and the JSON it posts. Before each test init() starts the server
 * with a success reply, fixes the clock and shows a parent window; cleanup() undoes this. A
 * typical test opens the dialog, fills it through the helper methods, clicks confirm and reads
 * back the requests the server recorded. Widgets are found by object name or button text, so
 * renaming one in the dialog breaks the lookups here. Effects that need a reply or a new picker
 * are awaited with QTRY macros, while refusals of input are checked at once.
 */
#include "app_simple/widgets/transfer_in_out_dialog.h"
#include "core/utils/clock.h"
#include "support/client_replies.h"
#include "support/journal_server_fixture.h"
#include "support/posted_work.h"
#include "support/test_main.h"
#include "support/text_entry.h"
#include "support/zone_scope.h"

#include <QCalendarWidget>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The replies are registered and the requests counted under this one path, so both sides must keep
// using the constant.
const QString transferPath = JournalServerFixture::api("/stock/fund/transferInOut");
// The 45 seconds are there to be lost: the dialog is expected to send 14:30:00. The day also
// serves as the last one the date picker offers.
const QDateTime openedAt(QDate(2024, 3, 15), QTime(14, 30, 45));

// Matches the whole text, so "1万" does not find "10万". Hidden buttons are passed over, and the
// result is null when nothing fits. The root is dereferenced at once and must not be null.
QPushButton *buttonWithText(const QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// The newest shared dialog (picker or alert) shown over `root`.
OverlayDialog *overlayOver(const QWidget *root)
{
    // The search covers the descendants of `root` but not `root` itself, so passing the transfer
    // dialog gives what lies over it, never the dialog.
    const QList<OverlayDialog *> dialogs = root->findChildren<OverlayDialog *>();
    // A sibling added later comes later in the list, so walking backwards meets the newest first.
    // The visibility check skips a dialog that is closed but not yet destroyed.
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        if ((*it)->isVisible())
            return *it;
    }
    return nullptr;
}

} // namespace

// Qt Test calls init() and cleanup() around each test, and around each row of a test that has a
// _data slot, so no dialog, window or recorded request is meant to carry over from one row to the
// next.
class TestTransferInOutDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bodyOfASavedTransfer_data();
    void bodyOfASavedTransfer();
    void quickAmountFillsTheField();
    void refusedAmounts_data();
    void refusedAmounts();
    void mistypedAmountStaysAsTypedAndIsRefused_data();
    void mistypedAmountStaysAsTypedAndIsRefused();
    void amountMessageGoesWhenTheAmountChanges();
    void transferInShowsNoMessageOfTransferOut();
    void switchingTypeKeepsTheAmountAndShowsTheBalance();
    void pickedDateAndTimeTravelAsBeijingsMilliseconds_data();
    void pickedDateAndTimeTravelAsBeijingsMilliseconds();
    void pickersOfferOnlyDaysFrom1990ToToday();
    void cancellingAPickerKeepsTheDateAndTime_data();
    void cancellingAPickerKeepsTheDateAndTime();
    void failureKeepsTheInputForAnotherTry_data();
    void failureKeepsTheInputForAnotherTry();
    void doubleClickSendsOneRequest();
    void closeButtonGivesNoResult();
    void remarkStopsAtItsLimit();
    void aFullRemarkKeepsItsTextWhereverMoreGoesIn_data();
    void aFullRemarkKeepsItsTextWhereverMoreGoesIn();

private:
    TransferInOutDialog *openDialog(double balance);
    // Looked up afresh on each call, so the result follows whichever dialog is open. A dialog must
    // have been opened first.
    QLineEdit *amountField() const { return m_dialog->findChild<QLineEdit *>("amountField"); }
    QPushButton *confirmButton() const { return m_dialog->findChild<QPushButton *>("confirmButton"); }
    void type(const QString &keys);
    void chooseType(int fundType);
    void setRemark(const QString &text);
    void pickDateAndTime(QDate date, QTime time);
    QJsonObject onlyRequestBody() const;
    QString dateTimeText() const;

    JournalServerFixture m_fixture;
    // Parent for the dialog and the place where the success notice is looked up. It is null
    // between tests.
    QWidget *m_window = nullptr;
    // Becomes null by itself if the dialog is destroyed. Several tests still read popResult() or
    // isVisible() after a save, so the dialog has to outlive its closing.
    QPointer<TransferInOutDialog> m_dialog;
};

// A failed start leaves this method at its first line. m_window is then still null, and the
// deletes in cleanup() do nothing.
void TestTransferInOutDialog::init()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
    // The standing reply for every transfer. A test that needs another answer queues one ahead of
    // it or replaces it.
    m_fixture.server->setReply("POST", transferPath, FakeReply::envelope(true));
    // Must come before a dialog is opened, because the dialog takes its starting date and time
    // from the clock.
    Clock::setFixed(openedAt);
    m_window = new QWidget;
    m_window->resize(1000, 800);
    m_window->show();
    // Input is sent only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestTransferInOutDialog::cleanup()
{
    // Deleting a null QPointer does nothing, which covers tests that never opened a dialog.
    delete m_dialog;
    delete m_window;
    m_window = nullptr;
    // The fixed time is shared by the whole process and would otherwise reach into the next test.
    Clock::reset();
    m_fixture.stop();
}

// The account number 12 is the accountId that bodyOfASavedTransfer() expects in the request.
// open() returns without waiting for the dialog to close, so the test can go on to operate it.
TransferInOutDialog *TestTransferInOutDialog::openDialog(double balance)
{
    m_dialog = new TransferInOutDialog(ApiService(), 12, QStringLiteral("华泰A股"), balance, false, m_window);
    m_dialog->open();
    return m_dialog;
}

// Replaces what the field holds, then sends one key event per character, so the dialog reacts as
// it would to a user. An empty string just leaves the field empty.
void TestTransferInOutDialog::type(const QString &keys)
{
    amountField()->clear();
    QTest::keyClicks(amountField(), keys);
}

// The data rows use 1 for a transfer in and 2 for a transfer out. Any value other than transferOut
// clicks the "in" button.
void TestTransferInOutDialog::chooseType(int fundType)
{
    const char *name = fundType == TransferInOutDialog::transferOut ? "transferTypeOut" : "transferTypeIn";
    QTest::mouseClick(m_dialog->findChild<QAbstractButton *>(name), Qt::LeftButton);
}

// Chinese cannot be typed key by key here; the field takes it as pasted text.
void TestTransferInOutDialog::setRemark(const QString &text)
{
    m_dialog->findChild<QPlainTextEdit *>("remarkField")->setPlainText(text);
}

// Goes through both pickers in their fixed order: confirming the date opens the time picker, and
// confirming the time closes it. The date must lie from 1990-01-01 to the clock's day, since the
// calendar moves a date outside its range to the nearest end.
void TestTransferInOutDialog::pickDateAndTime(QDate date, QTime time)
{
    QTest::mouseClick(m_dialog->findChild<QPushButton *>("dateTimeRow"), Qt::LeftButton);
    QTRY_VERIFY(m_dialog->findChild<QCalendarWidget *>("transferDatePicker"));
    m_dialog->findChild<QCalendarWidget *>("transferDatePicker")->setSelectedDate(date);
    // The button is sought inside the newest overlay only, as pickers and alerts both label theirs
    // "确定".
    QTest::mouseClick(buttonWithText(overlayOver(m_dialog), "确定"), Qt::LeftButton);
    QTRY_VERIFY(m_dialog->findChild<QTimeEdit *>("transferTimePicker"));
    m_dialog->findChild<QTimeEdit *>("transferTimePicker")->setTime(time);
    QTest::mouseClick(buttonWithText(overlayOver(m_dialog), "确定"), Qt::LeftButton);
    // findChild also finds hidden widgets, so this waits until the picker is destroyed. A later
    // round could otherwise take the old picker for the new one.
    QTRY_VERIFY(!m_dialog->findChild<QTimeEdit *>("transferTimePicker"));
}

// With any count but one the result is an object such as {"requests": 2}. It lacks the fields the
// tests compare, so they fail and the count can show in the message. A test that expects two
// requests has to read the list itself.
QJsonObject TestTransferInOutDialog::onlyRequestBody() const
{
    const QList<RecordedRequest> requests = m_fixture.server->requestsTo("POST", transferPath);
    if (requests.size() != 1)
        return QJsonObject{{"requests", requests.size()}};
    return requests.first().jsonBody().toObject();
}

QString TestTransferInOutDialog::dateTimeText() const
{
    return m_dialog->findChild<QLabel *>("dateTimeText")->text();
}

// fundAmount counts thousandths: "1.001" becomes 1001, "12." becomes 12000 and ".5" becomes 500.
void TestTransferInOutDialog::bodyOfASavedTransfer_data()
{
    QTest::addColumn<int>("fundType");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<qint64>("fundAmount");
    QTest::addColumn<QString>("fundRemark");

    QTest::newRow("thousandths travel exactly") << 1 << 0.0 << "1.001" << "初始资金" << qint64(1001) << "初始资金";
    QTest::newRow("a tenth") << 1 << 0.0 << "0.1" << "" << qint64(100) << "";
    QTest::newRow("a price that is not exact in binary") << 1 << 0.0 << "4.35" << "" << qint64(4350) << "";
    QTest::newRow("a trailing point") << 1 << 0.0 << "12." << "" << qint64(12000) << "";
    QTest::newRow("a leading point") << 1 << 0.0 << ".5" << "" << qint64(500) << "";
    QTest::newRow("in with no balance at all") << 1 << 0.0 << "50000" << "" << qint64(50000000) << "";
    // The largest amount that may leave: a balance of 100 is 100000 thousandths, and 99999 is one
    // below it.
    QTest::newRow("out one thousandth below the balance")
        << 2 << 100.0 << "99.999" << "取现" << qint64(99999) << "取现";
    QTest::newRow("remark trimmed") << 1 << 0.0 << "8" << "  年终分红 \n" << qint64(8000) << "年终分红";
    // A remark of blanks is sent as an empty string. The key itself stays in the body, as the
    // comparison of keys requires.
    QTest::newRow("remark of blanks only") << 1 << 0.0 << "8" << "   " << qint64(8000) << "";
}

void TestTransferInOutDialog::bodyOfASavedTransfer()
{
    QFETCH(int, fundType);
    QFETCH(double, balance);
    QFETCH(QString, typed);
    QFETCH(QString, remark);
    QFETCH(qint64, fundAmount);
    QFETCH(QString, fundRemark);
    openDialog(balance);
    // A spy counts only what is emitted after it is made, so it has to exist before the click.
    QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);

    chooseType(fundType);
    type(typed);
    setRemark(remark);
    QTest::mouseClick(confirmButton(), Qt::LeftButton);

    // The dialog accepts only after the reply has come in through the event loop, hence the wait.
    QTRY_COMPARE(accepted.count(), 1);
    QCOMPARE(m_dialog->popResult(), QVariant(true));
    const QJsonObject body = onlyRequestBody();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
    // whole list also catches a field that was added.
    QCOMPARE(body.keys(), (QStringList{"accountId", "fundAmount", "fundDate", "fundRemark", "fundType"}));
    QCOMPARE(body.value("accountId").toInteger(), 12);
    QCOMPARE(body.value("fundType").toInt(), fundType);
    QCOMPARE(body.value("fundAmount").toInteger(), fundAmount);
    QCOMPARE(body.value("fundRemark").toString(), fundRemark);
    // Opened at 14:30:45: the time of day travels to the minute.
    const QDateTime minute(QDate(2024, 3, 15), QTime(14, 30));
    // No zone is given for `minute`, so Qt reads it as local time, just like openedAt.
    QCOMPARE(body.value("fundDate").toInteger(), minute.toMSecsSinceEpoch());
    const QString notice = fundType == 1 ? "转入成功" : "转出成功";
    QTRY_COMPARE(m_window->findChild<QLabel *>("transferNotice")->text(), notice);
}

void TestTransferInOutDialog::quickAmountFillsTheField()
{
    openDialog(0);
    QStringList chips;
    for (QPushButton *chip : m_dialog->findChildren<QPushButton *>("quickAmount"))
        chips << chip->text();
    QCOMPARE(chips, (QStringList{"1000", "5000", "1万", "5万", "10万"}));
    // An amount already in the field shows that a chip replaces it instead of adding to it: the
    // result is 10000, not 10003.5.
    type("3.5");

    QTest::mouseClick(buttonWithText(m_dialog, "1万"), Qt::LeftButton);
    QCOMPARE(amountField()->text(), QStringLiteral("10000"));
    QTest::mouseClick(confirmButton(), Qt::LeftButton);

    QTRY_VERIFY(!m_dialog->isVisible());
    // 1万 is 10000, which makes 10000000 thousandths.
    QCOMPARE(onlyRequestBody().value("fundAmount").toInteger(), 10000000);
}

// Both types refuse an empty or zero amount. The limit by balance concerns transfers out only, and
// there the amount must be strictly smaller.
void TestTransferInOutDialog::refusedAmounts_data()
{
    QTest::addColumn<int>("fundType");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << 1 << 500.0 << "" << "请输入金额";
    QTest::newRow("zero") << 1 << 500.0 << "0" << "请输入有效金额";
    QTest::newRow("zero with decimals") << 1 << 500.0 << "0.000" << "请输入有效金额";
    QTest::newRow("empty out") << 2 << 500.0 << "" << "请输入金额";
    QTest::newRow("out of exactly the balance") << 2 << 1234.567 << "1234.567" << "转出金额必须小于可用余额";
    QTest::newRow("out above the balance") << 2 << 500.0 << "500.001" << "转出金额必须小于可用余额";
    QTest::newRow("out with no balance") << 2 << 0.0 << "0.001" << "转出金额必须小于可用余额";
    // In floating point 0.1 + 0.2 is slightly more than 0.3, so comparing doubles would let 0.3
    // through. Counted in thousandths both are 300, and the amount is refused for being equal.
    QTest::newRow("out of a balance known only in floating point")
        << 2 << 0.1 + 0.2 << "0.3" << "转出金额必须小于可用余额";
    // This would be 99999999999999000 thousandths. A qint64 could hold that, but it lies above
    // 2^53, beyond which a double no longer represents every whole number.
    QTest::newRow("beyond what thousandths can hold") << 1 << 0.0 << "99999999999999"
                                                      << "金额超出可记录的范围，请检查输入";
}

void TestTransferInOutDialog::refusedAmounts()
{
    QFETCH(int, fundType);
    QFETCH(double, balance);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    openDialog(balance);
    chooseType(fundType);
    type(typed);

    QTest::mouseClick(confirmButton(), Qt::LeftButton);

    // Read without waiting: the dialog decides on the refusal during the click, before any request
    // is made.
    const QLabel *error = m_dialog->findChild<QLabel *>("amountError");
    QCOMPARE(error->text(), message);
    QVERIFY(error->isVisible());
    QVERIFY(m_dialog->isVisible());
    // Confirm stays enabled so that the user can correct the amount and try again.
    QVERIFY(confirmButton()->isEnabled());
    QVERIFY(m_fixture.server->requestsTo("POST", transferPath).isEmpty());
}

// Too many decimals has a message of its own; the other rows share one. "1e20" and "-5" are
// numbers to an ordinary text-to-double conversion, so these rows require a check of the written
// form.
void TestTransferInOutDialog::mistypedAmountStaysAsTypedAndIsRefused_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");

    QTest::newRow("a fourth decimal") << "12.3456" << "金额最多保留三位小数";
    QTest::newRow("letters") << "abc" << "请输入有效金额";
    QTest::newRow("letters between digits") << "12a3" << "请输入有效金额";
    QTest::newRow("an exponent") << "1e20" << "请输入有效金额";
    QTest::newRow("a sign") << "-5" << "请输入有效金额";
    QTest::newRow("a second point") << "1.2.3" << "请输入有效金额";
    QTest::newRow("a grouping comma") << "1,000" << "请输入有效金额";
}

// What is typed stays in the field, so no amount ever changes its size ("12a3" is not 123); the
// field says at once why it cannot be taken, and nothing is sent.
void TestTransferInOutDialog::mistypedAmountStaysAsTypedAndIsRefused()
{
    QFETCH(QString, keys);
    QFETCH(QString, message);
    openDialog(0);

    type(keys);

    const QLabel *error = m_dialog->findChild<QLabel *>("amountError");
    QCOMPARE(amountField()->text(), keys);
    QCOMPARE(error->text(), message);
    QVERIFY(error->isVisible());
    // Confirming must repeat the message that typing raised, not replace it with another.
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    QCOMPARE(error->text(), message);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_fixture.server->requestsTo("POST", transferPath).isEmpty());
}

void TestTransferInOutDialog::amountMessageGoesWhenTheAmountChanges()
{
    openDialog(0);
    const QLabel *error = m_dialog->findChild<QLabel *>("amountError");
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    QCOMPARE(error->text(), QStringLiteral("请输入金额"));
    QVERIFY(error->isVisible());

    // One key sent straight to the empty field, without the clear() in type(), so the new digit
    // alone has to hide the message.
    QTest::keyClicks(amountField(), "5");
    QVERIFY(!error->isVisible());
    type("0");
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    QCOMPARE(error->text(), QStringLiteral("请输入有效金额"));
    // A chip fills the field without any key press, and the message must go in that case too.
    QTest::mouseClick(buttonWithText(m_dialog, "1000"), Qt::LeftButton);
    QVERIFY(!error->isVisible());
}

void TestTransferInOutDialog::transferInShowsNoMessageOfTransferOut()
{
    openDialog(100);
    QSignalSpy accepted(m_dialog.data(), &QDialog::accepted);
    chooseType(TransferInOutDialog::transferOut);
    type("200");
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    const QLabel *error = m_dialog->findChild<QLabel *>("amountError");
    QCOMPARE(error->text(), QStringLiteral("转出金额必须小于可用余额"));
    QVERIFY(error->isVisible());

    // Only the type changes here; the 200 stays in the field. The balance of 100 does not limit a
    // transfer in, so the same amount is now sent, as 200000 thousandths.
    chooseType(TransferInOutDialog::transferIn);
    QVERIFY(!error->isVisible());
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    QTRY_COMPARE(accepted.count(), 1);
    QCOMPARE(onlyRequestBody().value("fundAmount").toInteger(), 200000);
}

void TestTransferInOutDialog::switchingTypeKeepsTheAmountAndShowsTheBalance()
{
    openDialog(1234.56);
    // Focus arrives through the event loop, so it is awaited.
    QTRY_VERIFY(amountField()->hasFocus());
    const QWidget *balanceLine = m_dialog->findChild<QWidget *>("balanceLine");
    QVERIFY(!balanceLine->isVisible());
    QCOMPARE(confirmButton()->text(), QStringLiteral("确认转入"));
    type("88.8");

    chooseType(TransferInOutDialog::transferOut);

    QVERIFY(balanceLine->isVisible());
    // The balance is padded to three decimals, the precision amounts have: 1234.56 reads 1234.560.
    QVERIFY(balanceLine->findChildren<QLabel *>().last()->text() == QStringLiteral("可用余额 ¥1234.560"));
    QCOMPARE(confirmButton()->text(), QStringLiteral("确认转出"));
    QCOMPARE(amountField()->text(), QStringLiteral("88.8"));

    chooseType(TransferInOutDialog::transferIn);

    QVERIFY(!balanceLine->isVisible());
    QCOMPARE(amountField()->text(), QStringLiteral("88.8"));
}

// The day and time picked are Beijing's, whatever the computer's zone.
void TestTransferInOutDialog::pickedDateAndTimeTravelAsBeijingsMilliseconds_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shown");

    // The sign in a POSIX zone string is reversed, so "CST-8" is eight hours ahead of UTC. This
    // first zone has Beijing's own offset; the ones appended after it make a mix-up with local
    // time visible.
    QList<std::pair<const char *, QByteArray>> zones{{"UTC+8", "CST-8"}};
    zones.append(ZoneScope::farZones());
    for (const auto &[name, zone] : zones) {
        QTest::addRow("an earlier day, %s", name) << zone << QDate(2024, 3, 1) << QTime(9, 5) << "2024-03-01  09:05";
        QTest::addRow("the first day offered, %s", name)
            << zone << QDate(1990, 1, 1) << QTime(0, 0) << "1990-01-01  00:00";
        // Later than the clock's 14:30 and still accepted, because the limit applies to days and
        // not to the time of day.
        QTest::addRow("later today, %s", name) << zone << QDate(2024, 3, 15) << QTime(23, 59) << "2024-03-15  23:59";
    }
}

void TestTransferInOutDialog::pickedDateAndTimeTravelAsBeijingsMilliseconds()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, shown);
    // The zone has to be set before the clock and the dialog, and it lasts until the end of this
    // method. The clock then keeps the same instant written in that zone: on a computer at UTC it
    // reads 06:30:45, yet the dialog must show 14:30.
    const ZoneScope computer(zone);
    // As the computer's clock reads it: in its own zone.
    Clock::setFixed(ZoneScope::beijing(openedAt.date(), openedAt.time()).toLocalTime());
    openDialog(0);
    QCOMPARE(dateTimeText(), QStringLiteral("2024-03-15  14:30"));

    pickDateAndTime(date, time);

    QCOMPARE(dateTimeText(), shown);
    type("1");
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_dialog->isVisible());
    // The expected instant does not depend on the row's zone: 09:05 on 2024-03-01 in Beijing is
    // 01:05 UTC in each of them.
    QCOMPARE(onlyRequestBody().value("fundDate").toInteger(), ZoneScope::beijing(date, time).toMSecsSinceEpoch());
}

void TestTransferInOutDialog::pickersOfferOnlyDaysFrom1990ToToday()
{
    openDialog(0);

    QTest::mouseClick(m_dialog->findChild<QPushButton *>("dateTimeRow"), Qt::LeftButton);

    QTRY_VERIFY(m_dialog->findChild<QCalendarWidget *>("transferDatePicker"));
    auto *calendar = m_dialog->findChild<QCalendarWidget *>("transferDatePicker");
    QCOMPARE(calendar->minimumDate(), QDate(1990, 1, 1));
    QCOMPARE(calendar->maximumDate(), QDate(2024, 3, 15));
    QCOMPARE(calendar->selectedDate(), QDate(2024, 3, 15));
    // QCalendarWidget moves a date outside its range to the nearest end, so tomorrow turns into
    // today, and the last day of 1989 below turns into the first of 1990.
    calendar->setSelectedDate(QDate(2024, 3, 16));
    QCOMPARE(calendar->selectedDate(), QDate(2024, 3, 15));
    calendar->setSelectedDate(QDate(1989, 12, 31));
    QCOMPARE(calendar->selectedDate(), QDate(1990, 1, 1));
}

void TestTransferInOutDialog::cancellingAPickerKeepsTheDateAndTime_data()
{
    QTest::addColumn<bool>("cancelDate");
    QTest::newRow("date picker cancelled") << true;
    QTest::newRow("time picker cancelled after a date was picked") << false;
}

void TestTransferInOutDialog::cancellingAPickerKeepsTheDateAndTime()
{
    QFETCH(bool, cancelDate);
    openDialog(0);
    // Sets a value other than the opening one, so that falling back to 14:30 on the opening day
    // would be noticed as well.
    pickDateAndTime(QDate(2024, 2, 2), QTime(10, 10));

    QTest::mouseClick(m_dialog->findChild<QPushButton *>("dateTimeRow"), Qt::LeftButton);
    QTRY_VERIFY(m_dialog->findChild<QCalendarWidget *>("transferDatePicker"));
    m_dialog->findChild<QCalendarWidget *>("transferDatePicker")->setSelectedDate(QDate(2023, 5, 5));
    // In the second row the new date is confirmed and only the time is cancelled. The date of
    // 2023-05-05 must then be dropped too, since the two picks take effect together or not at all.
    if (!cancelDate) {
        QTest::mouseClick(buttonWithText(overlayOver(m_dialog), "确定"), Qt::LeftButton);
        QTRY_VERIFY(m_dialog->findChild<QTimeEdit *>("transferTimePicker"));
        // The time picker starts from the time picked earlier.
        QCOMPARE(m_dialog->findChild<QTimeEdit *>("transferTimePicker")->time(), QTime(10, 10));
        m_dialog->findChild<QTimeEdit *>("transferTimePicker")->setTime(QTime(20, 20));
    }
    QTest::mouseClick(buttonWithText(overlayOver(m_dialog), "取消"), Qt::LeftButton);

    QTRY_VERIFY(!overlayOver(m_dialog));
    QCOMPARE(dateTimeText(), QStringLiteral("2024-02-02  10:10"));
    // The stored value is checked besides the label, with its seconds at zero.
    QCOMPARE(m_dialog->fullDateTime(), QDateTime(QDate(2024, 2, 2), QTime(10, 10)));
}

// A refusal inside the envelope shows the server's own message. An HTTP error shows the status
// code, and its body "bad gateway" does not appear.
void TestTransferInOutDialog::failureKeepsTheInputForAnotherTry_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");

    QTest::newRow("refused by the server")
        << FakeReply::envelope(QJsonValue::Null, 500, "账户已停用") << "资金转入/转出失败: 账户已停用";
    QTest::newRow("an HTTP error") << FakeReply::raw(502, "bad gateway", "text/plain") << "资金转入/转出失败: 502";
}

void TestTransferInOutDialog::failureKeepsTheInputForAnotherTry()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    // The queued reply answers the first request. The second falls through to the success reply
    // set in init().
    m_fixture.server->enqueueReply("POST", transferPath, reply);
    openDialog(500);
    chooseType(TransferInOutDialog::transferOut);
    type("20.5");
    setRemark("取现");

    QTest::mouseClick(confirmButton(), Qt::LeftButton);

    QTRY_VERIFY(m_dialog->findChild<QLabel *>("transferFailure"));
    OverlayDialog *alert = overlayOver(m_dialog);
    QVERIFY(alert->findChildren<QLabel *>().first()->text() == QStringLiteral("操作失败"));
    QCOMPARE(alert->findChild<QLabel *>("transferFailure")->text(), message);
    // The alert has to be closed first; after that the form must be usable again with its input
    // untouched.
    QTest::mouseClick(buttonWithText(alert, "确定"), Qt::LeftButton);
    QTRY_VERIFY(!overlayOver(m_dialog));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(amountField()->text(), QStringLiteral("20.5"));
    QVERIFY(amountField()->isEnabled());
    QCOMPARE(confirmButton()->text(), QStringLiteral("确认转出"));

    // Nothing is entered again, so the second request can only carry what the dialog kept.
    QTest::mouseClick(confirmButton(), Qt::LeftButton);

    QTRY_VERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->popResult(), QVariant(true));
    const QList<RecordedRequest> requests = m_fixture.server->requestsTo("POST", transferPath);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.last().jsonBody().toObject().value("fundType").toInt(), 2);
    QCOMPARE(requests.last().jsonBody().toObject().value("fundRemark").toString(), QStringLiteral("取现"));
}

void TestTransferInOutDialog::doubleClickSendsOneRequest()
{
    // The reply is withheld until releaseHeld(), which keeps the first request pending while the
    // second click lands.
    m_fixture.server->setReply("POST", transferPath, FakeReply::envelope(true).heldBack());
    openDialog(0);
    type("100");
    // Made before the clicks, so that it can count the requests they cause.
    const ClientReplies replies;

    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    QTest::mouseClick(confirmButton(), Qt::LeftButton);

    QVERIFY(!confirmButton()->isEnabled());
    QVERIFY(!amountField()->isEnabled());
    QVERIFY(!m_dialog->findChild<QPushButton *>("dateTimeRow")->isEnabled());
    QVERIFY(PostedWork::run());
    // Counted on the client's side while the reply is still held, and again at the server once the
    // dialog has closed, so a second request would show at either end.
    QCOMPARE(replies.madeTo("POST", transferPath), 1);
    QTRY_COMPARE(m_fixture.server->heldCount(), 1);
    m_fixture.server->releaseHeld();
    QTRY_VERIFY(!m_dialog->isVisible());
    QCOMPARE(m_fixture.server->requestsTo("POST", transferPath).size(), 1);
}

void TestTransferInOutDialog::closeButtonGivesNoResult()
{
    openDialog(0);
    QSignalSpy rejected(m_dialog.data(), &QDialog::rejected);
    type("100");

    QTest::mouseClick(m_dialog->findChild<QPushButton *>("closeButton"), Qt::LeftButton);

    QCOMPARE(rejected.count(), 1);
    // An invalid QVariant tells a caller that nothing was saved; a save gives true.
    QVERIFY(!m_dialog->popResult().isValid());
    QVERIFY(m_fixture.server->requestsTo("POST", transferPath).isEmpty());
}

void TestTransferInOutDialog::remarkStopsAtItsLimit()
{
    openDialog(0);

    // The text is cut to its first 200 characters, and the counter gives the length kept, not the
    // 205 offered. This character takes one QChar, so size() counts it once.
    setRemark(QString(205, QChar(u'备')));

    QCOMPARE(m_dialog->findChild<QPlainTextEdit *>("remarkField")->toPlainText().size(), 200);
    QCOMPARE(m_dialog->findChild<QLabel *>("remarkCounter")->text(), QStringLiteral("200/200"));
}

// Text typed, pasted or committed by an input method in the middle of a full remark is refused, the box
// says so, and the remark sent is the user's, to its last character.
void TestTransferInOutDialog::aFullRemarkKeepsItsTextWhereverMoreGoesIn_data()
{
    TextEntry::addWayRows();
}

void TestTransferInOutDialog::aFullRemarkKeepsItsTextWhereverMoreGoesIn()
{
    QFETCH(TextEntry::Way, way);
    openDialog(0);
    // Without a valid amount confirm would send nothing, and the remark could not be checked in
    // the request.
    type("100");
    const QString full = TextEntry::fullRemark();
    setRemark(full);
    auto *remark = m_dialog->findChild<QPlainTextEdit *>("remarkField");
    TextEntry::enterInTheMiddle(remark, way);
    // Compared in full, not by length: letting the new text in and cutting the end would also
    // leave a remark of full length, but without the user's last characters.
    QCOMPARE(remark->toPlainText(), full);
    QVERIFY(m_dialog->findChild<QLabel *>("remarkLimitReached")->isVisible());

    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    QTRY_COMPARE(m_fixture.server->requestsTo("POST", transferPath).size(), 1);
    QCOMPARE(onlyRequestBody().value("fundRemark").toString(), full);
}

// The class is declared in a .cpp, so its generated meta-object code is included here, after the
// class it refers to.
VORNIC_TEST_MAIN(TestTransferInOutDialog)
#include "tst_transfer_in_out_dialog.moc"
