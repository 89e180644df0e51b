// The analysis tab's painted parts, offscreen, from delivered data to the first paint, each against a
// bare QWidget of the same size in the same run:
// - the daily-profit chart (DailyProfitChart, a year of points) against the fastest plain-Qt drawing of
//   the same points: QPainter::drawLines of their segments with the chart's pen (2.5 px, round caps,
//   antialiased), which is how the chart strokes its line; counter chart_to_bare;
// - the profit calendar's day grid (ProfitDayGrid, a month of rows) against drawText of the same day
//   numbers and value texts into a five-column grid; counter grid_to_bare.
// A run in which the chart did not hold the year's points, the grid the month's days, or a widget painted less
// than once a delivery, is an error (WorkDone).
#include "shared/theme/app_theme.h"
#include "app_simple/models/profit_calendar_row.h"
#include "core/utils/clock.h"
#include "core/utils/journal_time.h"
#include "features/dashboard/presentation/analysis/daily_profit_chart.h"
#include "features/dashboard/presentation/calendar/profit_day_grid.h"
#include "support/app_look.h"
#include "support/paint_counter.h"
#include "support/work_done.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QLineF>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace {

constexpr QSize chartSize(800, 400);
constexpr QSize gridSize(420, 320);
constexpr int yearOfDays = 365;
const QDate today(2026, 3, 18);

// A year of daily profits ending yesterday, in thousandths; `seed` shifts the values so that two lists
// differ in every point.
QList<AccountAnalysis> yearOfPoints(int seed)
{
    QList<AccountAnalysis> points;
    points.reserve(yearOfDays);
    for (int i = 0; i < yearOfDays; ++i) {
        const QDate day = today.addDays(i - yearOfDays);
        const double profit = std::sin((i + seed) * 0.37) * 180000 + ((i * 7919 + seed) % 5000) * 10.0;
        points.append({qint64(day.year()) * 10000 + day.month() * 100 + day.day(), std::round(profit)});
    }
    return points;
}

QHash<qint64, ProfitCalendarRow> monthOfRows(int seed)
{
    QHash<qint64, ProfitCalendarRow> rows;
    for (int day = 1; day <= 31; ++day) {
        if (QDate(2026, 3, day).dayOfWeek() > 5)
            continue;
        const qint64 key = 20260300 + day;
        const qint64 profit = ((day * 7919 + seed * 131) % 400000) - 200000;
        rows.insert(key, {key, profit, double(profit) / 100000});
    }
    return rows;
}

