// The wide account overview (card strip, day table, scrubber) with 10 accounts of 60 trading days in a
// 1440 x 900 window, offscreen: a loaded list to the first paint, and one wheel step over the day lines,
// each against the plain-Qt baseline of a QTableView over a table model of the same 60 x 50 cells in a
// window of the same size, in turn in one loop; counter overview_to_tableview.
#include "core/config/app_config.h"
#include "features/dashboard/presentation/overview/account_overview.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_day_grid.h"
#include "features/dashboard/presentation/overview/overview_day_table.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_wide_view.h"
#include "support/app_look.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr int accountCount = 10;
constexpr int dayCount = 60;
// Five cells per account and day, as an open column group shows them.
constexpr int cellsPerDay = accountCount * 5;
const QSize windowSize(1440, 900);

// Ten accounts of 60 days; `variant` changes every figure a little, so that each delivery is new.
QList<AccountOverview> makeAccounts(int variant)
{
    QList<AccountOverview> items;
    for (int a = 0; a < accountCount; ++a) {
        AccountOverview item;
        item.accountId = a + 1;
        item.accountName = QStringLiteral("账户%1号").arg(a + 1);
        item.accountType = a % 3 == 0 ? 3 : 1;
        item.totalAsset = 150000 + a * 1000 + variant;
        item.netAsset = 100000 + a * 1000;
        item.availableFund = 20000;
        item.totalMarketValue = 130000;
        item.totalProfitLoss = 5000 - a * 900;
        item.dailyProfitToday = 120 - a * 30;
        item.totalProfitRate = 5 - a;
        item.peakAsset = 160000;
        const QDate last(2030, 1, 10);
        for (int d = dayCount - 1; d >= 0; --d) {
            const QDate date = last.addDays(-d);
            OverviewDailyRow row;
            row.dateKey = date.year() * 10000 + date.month() * 100 + date.day();
            row.dateStr = date.toString(QStringLiteral("MM-dd"));
            row.dailyRate = ((a * 7 + d * 13 + variant) % 160 - 80) / 10.0;
            row.dailyProfit = row.dailyRate * 1000;
            row.drawdownRate = -((a + d + variant) % 120) / 10.0;
            row.drawdownAmount = row.drawdownRate * 1500;
            row.positionRatio = (a * 11 + d) % 100;
            item.rows.append(row);
        }
        items.append(item);
    }
    return items;
}

// The cells of the baseline: the same figures as texts, 60 days of 50 cells.
class BaselineModel : public QAbstractTableModel
{
public:
    void setItems(const QList<AccountOverview> &items)
    {
        beginResetModel();
        m_texts.clear();
        for (int d = dayCount - 1; d >= 0; --d) {
            QStringList line;
            for (const AccountOverview &item : items) {
                const OverviewDailyRow &row = item.rows.at(d);
                line << OverviewFormat::pct(row.dailyRate) << OverviewFormat::money(row.dailyProfit)
                     << OverviewFormat::pct(row.drawdownRate) << OverviewFormat::money(row.drawdownAmount)
                     << OverviewFormat::ratio(row.positionRatio);
            }
            m_texts.append(line);
        }
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_texts.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : cellsPerDay; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_texts.at(index.row()).at(index.column());
    }

private:
    QList<QStringList> m_texts;
};

// What the event loop does next: the posted layout and paint requests, the item view's delayed layout (a
// zero timer), and the deletion of what a rebuild dropped.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void showExposed(QWidget &root)
{
    root.resize(windowSize);
    root.show();
    if (!QTest::qWaitForWindowExposed(&root))
        qFatal("the window was never exposed");
    settle();
}

void wheelStep(QWidget *target, int direction)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, direction * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The wide overview in a desktop window, its model fed directly (no server).
struct Overview
{
    Overview()
    {
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new OverviewWideView(&model);
        QObject::connect(&model, &AccountOverviewModel::changed, view, &OverviewWideView::refresh);
        layout->addWidget(view);
        showExposed(root);
    }

    void deliver(int turn) { model.setItemsOrder(lists.at(turn)); }

