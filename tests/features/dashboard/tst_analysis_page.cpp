#include "analysis_rig.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/analysis/analysis_chart_card.h"
#include "features/dashboard/presentation/analysis/analysis_series_source.h"
#include "features/dashboard/presentation/analysis/daily_profit_chart.h"
#include "features/dashboard/presentation/calendar/month_calendar_popup.h"
#include "features/dashboard/presentation/calendar/month_calendar_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/segmented_toggle.h"
#include "support/deferred_reply_releases.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

using Body = LoadStateView::State;

QList<AccountAnalysis> points(const QList<std::pair<qint64, double>> &days)
{
    QList<AccountAnalysis> result;
    for (const auto &[day, profit] : days)
        result.append({day, profit});
    return result;
}

// Counts the paint events that reach a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) : QObject(watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(QList<AccountAnalysis>)

// The analysis tab against a fake journal server on a fixed clock (Wednesday 18 March 2026, 10:00):
// the series built from the profit calendar month by month, the presets, the custom range with its
// pop-up, the shared bloc's analysis states, and the layout.
class AnalysisPageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AnalysisRig> m_rig;
    AnalysisRig &rig() { return *m_rig; }
    AnalysisPage *page() { return m_rig->page; }
    AnalysisChartCard *card() { return m_rig->page->chartCard(); }

    void tapRange(int index)
    {
        QTest::mouseClick(card()->rangeSelector()->segment(index), Qt::LeftButton);
    }

    // The page opened and its first series shown (or its empty state), with the calendar loaded.
    void openAndSettle(qint64 accountType = 1, QSize size = QSize(1280, 800))
    {
        rig().openPage(accountType, size);
        QTRY_VERIFY(rig().calendarRequests().size() >= 3);
        QTRY_VERIFY(!page()->isLoading());
        QTRY_VERIFY(!page()->calendarPanel()->isLoading());
    }

    int requestsOf(const QString &key) { return int(rig().calendarRequests().count(key)); }

    LoadStateView *bodyView() { return card()->findChild<LoadStateView *>(); }

    QPushButton *retryButton()
    {
        auto *retry = bodyView()->findChild<QPushButton *>(QStringLiteral("retryButton"));
        return retry && retry->isVisible() ? retry : nullptr;
    }

    MonthCalendarView *openPopup(bool startField)
    {
        QPushButton *field = startField ? card()->startField() : card()->endField();
        QTest::mouseClick(field, Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return page()->calendarPopup() != nullptr; }, TestWait::limitMs))
            return nullptr;
        return page()->calendarPopup()->view();
    }

    std::optional<MonthCalendarView::Cell> cellOf(MonthCalendarView *view, int day)
    {
        for (const auto &cell : view->cells()) {
            if (cell.day == day)
                return cell;
        }
        return std::nullopt;
    }

    void clickDay(MonthCalendarView *view, int day)
    {
        const auto cell = cellOf(view, day);
        QVERIFY(cell);
        QTest::mouseClick(view, Qt::LeftButton, {}, cell->rect.center().toPoint());
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<AnalysisRig>();
        QVERIFY2(rig().start(), qPrintable(rig().fixture.errorString()));
        // The week before, this week until today, and today's row that is still moving.
        rig().addDay(20260313, 700);
        rig().addDay(20260316, 1000);
        rig().addDay(20260317, -2000);
        rig().addDay(20260318, 5000);
    }

    void cleanup()
    {
        m_rig->stop();
        m_rig.reset();
    }

    void theWeekIsShownWithoutTodaysRow()
    {
        openAndSettle();

        QCOMPARE(page()->selectedRange(), QStringLiteral("7day"));
        QCOMPARE(card()->rangeSelector()->selected(), 0);
        QCOMPARE(page()->series(), points({{20260316, 1000}, {20260317, -2000}}));
        QCOMPARE(card()->body(), Body::Content);
        QCOMPARE(card()->chart()->model().points(), page()->series());
        // The page asked for March once; the calendar panel for March and for the months of the year.
        QCOMPARE(requestsOf("2026-3-day"), 2);
        QCOMPARE(requestsOf("2026-0-month"), 1);
        // Every day of a kept month with a row has data, except today.
        QCOMPARE(page()->seriesSource()->dataDays().value(), (QSet<qint64>{20260313, 20260316, 20260317}));
    }

    // Past months are asked once for the page's life; the current month by every build that reaches it.
    void presetsAskOnlyForMonthsNotKept()
    {
        rig().addDay(20250317, 111);
        rig().addDay(20250318, 222);
        rig().addDay(20251231, -333);
        openAndSettle();
        rig().server().clearRequests();

        tapRange(3);

        QTRY_VERIFY(!page()->isLoading());
        QStringList year;
        for (QDate month(2025, 3, 1); month <= QDate(2026, 3, 1); month = month.addMonths(1))
            year.append(AnalysisRig::requestKey(month.year(), month.month(), "day"));
        QStringList asked = rig().calendarRequests();
        asked.sort();
        year.sort();
        QCOMPARE(asked, year);
        QCOMPARE(page()->selectedRange(), QStringLiteral("1year"));
        QCOMPARE(page()->series(), points({{20250318, 222}, {20251231, -333}, {20260313, 700}, {20260316, 1000},
                                          {20260317, -2000}}));

        rig().server().clearRequests();
        tapRange(1);
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(rig().calendarRequests(), QStringList{"2026-3-day"});
        QCOMPARE(page()->series(), points({{20260313, 700}, {20260316, 1000}, {20260317, -2000}}));

        rig().server().clearRequests();
        tapRange(3);
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(rig().calendarRequests(), QStringList{"2026-3-day"});
        QCOMPARE(page()->series().size(), 5);

        // A tap on the selected preset does nothing.
        rig().server().clearRequests();
        tapRange(3);
        QVERIFY(!page()->isLoading());
        QVERIFY(rig().calendarRequests().isEmpty());
    }

    void onAMondayTheWeekIsEmpty()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
        rig().days.remove(20260317);
        rig().days.remove(20260318);

        openAndSettle();

        QVERIFY(page()->series().isEmpty());
        QCOMPARE(card()->body(), Body::Empty);
        QVERIFY(rig().visibleLabel(QStringLiteral("暂无分析数据")));
        QVERIFY(rig().visibleLabel(QStringLiteral("有交易记录后将自动生成走势图")));
    }

    // An analysis list delivered by the shared bloc for this account replaces the series under "本周" and
    // makes a new calendar panel, which loads again; the statistics are read again too.
    void anAnalysisListOfThisAccountReplacesTheSeries()
    {
        openAndSettle();
        tapRange(3);
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(page()->calendarPanel()->objectName(), QStringLiteral("cal_21_0"));
        const QJsonArray delivered{QJsonObject{{"snapshotTime", 20260310}, {"dailyProfit", 4000}},
                                   QJsonObject{{"snapshotTime", 20260311}, {"dailyProfit", -500}}};
        rig().analysisReplies.insert(AnalysisRig::accountId, FakeReply::envelope(delivered));
        rig().server().clearRequests();
        const int statistics = rig().statisticsRequests();

        rig().dashboardBloc().add(FetchAnalysis{AnalysisRig::accountId});

        QTRY_COMPARE(page()->series(), points({{20260310, 4000}, {20260311, -500}}));
        QCOMPARE(page()->selectedRange(), QStringLiteral("7day"));
        QCOMPARE(card()->rangeSelector()->selected(), 0);
        QCOMPARE(page()->calendarGeneration(), 1);
        QCOMPARE(page()->calendarPanel()->objectName(), QStringLiteral("cal_21_1"));
        QTRY_COMPARE(requestsOf("2026-0-month"), 1);
        QTRY_COMPARE(requestsOf("2026-3-day"), 1);
        QTRY_COMPARE(rig().statisticsRequests(), statistics + 1);
        QCOMPARE(card()->chart()->model().points(), page()->series());
    }

    void anotherAccountsAnalysisStatesAreIgnored()
    {
        openAndSettle();
        const QList<AccountAnalysis> shown = page()->series();
        rig().analysisReplies.insert(AnalysisRig::otherAccountId,
                                     FakeReply::envelope(QJsonArray{QJsonObject{{"snapshotTime", 20260310},
                                                                                {"dailyProfit", 9}}}));

        rig().dashboardBloc().add(FetchAnalysis{AnalysisRig::otherAccountId});
        QVERIFY(std::holds_alternative<AnalysisLoading>(rig().dashboardBloc().state()));
        QVERIFY(!page()->isLoading());
        QTRY_VERIFY(std::holds_alternative<AnalysisLoaded>(rig().dashboardBloc().state()));

        QCOMPARE(page()->series(), shown);
        QCOMPARE(page()->calendarGeneration(), 0);
        QCOMPARE(card()->body(), Body::Content);
    }

    // The bloc's failure stands in the chart's place with its message, no dialog over the window, and
    // "重试" asks the bloc again.
    void theBlocsLoadingAndErrorOfThisAccount()
    {
        openAndSettle();
        rig().analysisReplies.insert(AnalysisRig::accountId,
                                     FakeReply::envelope(QJsonValue::Null, 500, "服务繁忙").heldBack());

        rig().dashboardBloc().add(FetchAnalysis{AnalysisRig::accountId});
        QTRY_COMPARE(card()->body(), Body::Loading);
        QVERIFY(page()->isLoading());
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().server().releaseHeld();

        QTRY_VERIFY(std::holds_alternative<AnalysisError>(rig().dashboardBloc().state()));
        const QString message = std::get<AnalysisError>(rig().dashboardBloc().state()).message;
        QTRY_COMPARE(card()->body(), Body::Error);
        QVERIFY(!page()->isLoading());
        QCOMPARE(bodyView()->errorMessage(), QStringLiteral("加载失败: ") + message);
        QVERIFY(!rig().root->findChild<OverlayDialog *>());

        rig().analysisReplies.insert(AnalysisRig::accountId,
                                     FakeReply::envelope(QJsonArray{QJsonObject{{"snapshotTime", 20260316},
                                                                                {"dailyProfit", 4000}}}));
        QTest::mouseClick(retryButton(), Qt::LeftButton);
        QTRY_COMPARE(card()->body(), Body::Content);
        QCOMPARE(rig().server().requestsTo("POST", AnalysisRig::analysisPath()).size(), 2);
        QCOMPARE(page()->series(), points({{20260316, 4000}}));
    }

    // A build that was overtaken by a newer one is dropped when its answer comes late.
    void onlyTheNewestBuildIsShown()
    {
        openAndSettle();
        rig().heldOnce = {"2025-4-day"};

        tapRange(3);
        tapRange(1);

        QTRY_VERIFY(!page()->isLoading());
        const QList<AccountAnalysis> month = points({{20260313, 700}, {20260316, 1000}, {20260317, -2000}});
        QCOMPARE(page()->series(), month);
        // The year's late months arrive and are kept for later, but not shown.
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().server().releaseHeld();
        QTRY_VERIFY(page()->seriesSource()->hasMonth(202504));
        QVERIFY(PostedWork::run());
        QCOMPARE(page()->series(), month);
        QCOMPARE(page()->selectedRange(), QStringLiteral("1mon"));
        QVERIFY(!page()->isLoading());
    }

    // A row that cannot be read is left out alone; the rest of its month shows, now and in later builds.
    void anUnreadableRowNeverEmptiesTheChart()
    {
        rig().replies.insert("2026-3-day",
                             FakeReply::envelope(QJsonArray{
                                 AnalysisRig::row(20260316, 1000),
                                 QJsonObject{{"dateKey", 20260317}, {"profit", "abc"}, {"profitRate", 1}},
                                 QJsonObject{{"dateKey", 20260313}, {"profit", 700}}}));
        openAndSettle();
        QCOMPARE(page()->series(), points({{20260316, 1000}}));

        tapRange(1);
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(page()->series(), points({{20260313, 700}, {20260316, 1000}}));

        tapRange(0);
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(page()->series(), points({{20260316, 1000}}));
        QCOMPARE(card()->body(), Body::Content);
    }

    // A month that could not be read is never drawn as a range without data: the chart's place says why,
    // keeps nothing of the failed series, and "重试" builds it again. So for the tab's first build and for
    // a later one.
    void aFailedBuildSaysSoAndRetries_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("range");
        QTest::newRow("the first build") << "2026-3-day" << -1;
        QTest::newRow("a later build") << "2025-6-day" << 3;
    }

    void aFailedBuildSaysSoAndRetries()
    {
        QFETCH(QString, failing);
        QFETCH(int, range);
        rig().addDay(20250610, 900);
        rig().replies.insert(failing, FakeReply::json(QJsonObject{}, 500));
        if (range < 0) {
            rig().openPage();
        } else {
            openAndSettle();
            tapRange(range);
        }

        QTRY_COMPARE(card()->body(), Body::Error);
        QVERIFY(!page()->isLoading());
        QVERIFY(bodyView()->errorMessage().startsWith(QStringLiteral("加载失败: ")));
        QVERIFY(!rig().visibleLabel(QStringLiteral("暂无分析数据")));
        QVERIFY(page()->series().isEmpty());
        QVERIFY(!page()->seriesSource()->hasMonth(202507));

        rig().replies.remove(failing);
        QTest::mouseClick(retryButton(), Qt::LeftButton);
        QTRY_COMPARE(card()->body(), Body::Content);
        if (range < 0) {
            QCOMPARE(page()->series(), points({{20260316, 1000}, {20260317, -2000}}));
        } else {
            QCOMPARE(page()->series().first(), AccountAnalysis({20250610, 900}));
            QVERIFY(page()->seriesSource()->hasMonth(202507));
        }
    }

    void theCustomRowComesAndGoesWithoutLoading()
    {
        openAndSettle();
        const QList<AccountAnalysis> week = page()->series();
        rig().server().clearRequests();

        tapRange(4);
        QCOMPARE(page()->selectedRange(), QStringLiteral("custom"));
        QVERIFY(card()->customRow()->isVisible());
        QCOMPARE(card()->startField()->text(), QStringLiteral("开始日期"));
        QCOMPARE(card()->endField()->text(), QStringLiteral("结束日期"));
        tapRange(4);
        QVERIFY(!card()->customRow()->isVisible());
        tapRange(4);
        QVERIFY(card()->customRow()->isVisible());

        QCOMPARE(page()->series(), week);
        QVERIFY(rig().calendarRequests().isEmpty());

        // Another preset hides the row and builds.
        tapRange(1);
        QVERIFY(!card()->customRow()->isVisible());
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(page()->series().size(), 3);
    }

    // The start field's pop-up opens on the day 30 days ago; picking both days builds their range, and a
    // start after the end gives the empty state.
    void pickingACustomRange()
    {
        rig().addDay(20260210, 400);
        rig().addDay(20260211, -100);
        openAndSettle();
        tapRange(4);

        MonthCalendarView *view = openPopup(true);
        QVERIFY(view);
        QCOMPARE(view->year(), 2026);
        QCOMPARE(view->month(), 2);
        QVERIFY(cellOf(view, 16)->isInitial);
        QTRY_VERIFY(cellOf(view, 10)->hasData);
        QVERIFY(cellOf(view, 11)->hasData);
        QVERIFY(!cellOf(view, 12)->hasData);
        // The card hangs 4 pixels under the field, at its left edge.
        QWidget *window = card()->startField()->window();
        const QPoint fieldCorner = card()->startField()->mapTo(window, QPoint(0, card()->startField()->height()));
        QCOMPARE(page()->calendarPopup()->card()->geometry().topLeft(), fieldCorner + QPoint(0, 4));

        clickDay(view, 10);
        QTRY_VERIFY(!page()->calendarPopup());
        QCOMPARE(page()->customStart(), std::optional(QDate(2026, 2, 10)));
        QCOMPARE(card()->startField()->text(), QStringLiteral("2026-02-10"));
        // One day alone builds nothing.
        QCOMPARE(page()->series(), points({{20260316, 1000}, {20260317, -2000}}));

        view = openPopup(false);
        QVERIFY(view);
        QCOMPARE(view->month(), 3);
        QVERIFY(cellOf(view, 18)->isToday);
        QVERIFY(cellOf(view, 19)->isDisabled);
        clickDay(view, 16);
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(page()->series(), points({{20260210, 400}, {20260211, -100}, {20260313, 700}, {20260316, 1000}}));

        view = openPopup(false);
        QVERIFY(view);
        QVERIFY(cellOf(view, 16)->isInitial);
        view->showPreviousMonth();
        clickDay(view, 2);
        QTRY_COMPARE(page()->customEnd(), std::optional(QDate(2026, 2, 2)));
        QTRY_VERIFY(!page()->isLoading());
        QVERIFY(page()->series().isEmpty());
        QCOMPARE(card()->body(), Body::Empty);
    }

    // Paging the pop-up to a month makes the page learn its data days once; the dots appear while the
    // pop-up stays open.
    void thePopupsDotsComeWhileItIsOpen()
    {
        rig().addDay(20260105, 300);
        openAndSettle();
        tapRange(4);
        MonthCalendarView *view = openPopup(true);
        QVERIFY(view);
        QCOMPARE(requestsOf("2026-1-day"), 0);

        view->showPreviousMonth();
        QCOMPARE(view->month(), 1);
        QTRY_VERIFY(cellOf(view, 5)->hasData);
        QVERIFY(page()->calendarPopup());
        QCOMPARE(page()->calendarPopup()->view(), view);

        view->showNextMonth();
        view->showPreviousMonth();
        // January shows again from what the page keeps.
        QTRY_VERIFY(cellOf(view, 5)->hasData);
        QCOMPARE(requestsOf("2026-1-day"), 1);

        // A click beside the card closes it.
        QTest::mouseClick(page()->calendarPopup(), Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(!page()->calendarPopup());
    }

    // A click on a date field opens its pop-up at once, while the month's days are still on their way;
    // their dots come when they do.
    void thePopupOpensWhileItsMonthLoads()
    {
        rig().addDay(20260210, 400);
        openAndSettle();
        tapRange(4);
        rig().heldOnce = {"2026-2-day"};

        QTest::mouseClick(card()->startField(), Qt::LeftButton);

        QVERIFY(page()->calendarPopup());
        MonthCalendarView *view = page()->calendarPopup()->view();
        QCOMPARE(view->month(), 2);
        QTRY_COMPARE(rig().server().heldCount(), 1);
        QVERIFY(!cellOf(view, 10)->hasData);
        rig().server().releaseHeld();
        QTRY_VERIFY(cellOf(view, 10)->hasData);
        QCOMPARE(requestsOf("2026-2-day"), 1);
    }

    void thePopupsBounds()
    {
        ObservableValue<QSet<qint64>> dataDays;
        const QDateTime now(QDate(2026, 3, 18), QTime(10, 0));
        MonthCalendarView view(QDate(2000, 1, 10), QDate(2000, 1, 1), now, &dataDays);
        QCOMPARE(view.title()->text(), QStringLiteral("2000年1月"));
        for (const auto &cell : view.cells())
            QVERIFY(!cell.isDisabled);

        view.showPreviousMonth();
        QCOMPARE(view.title()->text(), QStringLiteral("1999年12月"));
        for (const auto &cell : view.cells())
            QVERIFY(cell.isDisabled);

        dataDays.set({19991231});
        QVERIFY(cellOf(&view, 31)->hasData);
        QSignalSpy picked(&view, &MonthCalendarView::dateSelected);
        view.show();
        clickDay(&view, 31);
        QCOMPARE(picked.count(), 0);

        // 1 January 2000 is a Saturday: six rows of the week grid.
        view.showNextMonth();
        QCOMPARE(cellOf(&view, 1)->rect.topLeft().x(), 5 * view.width() / 7.0);
        clickDay(&view, 1);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().first().toDate(), QDate(2000, 1, 1));
    }

    void todaysFiguresInTheHeader()
    {
        rig().statistics = QJsonObject{{"todayProfitLoss", -12.5}, {"todayIncreaseRate", 0.3}};
        openAndSettle();

        QTRY_COMPARE(card()->amountLabel()->text(), QStringLiteral("¥-12.500"));
        QCOMPARE(card()->titleLabel()->text(), QStringLiteral("今日盈亏"));
        QCOMPARE(card()->rateTag()->text(), QStringLiteral("0.30%"));
        QCOMPARE(card()->amountLabel()->palette().color(QPalette::WindowText), AppTheme::fall());
        QTRY_COMPARE(page()->calendarPanel()->todayFigure()->text(), QStringLiteral("¥-12.500"));
        QCOMPARE(page()->todayProfit(), -12.5);
    }

    void aFundAccountSpeaksOfYesterday()
    {
        openAndSettle(6);

        QCOMPARE(card()->titleLabel()->text(), QStringLiteral("昨日盈亏(3月17日)"));
        QCOMPARE(page()->calendarPanel()->todayLabel()->text(), QStringLiteral("昨日收益"));
        QTRY_COMPARE(card()->amountLabel()->text(), QStringLiteral("+¥3.000"));
        QCOMPARE(card()->rateTag()->text(), QStringLiteral("+0.50%"));
    }

    void wideAndNarrowLayouts()
    {
        openAndSettle(1, QSize(1280, 800));
        QVERIFY(page()->isWide());
        ProfitCalendarPanel *panel = page()->calendarPanel();
        QCOMPARE(panel->objectName(), QStringLiteral("cal_21_0"));
        QCOMPARE(card()->geometry().top(), panel->geometry().top());
        QVERIFY(card()->geometry().right() < panel->geometry().left());
        QVERIFY(qAbs(card()->width() - panel->width()) <= 1);
        QCOMPARE(panel->geometry().left() - card()->geometry().right() - 1, 16);

        rig().root->resize(600, 800);
        QTRY_VERIFY(!page()->isWide());
        panel = page()->calendarPanel();
        QCOMPARE(panel->objectName(), QStringLiteral("cal_m_21_0"));
        QTRY_COMPARE(card()->height(), AnalysisPage::narrowChartHeight);
        QTRY_COMPARE(panel->height(), AnalysisPage::narrowPanelHeight);
        QTRY_COMPARE(panel->geometry().top() - card()->geometry().bottom() - 1, 12);
        QCOMPARE(card()->geometry().left(), 12);
        QCOMPARE(panel->geometry().left(), 12);

        // Wide but low: the row keeps 520 and the page scrolls.
        rig().root->resize(1280, 400);
        QTRY_VERIFY(page()->isWide());
        auto *scroll = page()->findChild<QScrollArea *>();
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QTRY_COMPARE(page()->calendarPanel()->height(), AnalysisPage::wideRowHeight);
    }

    // Hovering finds the nearest point within 10 pixels and repaints the chart alone.
    void hoverShowsTheTooltipAndRepaintsOnlyTheChart()
    {
        const DeferredReplyReleases releases;
        openAndSettle();
        DailyProfitChart *chart = card()->chart();
        QTRY_VERIFY(!chart->isAnimating());
        const QPointF second = chart->model().position(1, chart->plotRect());
        // Every answer the page asked for has been taken (a late one sets the card's figures, which repaint
        // the card), and what they left to paint has been painted.
        QTRY_COMPARE(releases.paths().size(), rig().server().requests().size());
        QCoreApplication::processEvents();
        PaintCounter chartPaints(chart);
        PaintCounter cardPaints(card());
        PaintCounter pagePaints(page());

        QTest::mouseMove(chart, (second + QPointF(6, 0)).toPoint());

        QTRY_COMPARE(chart->touchedIndex(), std::optional<int>(1));
        QTRY_VERIFY(chartPaints.count > 0);
        QCOMPARE(chart->model().tooltipText(1), QStringLiteral("03-17\n¥-2.000"));
        QCoreApplication::processEvents();
        QCOMPARE(cardPaints.count, 0);
        QCOMPARE(pagePaints.count, 0);

        QTest::mouseMove(chart, (second + QPointF(40, 0)).toPoint());
        QTRY_COMPARE(chart->touchedIndex(), std::optional<int>());
    }
};

VORNIC_TEST_MAIN(AnalysisPageTest)
#include "tst_analysis_page.moc"
