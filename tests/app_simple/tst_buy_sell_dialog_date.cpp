/*
 * Drives the trade date of the buy and sell dialog as a user would and compares the minute shown
 * in the field with the instant posted to a fake journal server. Each test opens a dialog with the
 * same preset stock through the shared rig; openPicker brings up the drop-down, and submittedDate
 * fills in the remaining fields and sends the trade. The rig fixes the clock before each test, so
 * a test that needs another hour or zone moves it itself. A date left alone is sent to the second,
 * while one confirmed in the picker is sent to the whole minute.
 */
#include "tst_buy_sell_dialog_rig.h"

#include "app_simple/widgets/trade_date_picker.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QToolButton>

// The trade date: the field, its drop-down picker and the instant the trade is sent with.
class TestBuySellDialogDate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void untouchedDateKeepsItsSeconds();
    void pickerOpensUnderTheField();
    void confirmWithoutChangesDropsTheSeconds();
    void hourThenDayOfThePreviousMonth();
    void laterHourOfTodayIsAccepted();
    void clickOutsideTheCardOnlyCloses();
    void theDateIsBeijingsWhateverTheComputersZone_data();
    void theDateIsBeijingsWhateverTheComputersZone();

private:
    // Clicks the date field and looks the picker up among the dialog's children. The result is
    // null when none opened, so callers check it before use.
    TradeDatePicker *openPicker(BuySellDialog *dialog);
    // Saves the trade as an impulse buy and answers the instant it was sent with.
    qint64 submittedDate(BuySellDialog *dialog);

    // One rig serves the whole class: its server starts once, while routes, storage, clock and
    // window are renewed around each test.
    BuySellRig m_rig;
};

namespace {

BuySellDialogInputs dateInputs()
{
    BuySellDialogInputs inputs = BuySellRig::buyInputs();
    inputs.stockCode = QStringLiteral("600519");
    inputs.stockName = QStringLiteral("贵州茅台");
    return inputs;
}

// Reads the day and time in the process's local zone, as BuySellRig::openedAt() does, with seconds
// at zero.
qint64 msecs(const QDate &day, const QTime &time)
{
    return QDateTime(day, time).toMSecsSinceEpoch();
}

// Clicks the cell of `day` in the month the calendar shows.
void clickDay(QCalendarWidget *calendar, int day)
{
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    // A failed check here returns from clickDay only; the test is marked failed, but its caller
    // goes on to the next line.
    QVERIFY(view);
    const QAbstractItemModel *model = view->model();
    // Row 0 of Qt's calendar model holds the weekday names, so the weeks start at row 1. Scanning
    // downwards meets the month's own small numbers before those of the next month, which fill the
    // last rows.
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // Days of the month before come first only in the first row, and are never this small.
            if (index.data().toInt() == day && (row > 1 || day < 20)) {
                // Item views take mouse events on their viewport, and visualRect answers in the
                // viewport's coordinates.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
                return;
            }
        }
    }
    QFAIL("no such day on the calendar");
}

} // namespace

void TestBuySellDialogDate::initTestCase()
{
    QVERIFY(m_rig.start());
}

void TestBuySellDialogDate::init()
{
    m_rig.reset();
}

void TestBuySellDialogDate::cleanup()
{
    m_rig.finish();
}

TradeDatePicker *TestBuySellDialogDate::openPicker(BuySellDialog *dialog)
{
    BuySellRig::click(dialog, "tradeDateField");
    return dialog->findChild<TradeDatePicker *>();
}

// The spy is set before the button is pressed, so a quick finish is not missed. The fee is left to
// settle first, which keeps a pending estimate from holding the submission up.
qint64 TestBuySellDialogDate::submittedDate(BuySellDialog *dialog)
{
    QSignalSpy finished(dialog, &QDialog::finished);
    BuySellRig::type(dialog, "priceEdit", "10");
    BuySellRig::type(dialog, "quantityEdit", "100");
    BuySellRig::waitFeeSettled(dialog);
    BuySellRig::click(dialog, "impulseButton");
    // QVERIFY cannot be used in a function that returns a value, so a timeout is answered with -1,
    // which matches none of the expected dates.
    if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, TestWait::limitMs))
        return -1;
    return m_rig.submissions().last().jsonBody()["tradeDate"].toInteger();
}