    QWidget root;
    AccountOverviewModel model{ApiService(QStringLiteral("http://127.0.0.1:9"))};
    OverviewWideView *view = nullptr;
    std::array<QList<AccountOverview>, 2> lists{makeAccounts(0), makeAccounts(1)};
};

struct Baseline
{
    Baseline()
    {
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        table = new QTableView;
        table->setModel(&cells);
        table->horizontalHeader()->setDefaultSectionSize(96);
        table->verticalHeader()->setDefaultSectionSize(40);
        layout->addWidget(table);
        showExposed(root);
    }

    QWidget root;
    BaselineModel cells;
    QTableView *table = nullptr;
    std::array<QList<AccountOverview>, 2> lists{makeAccounts(0), makeAccounts(1)};
};

// A loaded list reaches the overview: cards and table built anew, laid out and painted.
void BM_OverviewLoadedToFirstPaint(benchmark::State &state)
{
    Overview overview;
    int turn = 0;
    for (auto _ : state) {
        overview.deliver(turn);
        settle();
        turn = 1 - turn;
    }
    state.counters["days"] = overview.view->dayTable()->grid()->data().dayCount();
}

// The baseline: the table's model reset with the same cells, laid out and painted.
void BM_TableViewResetToFirstPaint(benchmark::State &state)
{
    Baseline baseline;
    int turn = 0;
    for (auto _ : state) {
        baseline.cells.setItems(baseline.lists.at(turn));
        settle();
        turn = 1 - turn;
    }
}

// One wheel step over the day lines, down and up in turn: the lines and the date column repainted.
void BM_OverviewWheelStep(benchmark::State &state)
{
    Overview overview;
    overview.deliver(0);
    settle();
    QWidget *grid = overview.view->dayTable()->grid()->viewport();
    int direction = -1;
    for (auto _ : state) {
        wheelStep(grid, direction);
        settle();
        direction = -direction;
    }
    state.counters["offset"] = overview.view->dayTable()->dateScrollBar()->maximum();
}

void BM_TableViewWheelStep(benchmark::State &state)
{
    Baseline baseline;
    baseline.cells.setItems(baseline.lists.at(0));
    settle();
    int direction = -1;
    for (auto _ : state) {
        wheelStep(baseline.table->viewport(), direction);
        settle();
        direction = -direction;
    }
    state.counters["offset"] = baseline.table->verticalScrollBar()->maximum();
}

// Both in one loop, each timed on its own, for their ratio under the same load.
template<typename OverviewStep, typename BaselineStep>
void ratio(benchmark::State &state, Overview &overview, Baseline &baseline, OverviewStep overviewStep,
           BaselineStep baselineStep)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration overviewTime{};
    Clock::duration baselineTime{};
    int turn = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        overviewStep(overview, turn);
        settle();
        const auto middle = Clock::now();
        baselineStep(baseline, turn);
        settle();
        overviewTime += middle - start;
        baselineTime += Clock::now() - middle;
        turn = 1 - turn;
    }
    state.counters["overview_to_tableview"] = double(overviewTime.count()) / double(baselineTime.count());
}

void BM_LoadedToFirstPaintRatio(benchmark::State &state)
{
    Overview overview;
    Baseline baseline;
    ratio(state, overview, baseline, [](Overview &o, int turn) { o.deliver(turn); },
          [](Baseline &b, int turn) { b.cells.setItems(b.lists.at(turn)); });
}

void BM_WheelStepRatio(benchmark::State &state)
{
    Overview overview;
    overview.deliver(0);
    Baseline baseline;
    baseline.cells.setItems(baseline.lists.at(0));
    settle();
    ratio(state, overview, baseline,
          [](Overview &o, int turn) { wheelStep(o.view->dayTable()->grid()->viewport(), turn == 0 ? -1 : 1); },
          [](Baseline &b, int turn) { wheelStep(b.table->viewport(), turn == 0 ? -1 : 1); });
}

BENCHMARK(BM_OverviewLoadedToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewResetToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadedToFirstPaintRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewWheelStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewWheelStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelStepRatio)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppLook::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
