/*
 * Drives a profit calendar panel with mouse clicks, scheduler ticks and a fixed clock, and
 * compares what it shows with rows served by a fake journal server. init() builds a rig with known
 * rows and open() brings the panel to rest, after which a test clicks and reads the grids and
 * summary. Requests are named year-month-kind, as in 2026-3-day, with month 0 for the months of a
 * year; the same names pick the answers to replace or hold back. Holding and releasing answers
 * fixes the order in which overlapping loads end. The clock and the scheduler are shared by the
 * process, so tests that change them must mind the order of their steps.
 */
#include "analysis_rig.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/calendar/profit_day_grid.h"
#include "features/dashboard/presentation/calendar/profit_month_grid.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/segmented_toggle.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QUrlQuery>

namespace {

using View = ProfitCalendarPanel::View;
using CalendarUnit = ProfitCalendarPanel::Unit;

// Returns a copy, so the cell outlives the list it was found in. Nothing means the day is not
// drawn at all, as on weekends; a weekday without a profit row does have a cell, but one whose
// value is empty.
std::optional<ProfitDayGrid::Cell> dayCell(ProfitCalendarPanel *panel, int day)
{
    for (const auto &cell : panel->dayGrid()->cells()) {
        if (cell.day == day)
            return cell;
    }
    return std::nullopt;
}

// A QHash has no fixed order, so the keys are sorted before they are compared with a written list.
QList<qint64> keysOf(const QHash<qint64, ProfitCalendarRow> &rows)
{
    QList<qint64> keys = rows.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

// The profit calendar panel against a fake journal server on a fixed clock (Wednesday 18 March 2026,
// 10:00): its two loads, the day and month grids, the summary, paging, the refresh tick by market hours,
// overlapping and failed loads.
class ProfitCalendarPanelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AnalysisRig> m_rig;
    // Valid between init() and cleanup() only, since the rig is made anew for each test.
    AnalysisRig &rig() { return *m_rig; }
    ProfitCalendarPanel *panel() { return m_rig->panel; }

    // Waits for both requests and then for the end of loading, so a test starts from a settled
    // panel. The figures 3.0 and 0.5 are today's amount and rate, shown as +¥3.000 and +0.50%. A
    // test that holds back one of the first answers can't use this, as the wait would not end.
    void open(bool isFund = false)
    {
        rig().openPanel(3.0, 0.5, isFund);
        QTRY_COMPARE(rig().calendarRequests().size(), 2);
        QTRY_VERIFY(!panel()->isLoading());
    }

    // Clicking the segment already selected is meaningful as well: it loads the shown period
    // again.
    void tap(SegmentedToggle *toggle, int index) { QTest::mouseClick(toggle->segment(index), Qt::LeftButton); }

    // Raises the scheduler's counter by hand, so a test gets its tick at once instead of waiting
    // for the period.
    void tick()
    {
        auto &value = RefreshScheduler::instance().tick();
        value.set(value.value() + 1);
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<AnalysisRig>();
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
        // Amounts are shown divided by 1,000. March adds up to 1000 + 0 - 2000 + 500 = -500, shown
        // as -0.500, the same as its month row below. The zero on the 3rd is a row with no gain,
        // unlike the 5th, which has no row.
        rig().addDay(20260302, 1000, 0.1);
        rig().addDay(20260303, 0, 0);
        rig().addDay(20260304, -2000, -0.2);
        rig().addDay(20260318, 500, 0.05);
        // Belongs to February: it must stay out of March's rows and be the single row after paging
        // back.
        rig().addDay(20260227, 300, 0.3);
        rig().addMonth(202602, 300, 0.3);
        rig().addMonth(202603, -500, -0.05);
        // The same month a year earlier, with figures far from those of March 2026, so that
        // picking a row by month number alone shows up.
        rig().addMonth(202503, 999, 9.99);
    }

    void cleanup()
    {
        m_rig->stop();
        m_rig.reset();
    }

    // The shown month and the months of today's year are asked at the same time.
    void theMonthAndTheYearLoadTogether()
    {
        // Both answers wait until the panel has been looked at while they are asked.
        rig().heldOnce = {"2026-3-day", "2026-0-month"};
        // Opens the panel directly, because open() waits for the load to end and both answers are
        // held here.
        rig().openPanel(3.0, 0.5);

        // Two held requests prove that neither waited for the other's answer; loads made one after
        // the other would stop at one.
        QTRY_COMPARE(rig().server().heldCount(), 2);
        QVERIFY(panel()->isLoading());
        // The two may arrive in either order, so they are sorted before the comparison.
        QStringList asked = rig().calendarRequests();
        asked.sort();
        QCOMPARE(asked, (QStringList{"2026-0-month", "2026-3-day"}));
        rig().server().releaseHeld();
        QTRY_VERIFY(!panel()->isLoading());

        QCOMPARE(panel()->periodTitle()->text(), QStringLiteral("2026年3月"));
        QCOMPARE(keysOf(panel()->rows()), (QList<qint64>{20260302, 20260303, 20260304, 20260318}));
        // Today's row counts in this month's total; the rate is this month's row of the year.
        QCOMPARE(panel()->monthTotal(), -0.5);
        QCOMPARE(panel()->monthRate(), -0.05);
        QCOMPARE(panel()->todayLabel()->text(), QStringLiteral("今日收益"));
        QCOMPARE(panel()->todayFigure()->text(), QStringLiteral("+¥3.000"));
        QCOMPARE(panel()->todayFigure()->palette().color(QPalette::WindowText), AppTheme::rise());
        QCOMPARE(panel()->monthFigure()->text(), QStringLiteral("¥-0.500"));
        QCOMPARE(panel()->monthFigure()->palette().color(QPalette::WindowText), AppTheme::fall());

        // Zero keeps the plus sign but takes the neutral colour, neither rise nor fall.
        panel()->setTodayFigures(0, 0);
        QCOMPARE(panel()->todayFigure()->text(), QStringLiteral("+¥0.000"));
        QCOMPARE(panel()->todayFigure()->palette().color(QPalette::WindowText), AppTheme::secondaryText());
    }

    void theDayGrid()
    {
        open();
        const auto cells = panel()->dayGrid()->cells();
        // 1 March 2026 is a Sunday: Monday the 2nd opens the grid; the weekends are left out.
        QCOMPARE(cells.size(), 22);
        // March 2026 has 22 weekdays: four full weeks from the 2nd to the 27th make 20, and the
        // 30th and 31st open a fifth row. That is why the height is divided by 5 below.
        QCOMPARE(cells.first().day, 2);
        QCOMPARE(cells.first().rect.topLeft(), QPointF(0, 0));
        QVERIFY(!dayCell(panel(), 7) && !dayCell(panel(), 8));
        const double rowHeight = panel()->dayGrid()->height() / 5.0;
        // The 18th lies in the week of the 16th, the third row, so its top is two row heights
        // down.
        QCOMPARE(dayCell(panel(), 18)->rect.top(), 2 * rowHeight);
        QVERIFY(dayCell(panel(), 18)->isToday);
        QVERIFY(!dayCell(panel(), 17)->isToday);

        QCOMPARE(dayCell(panel(), 2)->value, std::optional<QString>("+1.000"));
        QCOMPARE(dayCell(panel(), 2)->valueColor, AppTheme::rise());
        QCOMPARE(dayCell(panel(), 2)->background, std::optional(AppTheme::riseBackground()));
        QCOMPARE(dayCell(panel(), 3)->value, std::optional<QString>("+0.000"));
        QCOMPARE(dayCell(panel(), 3)->valueColor, AppTheme::secondaryText());
        QCOMPARE(dayCell(panel(), 3)->background, std::optional<QColor>());
        QCOMPARE(dayCell(panel(), 4)->value, std::optional<QString>("-2.000"));
        QCOMPARE(dayCell(panel(), 4)->background, std::optional(AppTheme::fallBackground()));
        // No row for the 5th: the cell is there but without a value, whereas the 3rd shows +0.000
        // for its served zero.
        QCOMPARE(dayCell(panel(), 5)->value, std::optional<QString>());

        // Percent only redraws.
        rig().server().clearRequests();
        tap(panel()->unitToggle(), 1);
        QCOMPARE(panel()->unit(), CalendarUnit::Percent);
        QCOMPARE(dayCell(panel(), 2)->value, std::optional<QString>("+0.10%"));
        QCOMPARE(dayCell(panel(), 3)->value, std::optional<QString>("+0.00%"));
        QCOMPARE(dayCell(panel(), 4)->value, std::optional<QString>("-0.20%"));
        QCOMPARE(dayCell(panel(), 4)->valueColor, AppTheme::fall());
        QCOMPARE(panel()->todayFigure()->text(), QStringLiteral("+0.50%"));
        QCOMPARE(panel()->monthFigure()->text(), QStringLiteral("-0.05%"));
        // A load shows in isLoading() as soon as it starts, so this needs no wait.
        QVERIFY(!panel()->isLoading());
        QVERIFY(rig().calendarRequests().isEmpty());
    }

    void theMonthGridAndItsYears()
    {
        open();
        rig().server().clearRequests();

        tap(panel()->viewToggle(), 1);
        QTRY_VERIFY(!panel()->isLoading());
        // The year was loaded on opening, yet entering the month view asks for it again, and for
        // nothing else.
        QCOMPARE(rig().calendarRequests(), QStringList{"2026-0-month"});
        QCOMPARE(panel()->view(), View::Month);
        QCOMPARE(panel()->periodTitle()->text(), QStringLiteral("2026年"));
        auto cells = panel()->monthGrid()->cells();
        QCOMPARE(cells.size(), 12);
        QCOMPARE(cells.at(2).label, QStringLiteral("3月"));
        QVERIFY(cells.at(2).isCurrent);
        QVERIFY(!cells.at(1).isCurrent);
        QCOMPARE(cells.at(1).value, std::optional<QString>("+0.300"));
        QCOMPARE(cells.at(2).value, std::optional<QString>("-0.500"));
        // January has no row, so its cell stays without a value and on the subtle background.
        QCOMPARE(cells.at(0).value, std::optional<QString>());
        QCOMPARE(cells.at(0).background, AppTheme::subtleBackground());

        // The selected segment loads again.
        tap(panel()->viewToggle(), 1);
        QTRY_COMPARE(rig().calendarRequests().size(), 2);
        QTRY_VERIFY(!panel()->isLoading());

        QTest::mouseClick(panel()->previousButton(), Qt::LeftButton);
        QTRY_VERIFY(!panel()->isLoading());
        QCOMPARE(rig().calendarRequests().last(), QStringLiteral("2025-0-month"));
        QCOMPARE(panel()->periodTitle()->text(), QStringLiteral("2025年"));
        cells = panel()->monthGrid()->cells();
        // The value 999 comes from March 2025. Its cell has the same position as the current
        // month's, but the year differs, so it is not marked current.
        QCOMPARE(cells.at(2).value, std::optional<QString>("+0.999"));
        QVERIFY(!cells.at(2).isCurrent);

        // Back to the days: the month last shown, in the year last shown.
        tap(panel()->viewToggle(), 0);
        QTRY_VERIFY(!panel()->isLoading());
        QCOMPARE(panel()->periodTitle()->text(), QStringLiteral("2025年3月"));
        QVERIFY(rig().calendarRequests().contains(QStringLiteral("2025-3-day")));
    }

    void dayPagingWrapsTheYear()
    {
        open();
        const QStringList titles{"2026年2月", "2026年1月", "2025年12月"};
        // The clicks do not wait for answers: the title must change at once while the loads
        // overlap. The third step goes from January 2026 to December 2025, so the year changes
        // with the month.
        for (const QString &title : titles) {
            QTest::mouseClick(panel()->previousButton(), Qt::LeftButton);
            QCOMPARE(panel()->periodTitle()->text(), title);
        }
        QTRY_VERIFY(!panel()->isLoading());
        QVERIFY(rig().calendarRequests().contains(QStringLiteral("2025-12-day")));
        // The way forward crosses the same border: December 2025 is followed by January 2026.
        QTest::mouseClick(panel()->nextButton(), Qt::LeftButton);
        QCOMPARE(panel()->periodTitle()->text(), QStringLiteral("2026年1月"));
        QTRY_VERIFY(!panel()->isLoading());
    }

    // "本月收益" always speaks of today's month: its amount and rate stay when another month or year is
    // shown, also in the month view.
    void thisMonthStaysThisMonth()
    {
        open();
        tap(panel()->unitToggle(), 1);

        QTest::mouseClick(panel()->previousButton(), Qt::LeftButton);
        QTRY_VERIFY(!panel()->isLoading());
        // The rows follow the month on screen, while the total and rate below do not: the rows are
        // February's and the figures still March's.
        QCOMPARE(keysOf(panel()->rows()), QList<qint64>{20260227});
        QCOMPARE(panel()->monthTotal(), -0.5);
        QCOMPARE(panel()->monthRate(), -0.05);

        // The month view opens on February's year; the summary keeps March.
        tap(panel()->viewToggle(), 1);
        QTRY_VERIFY(!panel()->isLoading());
        QCOMPARE(panel()->monthFigure()->text(), QStringLiteral("-0.05%"));
        // Now 2025 is loaded, which has a March of its own with rate 9.99. Taking the rate from
        // the shown year would give +9.99% here.
        QTest::mouseClick(panel()->previousButton(), Qt::LeftButton);
        QTRY_VERIFY(!panel()->isLoading());
        QCOMPARE(panel()->periodTitle()->text(), QStringLiteral("2025年"));
        QCOMPARE(panel()->monthFigure()->text(), QStringLiteral("-0.05%"));
        tap(panel()->unitToggle(), 0);
        QCOMPARE(panel()->monthFigure()->text(), QStringLiteral("¥-0.500"));
    }

    // The spinner stands in the calendar's place while it loads. A month that could not be read is never
    // drawn as a month without profits: its place says why, and "重试" reads it again.
    void aFailedLoadSaysSoAndRetries()
    {
        open();
        // Fails February's days alone; the months of the year are still answered, so the summary
        // has its figures.
        rig().replies.insert("2026-2-day", FakeReply::json(QJsonObject{}, 500));
        const auto *body = panel()->findChild<LoadStateView *>();
        QCOMPARE(body->state(), LoadStateView::State::Content);

        // The states right after the click are read without a wait, since the spinner must replace
        // the grid before an answer comes.
        QTest::mouseClick(panel()->previousButton(), Qt::LeftButton);
        QVERIFY(panel()->isLoading());
        QCOMPARE(body->state(), LoadStateView::State::Loading);
        QVERIFY(!panel()->dayGrid()->isVisible());
        QTRY_VERIFY(!panel()->isLoading());

        QCOMPARE(body->state(), LoadStateView::State::Error);
        QVERIFY(body->errorMessage().startsWith(QStringLiteral("加载失败: ")));
        QVERIFY(!panel()->dayGrid()->isVisible());
        // The title has moved to the month that failed, so the error is shown under the right name
        // and a retry reads that month.
        QCOMPARE(panel()->periodTitle()->text(), QStringLiteral("2026年2月"));
        QCOMPARE(panel()->monthTotal(), -0.5);
        QCOMPARE(panel()->monthRate(), -0.05);

        // Without the override the server answers from the rows of init() again, so the retry can
        // find the 27th.
        rig().replies.remove("2026-2-day");
        auto *retry = body->findChild<QPushButton *>(QStringLiteral("retryButton"));
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(body->state(), LoadStateView::State::Content);
        QCOMPARE(keysOf(panel()->rows()), (QList<qint64>{20260227}));
        QVERIFY(panel()->dayGrid()->isVisible());
    }

    // A refresh of the month shown that fails keeps it as it was.
    void aFailedRefreshKeepsWhatIsShown()
    {
        open();
        // Kept before the refresh, to compare the rows afterwards as a whole and not just by their
        // keys.
        const auto rows = panel()->rows();
        rig().replies.insert("2026-3-day", FakeReply::json(QJsonObject{}, 500));
        const auto *body = panel()->findChild<LoadStateView *>();

        // The day segment is already selected, so this reloads March itself. Unlike a failed step
        // to another month, there are rows of the same month to keep on screen.
        tap(panel()->viewToggle(), 0);
        QVERIFY(panel()->isLoading());
        QTRY_VERIFY(!panel()->isLoading());

        QCOMPARE(body->state(), LoadStateView::State::Content);
        QVERIFY(panel()->dayGrid()->isVisible());
        QCOMPARE(panel()->rows(), rows);
        QCOMPARE(panel()->monthTotal(), -0.5);
    }

    // An unreadable row is left out and a missing rate reads 0; the rest of the month shows.
    void unreadableRowsAreLeftOutAlone()
    {
        // Must be set before open(), which makes the first load. The 3rd has no rate and counts;
        // the 4th has its profit as text and is dropped.
        rig().replies.insert("2026-3-day",
                             FakeReply::envelope(QJsonArray{
                                 AnalysisRig::row(20260302, 1000, 0.1),
                                 QJsonObject{{"dateKey", 20260303}, {"profit", 250}},
                                 QJsonObject{{"dateKey", 20260304}, {"profit", "-2000"}, {"profitRate", 1}}}));
        open();

        QCOMPARE(keysOf(panel()->rows()), (QList<qint64>{20260302, 20260303}));
        // 1000 + 250 = 1250, shown as 1.25. Had the text on the 4th been read as a number, the
        // total would be -0.75.
        QCOMPARE(panel()->monthTotal(), 1.25);
        tap(panel()->unitToggle(), 1);
        QCOMPARE(dayCell(panel(), 3)->value, std::optional<QString>("+0.00%"));
        QCOMPARE(dayCell(panel(), 4)->value, std::optional<QString>());
    }

    // An older load that answers late, or early, never replaces the newest one.
    void theNewestLoadWins()
    {
        open();
        rig().heldOnce = {"2026-2-day"};

        // Back and forward without a pause: February's answer is held while March's, asked later,
        // arrives and ends the loading.
        QTest::mouseClick(panel()->previousButton(), Qt::LeftButton);
        QTest::mouseClick(panel()->nextButton(), Qt::LeftButton);
        QTRY_VERIFY(!panel()->isLoading());
        QCOMPARE(panel()->periodTitle()->text(), QStringLiteral("2026年3月"));
        QCOMPARE(keysOf(panel()->rows()), (QList<qint64>{20260302, 20260303, 20260304, 20260318}));

        // A third load that answers after February's: February comes in between and is dropped.
        QTRY_COMPARE(rig().server().heldCount(), 1);
        // Set after February is held, so that the next March request queues up behind it and
        // February is the first to be released.
        rig().heldOnce = {"2026-3-day"};
        tap(panel()->viewToggle(), 0);
        QVERIFY(panel()->isLoading());
        QTRY_COMPARE(rig().server().heldCount(), 2);
        {
            bool februaryTaken = false;
            // Watches from before the release until February's reply has been dealt with. Without
            // that wait, isLoading() below could be true just because the answer had not arrived
            // yet.
            const DeferredReplyReleases taken([&februaryTaken](const QUrl &url) {
                februaryTaken = februaryTaken || QUrlQuery(url).queryItemValue("month") == QStringLiteral("2");
            });
            rig().server().releaseFirstHeld();
            QTRY_VERIFY(februaryTaken);
        }
        // February's answer has been taken, but the load still waited for is March's, so the panel
        // must go on loading.
        QVERIFY(panel()->isLoading());
        rig().server().releaseHeld();
        QTRY_VERIFY(!panel()->isLoading());
        QCOMPARE(keysOf(panel()->rows()), (QList<qint64>{20260302, 20260303, 20260304, 20260318}));

        // The other way round: February answers first but a newer load of March is under way; March's
        // answer waits until February's was taken.
        rig().heldOnce = {"2026-3-day"};
        // Empty until February's reply is seen, then fixed at the first sighting, so later replies
        // can't overwrite it.
        std::optional<bool> loadingOnFebruary;
        const DeferredReplyReleases releases([&](const QUrl &url) {
            if (QUrlQuery(url).queryItemValue("month") == QStringLiteral("2") && !loadingOnFebruary)
                loadingOnFebruary = panel()->isLoading();
        });
        QTest::mouseClick(panel()->previousButton(), Qt::LeftButton);
        QTest::mouseClick(panel()->nextButton(), Qt::LeftButton);
        // March is released only after this, which makes February the first to answer although it
        // was asked first as well; the held March keeps the newer load open.
        QTRY_VERIFY(loadingOnFebruary.has_value());
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().server().releaseHeld();
        QTRY_VERIFY(!panel()->isLoading());
        // February's answer, taken before March's, left the panel waiting.
        QCOMPARE(loadingOnFebruary, std::optional(true));
        QCOMPARE(keysOf(panel()->rows()), (QList<qint64>{20260302, 20260303, 20260304, 20260318}));
    }

    // The tick reloads only while the account's market trades, by the type the account list gives.
    void theTickFollowsMarketHours()
    {
        // The account type comes from this list, so it has to be loaded before the first tick is
        // judged.
        rig().accountBloc().add(AccountGetListEvent{1, std::nullopt});
        QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(rig().accountBloc().state()));
        open();

        struct Case
        {
            QDateTime at;
            bool reloads;
        };
        const QDate wednesday(2026, 3, 18);
        // The ends of trading are exclusive: 11:29 reloads and 11:30 does not, 14:59 does and
        // 15:00 does not. The last case is a Saturday at an hour that reloads on Wednesday.
        const QList<Case> cases{{QDateTime(wednesday, QTime(10, 0)), true},
                                {QDateTime(wednesday, QTime(11, 29)), true},
                                {QDateTime(wednesday, QTime(11, 30)), false},
                                {QDateTime(wednesday, QTime(14, 59)), true},
                                {QDateTime(wednesday, QTime(15, 0)), false},
                                {QDateTime(QDate(2026, 3, 21), QTime(10, 0)), false}};
        for (const Case &when : cases) {
            // The clock is set before the tick, because the tick decides by the time it finds.
            Clock::setFixed(when.at);
            rig().server().clearRequests();
            const ClientReplies replies;
            tick();
            if (when.reloads) {
                QVERIFY(panel()->isLoading());
                QTRY_COMPARE(rig().calendarRequests().size(), 2);
                QTRY_VERIFY(!panel()->isLoading());
            } else {
                QVERIFY2(!panel()->isLoading(), qPrintable(when.at.toString()));
                // Runs work that is already queued, so that a request put off to the event loop
                // would be made by now. The count is taken on the client's side and does not
                // depend on the server having seen it.
                QVERIFY(PostedWork::run());
                QCOMPARE(replies.madeTo("GET", AnalysisRig::calendarPath()), 0);
            }
        }

        // A tick during a load is skipped.
        Clock::setFixed(QDateTime(wednesday, QTime(10, 0)));
        // Holding one answer keeps the first tick's load open while the second tick comes.
        rig().heldOnce = {"2026-3-day"};
        rig().server().clearRequests();
        tick();
        tick();
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().server().releaseHeld();
        QTRY_VERIFY(!panel()->isLoading());
        // One load makes two requests; a second load would have made it four.
        QCOMPARE(rig().calendarRequests().size(), 2);

        // An account the list does not hold never reloads on the tick.
        rig().accounts = QJsonArray{QJsonObject{{"id", 99}, {"accountName", "别的"}, {"accountType", 1}, {"status", 1}}};
        rig().accountBloc().add(AccountGetListEvent{1, std::nullopt});
        // The state was already a success from the first list, so the wait must also look for id
        // 99, or it would pass before the new list arrived.
        QTRY_VERIFY(std::holds_alternative<AccountListSuccess>(rig().accountBloc().state())
                    && std::get<AccountListSuccess>(rig().accountBloc().state()).accounts.first().id == 99);
        rig().server().clearRequests();
        // The clock still stands at Wednesday 10:00, so the hour can't be what stops this reload;
        // the account missing from the list is.
        tick();
        QVERIFY(!panel()->isLoading());
        QVERIFY(rig().calendarRequests().isEmpty());
    }

    // Making a panel restarts the process-wide tick, so the next tick is a full period away.
    void aNewPanelRestartsTheTick()
    {
        RefreshScheduler &scheduler = RefreshScheduler::instance();
        scheduler.setPeriod(std::chrono::minutes(10));
        open();
        // The full period is ten minutes; the bound of nine leaves a minute for opening the panel.
        QVERIFY(scheduler.remainingTime() > std::chrono::minutes(9));
        // The scheduler outlives this test, so the usual period is put back for those that follow.
        scheduler.setPeriod(RefreshScheduler::defaultPeriod);
    }

    void aFundPanelSpeaksOfYesterday()
    {
        open(true);
        QCOMPARE(panel()->todayLabel()->text(), QStringLiteral("昨日收益"));
    }
};

// The test class declares Q_OBJECT in a .cpp file, so the moc output has to be included at the end
// of it.
VORNIC_TEST_MAIN(ProfitCalendarPanelTest)
#include "tst_profit_calendar_panel.moc"