void TestBuySellDialogDate::untouchedDateKeepsItsSeconds()
{
    BuySellDialog *dialog = m_rig.open(dateInputs());
    QCOMPARE(BuySellRig::text(dialog, "tradeDateText"), QStringLiteral("2024-03-05 14:03"));
    // The field shows 14:03, yet the instant sent still carries the 37 seconds of the opening.
    QCOMPARE(submittedDate(dialog), BuySellRig::openedAt().toMSecsSinceEpoch());
}

void TestBuySellDialogDate::pickerOpensUnderTheField()
{
    BuySellDialog *dialog = m_rig.open(dateInputs());
    // Opened later in the day, the picker still starts from the trade date.
    Clock::setFixed(BuySellRig::openedAt().addSecs(3600));
    TradeDatePicker *picker = openPicker(dialog);
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->calendar()->minimumDate(), QDate(1990, 1, 1));
    QCOMPARE(picker->calendar()->maximumDate(), QDate(2024, 3, 5));
    QCOMPARE(picker->calendar()->selectedDate(), QDate(2024, 3, 5));
    // The clock now reads 15:03:37, so 14 can only come from the trade date.
    QCOMPARE(picker->hourList()->currentText(), QStringLiteral("14"));
    QCOMPARE(picker->minuteList()->currentText(), QStringLiteral("03"));
    QCOMPARE(picker->hourList()->count(), 24);
    QCOMPARE(picker->minuteList()->count(), 60);

    const QWidget *field = BuySellRig::find(dialog, "tradeDateField");
    const QRect box(field->mapTo(dialog, QPoint(0, 0)), field->size());
    QCOMPARE(picker->card()->width(), 340);
    QCOMPARE(picker->card()->x(), box.left());
    // QRect::bottom() is the last row inside the box: with a top of 100 and a height of 36 it is
    // 135, so + 1 gives 136, the first row below, and the gap of 4 puts the card at 140.
    QCOMPARE(picker->card()->y(), box.bottom() + 1 + 4);
}

void TestBuySellDialogDate::confirmWithoutChangesDropsTheSeconds()
{
    BuySellDialog *dialog = m_rig.open(dateInputs());
    Clock::setFixed(BuySellRig::openedAt().addSecs(5 * 3600));
    TradeDatePicker *picker = openPicker(dialog);
    QVERIFY(picker);
    BuySellRig::click(picker, "datePickerConfirm");
    QTRY_VERIFY(!dialog->findChild<TradeDatePicker *>());
    QCOMPARE(BuySellRig::text(dialog, "tradeDateText"), QStringLiteral("2024-03-05 14:03"));
    // The clock stood at 19:03:37 when the picker opened, but 14:03:00 is sent: confirming keeps
    // the trade's own minute and drops its 37 seconds.
    QCOMPARE(submittedDate(dialog), msecs(QDate(2024, 3, 5), QTime(14, 3)));
}

void TestBuySellDialogDate::hourThenDayOfThePreviousMonth()
{
    BuySellDialog *dialog = m_rig.open(dateInputs());
    TradeDatePicker *picker = openPicker(dialog);
    QVERIFY(picker);
    // The lists start at zero, so index 9 is the hour 09. The field follows at once, without a
    // confirmation, and the picker stays open.
    picker->hourList()->setCurrentIndex(9);
    QCOMPARE(BuySellRig::text(dialog, "tradeDateText"), QStringLiteral("2024-03-05 09:03"));
    QVERIFY(picker->isVisible());

    BuySellRig::click(picker->calendar(), "qt_calendar_prevmonth");
    QCOMPARE(picker->calendar()->monthShown(), 2);
    // February 2024 begins on a Thursday, so the 3rd shares the first week with the last days of
    // January and is matched there because it is below 20. Choosing a day also closes the picker,
    // with the hour and minute kept.
    clickDay(picker->calendar(), 3);
    QTRY_VERIFY(!dialog->findChild<TradeDatePicker *>());
    QCOMPARE(BuySellRig::text(dialog, "tradeDateText"), QStringLiteral("2024-02-03 09:03"));
    QCOMPARE(submittedDate(dialog), msecs(QDate(2024, 2, 3), QTime(9, 3)));
}