// The baseline of the chart: the same points scaled into the same area and drawn as line segments with
// the chart's pen.
class BareLines : public QWidget
{
public:
    void setPoints(const QList<AccountAnalysis> &points)
    {
        m_points = points;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (m_points.isEmpty())
            return;
        const auto [low, high] = std::minmax_element(
            m_points.cbegin(), m_points.cend(),
            [](const AccountAnalysis &a, const AccountAnalysis &b) { return a.dailyProfit < b.dailyProfit; });
        const double min = low->dailyProfit;
        const double spread = std::max(1.0, high->dailyProfit - min);
        QList<QLineF> segments;
        segments.reserve(m_points.size());
        QPointF previous;
        for (qsizetype i = 0; i < m_points.size(); ++i) {
            const QPointF point(double(i) * width() / double(m_points.size() - 1),
                                height() - (m_points.at(i).dailyProfit - min) / spread * height());
            if (i > 0)
                segments.append(QLineF(previous, point));
            previous = point;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::accent(), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLines(segments);
    }

private:
    QList<AccountAnalysis> m_points;
};

// The baseline of the day grid: the same day numbers and value texts drawn into a five-column grid.
class BareCells : public QWidget
{
public:
    void setRows(const QHash<qint64, ProfitCalendarRow> &rows)
    {
        m_texts.clear();
        int cell = 0;
        for (int day = 1; day <= 31; ++day) {
            const auto row = rows.constFind(20260300 + day);
            if (row == rows.constEnd())
                continue;
            m_texts.append({cell++, QString::number(day), QString::number(double(row->profit) / 1000, 'f', 3)});
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const double cellWidth = width() / 5.0;
        const double cellHeight = height() / 5.0;
        for (const Text &text : m_texts) {
            const QRectF box((text.cell % 5) * cellWidth, (text.cell / 5) * cellHeight, cellWidth, cellHeight);
            painter.drawText(box.adjusted(0, 0, 0, -cellHeight / 2), Qt::AlignCenter, text.day);
            painter.drawText(box.adjusted(0, cellHeight / 2, 0, 0), Qt::AlignCenter, text.value);
        }
    }

private:
    struct Text
    {
        int cell;
        QString day;
        QString value;
    };
    QList<Text> m_texts;
};

// A widget shown offscreen at its size, painted once before timing starts. Only an exposed window
// paints.
template<typename W>
void showAt(W &widget, QSize size)
{
    widget.resize(size);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        qFatal("the window was never exposed");
    widget.repaint();
}

// The chart gets its data as the tab delivers it after a spinner: from no points to a year of them.
void deliverToChart(DailyProfitChart &chart, const QList<AccountAnalysis> &points)
{
    chart.setPoints({});
    chart.setPoints(points);
    chart.repaint();
}

void deliverToBareLines(BareLines &bare, const QList<AccountAnalysis> &points)
{
    bare.setPoints(points);
    bare.repaint();
}

void deliverToGrid(ProfitDayGrid &grid, const QHash<qint64, ProfitCalendarRow> &rows)
{
    grid.setContent(2026, 3, today, rows, ProfitCalendarText::Unit::Yuan);
    grid.repaint();
}

void deliverToBareCells(BareCells &bare, const QHash<qint64, ProfitCalendarRow> &rows)
{
    bare.setRows(rows);
    bare.repaint();
}

// After a loop of deliveries: the chart holds the year it was given, and painted for each.
bool chartShowsTheYear(benchmark::State &state, DailyProfitChart &chart, const PaintCounter &paints)
{
    return WorkDone::require(state, chart.model().size() == yearOfDays, "the chart does not hold the year's points")
           && paints.paintedAtLeast(state, int(state.iterations()));
}

// After a loop of deliveries: the grid shows a value for every day of the month it was given, and painted
// for each delivery.
bool gridShowsTheMonth(benchmark::State &state, ProfitDayGrid &grid, const PaintCounter &paints)
{
    const QList<ProfitDayGrid::Cell> cells = grid.cells();
    const auto valued = std::count_if(cells.cbegin(), cells.cend(),
                                      [](const ProfitDayGrid::Cell &cell) { return cell.value.has_value(); });
    return WorkDone::require(state, valued == monthOfRows(0).size(), "the grid does not show the month's days")
           && paints.paintedAtLeast(state, int(state.iterations()));
}

void BM_ChartYearToFirstPaint(benchmark::State &state)
{
    DailyProfitChart chart;
    showAt(chart, chartSize);
    PaintCounter paints(&chart);
    const std::array lists{yearOfPoints(0), yearOfPoints(1)};
    int turn = 0;
    for (auto _ : state) {
        deliverToChart(chart, lists.at(turn));
        turn = 1 - turn;
    }
    if (chartShowsTheYear(state, chart, paints))
        state.counters["points"] = chart.model().size();
}

// The pointer moving from one point to another over a shown year: the tooltip's repaint.
void BM_ChartHoverRepaint(benchmark::State &state)
{
    DailyProfitChart chart;
    showAt(chart, chartSize);
    deliverToChart(chart, yearOfPoints(0));
    const QRectF plot = chart.plotRect();
    const std::array<QPointF, 2> spots{chart.model().position(100, plot), chart.model().position(200, plot)};
    PaintCounter paints(&chart);
    int touchedBoth = 0;
    int turn = 0;
    for (auto _ : state) {
        QMouseEvent move(QEvent::MouseMove, spots.at(turn), chart.mapToGlobal(spots.at(turn)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &move);
        chart.repaint();
        touchedBoth += chart.touchedIndex() == (turn == 0 ? 100 : 200) ? 1 : 0;
        turn = 1 - turn;
    }
    if (!WorkDone::require(state, touchedBoth == int(state.iterations()),
                           "the pointer did not reach the point under it at every move")
        || !paints.paintedAtLeast(state, int(state.iterations())))
        return;
    state.counters["touched"] = chart.touchedIndex().value_or(-1);
}

void BM_BareLinesYear(benchmark::State &state)
{
    BareLines bare;
    showAt(bare, chartSize);
    PaintCounter paints(&bare);
    const std::array lists{yearOfPoints(0), yearOfPoints(1)};
    int turn = 0;
    for (auto _ : state) {
        deliverToBareLines(bare, lists.at(turn));
        turn = 1 - turn;
    }
    paints.paintedAtLeast(state, int(state.iterations()));
}

void BM_DayGridMonthToFirstPaint(benchmark::State &state)
{
    ProfitDayGrid grid;
    showAt(grid, gridSize);
    PaintCounter paints(&grid);
    const std::array months{monthOfRows(0), monthOfRows(1)};
    int turn = 0;
    for (auto _ : state) {
        deliverToGrid(grid, months.at(turn));
        turn = 1 - turn;
    }
    if (gridShowsTheMonth(state, grid, paints))
        state.counters["cells"] = double(grid.cells().size());
}

void BM_BareCellTextsMonth(benchmark::State &state)
{
    BareCells bare;
    showAt(bare, gridSize);
    PaintCounter paints(&bare);
    const std::array months{monthOfRows(0), monthOfRows(1)};
    int turn = 0;
    for (auto _ : state) {
        deliverToBareCells(bare, months.at(turn));
        turn = 1 - turn;
    }
    paints.paintedAtLeast(state, int(state.iterations()));
}

// Both in one loop, each timed on its own, so that the ratio is of the same moment of a busy machine.
template<typename Subject, typename Baseline, typename Data, typename Deliver, typename DeliverBare>
void runRatio(benchmark::State &state, Subject &subject, Baseline &baseline, const std::array<Data, 2> &data,
              Deliver deliver, DeliverBare deliverBare, const char *counter)
{
    using Steady = std::chrono::steady_clock;
    Steady::duration subjectTime{};
    Steady::duration baselineTime{};
    int turn = 0;
    for (auto _ : state) {
        const auto start = Steady::now();
        deliverBare(baseline, data.at(turn));
        const auto bare = Steady::now();
        deliver(subject, data.at(turn));
        const auto done = Steady::now();
        baselineTime += bare - start;
        subjectTime += done - bare;
        turn = 1 - turn;
    }
    state.counters[counter] = std::chrono::duration<double>(subjectTime).count()
                              / std::chrono::duration<double>(baselineTime).count();
}

void BM_ChartToBareRatio(benchmark::State &state)
{
    DailyProfitChart chart;
    BareLines bare;
    showAt(chart, chartSize);
    showAt(bare, chartSize);
    PaintCounter chartPaints(&chart);
    PaintCounter barePaints(&bare);
    runRatio(state, chart, bare, std::array{yearOfPoints(0), yearOfPoints(1)}, deliverToChart,
             deliverToBareLines, "chart_to_bare");
    chartShowsTheYear(state, chart, chartPaints) && barePaints.paintedAtLeast(state, int(state.iterations()));
}

void BM_DayGridToBareRatio(benchmark::State &state)
{
    ProfitDayGrid grid;
    BareCells bare;
    showAt(grid, gridSize);
    showAt(bare, gridSize);
    PaintCounter gridPaints(&grid);
    PaintCounter barePaints(&bare);
    runRatio(state, grid, bare, std::array{monthOfRows(0), monthOfRows(1)}, deliverToGrid, deliverToBareCells,
             "grid_to_bare");
    gridShowsTheMonth(state, grid, gridPaints) && barePaints.paintedAtLeast(state, int(state.iterations()));
}

} // namespace

BENCHMARK(BM_ChartYearToFirstPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartHoverRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLinesYear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartToBareRatio)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayGridMonthToFirstPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCellTextsMonth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayGridToBareRatio)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppLook::install();
    Clock::setFixed(JournalTime::of(today, QTime(10, 0)));
    return WorkDone::runBenchmarks(argc, argv);
}
