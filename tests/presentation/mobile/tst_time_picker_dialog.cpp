/*
 * Drives the time picker dialog through its widgets as a user would and checks what it hands back:
 * a day as yyyy-MM-dd text with a period, "before" or "after", or nothing after a cancel. Each
 * test opens the dialog through OpenPicker over a fresh window, finds the day button and the
 * segments by object name, clicks them, and waits for the coroutine's result to land in the
 * picker. Lookups and results that depend on the event loop go through the QTRY macros, which keep
 * it running while they retry.
 */
#include "core/utils/clock.h"
#include "presentation/mobile/widgets/time_picker_dialog.h"
#include "shared/widgets/segmented_toggle.h"
#include "support/open_dialogs.h"
#include "support/test_main.h"

#include <QCalendarWidget>
#include <QCoroTask>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {

using Choice = std::optional<TimePickerDialog::Choice>;

// Opens the dialog over `window` and keeps what it gives when it closes.
struct OpenPicker
{
    // The outer optional tells whether the dialog has closed, the inner one whether it gave a
    // choice. After "取消" the outer one holds a value and the inner one is empty.
    std::shared_ptr<std::optional<Choice>> result = std::make_shared<std::optional<Choice>>();

    OpenPicker(QWidget *window, const QString &date, const QString &period)
    {
        // The callback holds its own share of the result instead of `this`, so a test that fails
        // and returns early can destroy the picker while the dialog is still open.
        auto keep = result;
        // `window` is the context of the connection: once it is destroyed, the callback is no
        // longer run.
        QCoro::connect(TimePickerDialog::pick(window, date, period), window,
                       [keep](Choice choice) { *keep = choice; });
    }
    bool closed() const { return result->has_value(); }
    // A dialog still open and a cancelled one both read as nullopt here, so check closed() first.
    Choice choice() const { return result->value_or(std::nullopt); }
};

} // namespace

class TestTimePickerDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
        // A failure here makes QtTest skip the test itself, so no dialog is opened over a window
        // that never showed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void startsFromItsDayAndPeriod_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("shownDay");
        QTest::addColumn<int>("segment");
        // Taken from the same Clock as the calendar's last day, and written in the form the day
        // button shows.
        const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
        QTest::newRow("a day after 3 pm") << "2024-05-10" << "after" << "2024-05-10" << 1;
        QTest::newRow("a day before 3 pm") << "2024-05-10" << "before" << "2024-05-10" << 0;
        // Month, day and year with slashes is not the yyyy-MM-dd form, so the day falls back to
        // today while the period "before" is still kept.
        QTest::newRow("not a day opens on today") << "5/10/2024" << "before" << today << 0;
        QTest::newRow("empty opens on today") << "" << "after" << today << 1;
    }

    // "确定" at once gives back the day shown and the period it was opened with.
    void startsFromItsDayAndPeriod()
    {
        QFETCH(QString, date);
        QFETCH(QString, period);
        QFETCH(QString, shownDay);
        QFETCH(int, segment);
        OpenPicker picker(m_window.get(), date, period);
        QToolButton *day = nullptr;
        // The assignment is run again on each retry, so `day` holds the button once the check
        // passes.
        QTRY_VERIFY((day = OpenDialogs::find<QToolButton>(QStringLiteral("tradeDayBox"))));
        QCOMPARE(day->text(), shownDay);
        QCOMPARE(OpenDialogs::find<SegmentedToggle>(QStringLiteral("tradePeriod"))->selected(), segment);

        OpenDialogs::button(QStringLiteral("确定"))->click();

        QTRY_VERIFY(picker.closed());
        QVERIFY(picker.choice().has_value());
        QCOMPARE(picker.choice()->date, shownDay);
        QCOMPARE(picker.choice()->period, period);
    }

    // The day's calendar opens on a row's day of 1999, and "确定" there and in the dialog keeps it: a look
    // at the day never moves it.
    void aDayOf1999IsKeptWhenConfirmedUnchanged()
    {
        OpenPicker picker(m_window.get(), QStringLiteral("1999-12-16"), QStringLiteral("after"));
        QToolButton *day = nullptr;
        QTRY_VERIFY((day = OpenDialogs::find<QToolButton>(QStringLiteral("tradeDayBox"))));
        day->click();
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = OpenDialogs::find<QCalendarWidget>()));
        QCOMPARE(calendar->selectedDate(), QDate(1999, 12, 16));
        // The dialog below has a "确定" of its own, so this one is looked up by its place beside the
        // calendar.
        OpenDialogs::buttonBeside(calendar, QStringLiteral("确定"))->click();
        // The calendar must be gone before "确定" is looked up by its text alone.
        QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>());
        QCOMPARE(day->text(), QStringLiteral("1999-12-16"));

        OpenDialogs::button(QStringLiteral("确定"))->click();

        QTRY_VERIFY(picker.closed());
        QCOMPARE(picker.choice()->date, QStringLiteral("1999-12-16"));
        QCOMPARE(picker.choice()->period, QStringLiteral("after"));
    }

    // A day picked in the calendar and the other segment are what "确定" gives.
    void givesThePickedDayAndPeriod()
    {
        OpenPicker picker(m_window.get(), QStringLiteral("2024-05-10"), QStringLiteral("before"));
        QToolButton *day = nullptr;
        QTRY_VERIFY((day = OpenDialogs::find<QToolButton>(QStringLiteral("tradeDayBox"))));
        day->click();
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = OpenDialogs::find<QCalendarWidget>()));
        // The chosen 2024-03-03 must lie within this range, as QCalendarWidget does not select a
        // day outside it.
        QCOMPARE(calendar->minimumDate(), QDate(1990, 1, 1));
        QCOMPARE(calendar->maximumDate(), Clock::today());
        QCOMPARE(calendar->selectedDate(), QDate(2024, 5, 10));
        calendar->setSelectedDate(QDate(2024, 3, 3));
        OpenDialogs::buttonBeside(calendar, QStringLiteral("确定"))->click();
        QTRY_COMPARE(day->text(), QStringLiteral("2024-03-03"));
        QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>());

        // Segment 1 stands for "after"; the dialog was opened on segment 0.
        OpenDialogs::find<SegmentedToggle>(QStringLiteral("tradePeriod"))->segment(1)->click();
        OpenDialogs::button(QStringLiteral("确定"))->click();

        QTRY_VERIFY(picker.closed());
        QCOMPARE(picker.choice()->date, QStringLiteral("2024-03-03"));
        QCOMPARE(picker.choice()->period, QStringLiteral("after"));
    }

    // "取消" gives nothing, whatever was changed; so does a cancelled calendar for the day.
    void cancelGivesNothing()
    {
        OpenPicker picker(m_window.get(), QStringLiteral("2024-05-10"), QStringLiteral("before"));
        QToolButton *day = nullptr;
        QTRY_VERIFY((day = OpenDialogs::find<QToolButton>(QStringLiteral("tradeDayBox"))));
        day->click();
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = OpenDialogs::find<QCalendarWidget>()));
        // The calendar now differs from the day button, so its cancel has a change to throw away.
        calendar->setSelectedDate(QDate(2024, 3, 3));
        OpenDialogs::buttonBeside(calendar, QStringLiteral("取消"))->click();
        QTRY_VERIFY(!OpenDialogs::find<QCalendarWidget>());
        QCOMPARE(day->text(), QStringLiteral("2024-05-10"));
        OpenDialogs::find<SegmentedToggle>(QStringLiteral("tradePeriod"))->segment(1)->click();

        OpenDialogs::button(QStringLiteral("取消"))->click();

        QTRY_VERIFY(picker.closed());
        QVERIFY(!picker.choice().has_value());
    }

private:
    std::unique_ptr<QWidget> m_window;
};

VORNIC_TEST_MAIN(TestTimePickerDialog)
#include "tst_time_picker_dialog.moc"