// The clock stands at 14:03 while 20:45 is chosen: the picker's upper limit concerns the day, not
// the time within it.
void TestBuySellDialogDate::laterHourOfTodayIsAccepted()
{
    BuySellDialog *dialog = m_rig.open(dateInputs());
    TradeDatePicker *picker = openPicker(dialog);
    QVERIFY(picker);
    picker->hourList()->setCurrentIndex(20);
    picker->minuteList()->setCurrentIndex(45);
    BuySellRig::click(picker, "datePickerConfirm");
    QTRY_VERIFY(!dialog->findChild<TradeDatePicker *>());
    QCOMPARE(BuySellRig::text(dialog, "tradeDateText"), QStringLiteral("2024-03-05 20:45"));
    QCOMPARE(submittedDate(dialog), msecs(QDate(2024, 3, 5), QTime(20, 45)));
}

void TestBuySellDialogDate::clickOutsideTheCardOnlyCloses()
{
    BuySellDialog *dialog = m_rig.open(dateInputs());
    TradeDatePicker *picker = openPicker(dialog);
    QVERIFY(picker);
    picker->minuteList()->setCurrentIndex(30);

    // A click on the date box itself, under the picker's layer.
    QWidget *field = BuySellRig::find(dialog, "tradeDateField");
    // The click is sent to the picker, at the place the field has in the dialog's coordinates.
    QTest::mouseClick(picker, Qt::LeftButton, {}, field->mapTo(dialog, field->rect().center()));
    QTRY_VERIFY(!dialog->findChild<TradeDatePicker *>());
    // Minute 30 was written to the field when it was chosen, so closing without a confirmation
    // does not take it back.
    QCOMPARE(BuySellRig::text(dialog, "tradeDateText"), QStringLiteral("2024-03-05 14:30"));
    QVERIFY(dialog->isVisible());

    // A click beside the card elsewhere closes a newly opened picker the same way.
    picker = openPicker(dialog);
    QVERIFY(picker);
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, dialog->height() - 5));
    QTRY_VERIFY(!dialog->findChild<TradeDatePicker *>());
    QCOMPARE(BuySellRig::text(dialog, "tradeDateText"), QStringLiteral("2024-03-05 14:30"));
    QVERIFY(dialog->isVisible());
}

void TestBuySellDialogDate::theDateIsBeijingsWhateverTheComputersZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const auto &[name, zone] : ZoneScope::farZones())
        QTest::newRow(name) << zone;
}

// Given a computer in another zone and the dialog opened at 00:30 in Beijing (the day before in UTC), the
// field shows Beijing's day and time, the picker offers days up to Beijing's today, and a picked hour is
// sent as that hour in Beijing.
void TestBuySellDialogDate::theDateIsBeijingsWhateverTheComputersZone()
{
    QFETCH(QByteArray, zone);
    // Created before the clock is set, because toLocalTime() below has to convert into this zone
    // already.
    const ZoneScope computer(zone);
    // As the computer's clock reads it: in its own zone.
    Clock::setFixed(ZoneScope::beijing(QDate(2024, 3, 5), QTime(0, 30, 20)).toLocalTime());
    BuySellDialog *dialog = m_rig.open(dateInputs());
    // 00:30:20 in Beijing is 16:30:20 on 4 March in UTC, so a field that followed a computer set
    // to UTC would show the wrong day.
    QCOMPARE(BuySellRig::text(dialog, "tradeDateText"), QStringLiteral("2024-03-05 00:30"));
    TradeDatePicker *picker = openPicker(dialog);
    QVERIFY(picker);
    QCOMPARE(picker->calendar()->selectedDate(), QDate(2024, 3, 5));
    QCOMPARE(picker->calendar()->maximumDate(), QDate(2024, 3, 5));

    picker->hourList()->setCurrentIndex(9);
    BuySellRig::click(picker, "datePickerConfirm");

    QTRY_VERIFY(!dialog->findChild<TradeDatePicker *>());
    QCOMPARE(BuySellRig::text(dialog, "tradeDateText"), QStringLiteral("2024-03-05 09:30"));
    // The expected instant is built in Beijing's zone, since msecs() would read 09:30 in the
    // computer's. The 20 seconds of the opening are gone here too.
    QCOMPARE(submittedDate(dialog), ZoneScope::beijing(QDate(2024, 3, 5), QTime(9, 30)).toMSecsSinceEpoch());
}

VORNIC_TEST_MAIN(TestBuySellDialogDate)
#include "tst_buy_sell_dialog_date.moc"
