// The positions tab (PositionPage) with 1,000 positions in a 1440 x 900 window, offscreen: a delivered
// positions state to the first paint (two different lists in turn, each read anew; a run that paints
// nothing is an error), a re-sort by a column title, and the sort alone. Its baseline is the plain
// QTableView of bench/adaptive_table, which measures the table it is built on.
#include "core/bloc/bloc_registry.h"
#include "core/config/app_config.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/pages/position_page.h"
#include "features/dashboard/presentation/positions/position_columns.h"
#include "features/dashboard/presentation/positions/position_ordering.h"
#include "shared/widgets/table/fluent_table_base.h"
#include "shared/widgets/table/fluent_table_header.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "support/app_look.h"
#include "support/bench_home.h"
#include "support/instant_positions_repository.h"
#include "support/paint_counter.h"

#include <QApplication>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr int positionCount = 1000;
constexpr qint64 accountId = 12;

QList<StockPosition> makePositions()
{
    const QStringList names{"贵州茅台", "平安银行", "宁德时代", "招商银行", "腾讯控股", "中国平安"};
    QList<StockPosition> positions;
    positions.reserve(positionCount);
    for (int i = 0; i < positionCount; ++i) {
        StockPosition p;
        p.id = i + 1;
        p.accountId = accountId;
        p.stockCode = QStringLiteral("%1").arg(600000 + (i * 7919) % 100000, 6, 10, QLatin1Char('0'));
        p.stockName = names.at(i % names.size());
        p.holdQuantity = 100 * (1 + (i * 31) % 97);
        p.averageCost = 5 + (i * 13) % 2000 / 10.0;
        p.currentPrice = p.averageCost * (0.8 + (i % 41) / 100.0);
        p.currentMarketValue = p.currentPrice * double(p.holdQuantity);
        p.floatingProfitLoss = (p.currentPrice - p.averageCost) * double(p.holdQuantity);
        p.floatingProfitLossRate = (p.currentPrice / p.averageCost - 1) * 100;
        p.holdingDays = (i * 17) % 900;
        p.todayPctChg = ((i * 37) % 200 - 100) / 10.0;
        p.todayProfitLoss = p.currentMarketValue * p.todayPctChg / 100;
        p.positionRatio = (i % 300) / 10.0;
        if (i % 3 == 0)
            p.tradeRemark = QStringLiteral("按计划分批建仓，跌破年线止损");
        p.impulseBuy = i % 11 == 0 ? 1 : 0;
        if (i % 5 == 0)
            p.stopLossPrice = p.averageCost * 0.9;
        positions.append(p);
    }
    return positions;
}

// The tab under a root that provides the bloc, at a desktop window's size, shown offscreen.
struct Screen
{
    Screen()
    {
        auto *registry = new BlocRegistry(&root);
        registry->provide<DashboardBloc>(
            [] { return new DashboardBloc(std::make_shared<InstantPositionsRepository>(makePositions())); });
        auto *layout = new QVBoxLayout(&root);
        page = new PositionPage(accountId, 100000, false, QStringLiteral("¥"), false, false);
        layout->addWidget(page);
        root.resize(1440, 900);
        root.show();
        // Only an exposed window paints.
        if (!QTest::qWaitForWindowExposed(&root))
            qFatal("the window was never exposed");
        settle();
    }

    DashboardBloc &bloc() { return BlocRegistry::of(&root).get<DashboardBloc>(); }
    FluentTableBase *table() const { return page->findChild<FluentTableBase *>(); }

    // What the event loop does next: the posted layout requests and the paint of what changed, then the
    // deletion of the cell widgets of the rows that went.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A positions load to its paint: the bloc's handler and the repository's answer run as the event
    // loop turns, the loaded state is drawn and the table painted.
    void load()
    {
        const StockPosition *before = page->positions().constData();
        bloc().add(FetchPositions{accountId});
        for (int turn = 0; turn < maxTurns && page->positions().constData() == before; ++turn)
            QCoreApplication::processEvents();
        settle();
    }

    void clickTitle(int column)
    {
        FluentTableHeader *header = table()->view()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 20);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    static constexpr int maxTurns = 1000;
    QWidget root;
    PositionPage *page = nullptr;
};

// A positions state of 1,000 rows reaches the tab, which lays out the table and paints.
// The two lists of the repository come in turn, so every delivery is a new state that paints; a run
// with fewer paints than deliveries is an error.
void BM_PositionsStateToFirstPaint(benchmark::State &state)
{
    Screen screen;
    screen.load();
    PaintCounter paints(screen.table()->view()->viewport());
    int deliveries = 0;
    for (auto _ : state) {
        screen.load();
        ++deliveries;
    }
    if (!paints.paintedAtLeast(state, deliveries))
        return;
    state.counters["rows"] = double(screen.page->positions().size());
    state.counters["paints_per_delivery"] = double(paints.paints()) / deliveries;
}

// A click on another column title: the rows sorted by it, the table laid out again and painted.
void BM_ResortByColumnTitle(benchmark::State &state)
{
    Screen screen;
    screen.load();
    const std::array<int, 2> titles{PositionColumns::MarketValue, PositionColumns::FloatingProfit};
    int turn = 0;
    for (auto _ : state) {
        screen.clickTitle(titles.at(turn));
        screen.settle();
        turn = 1 - turn;
    }
    state.counters["rows"] = double(screen.page->positions().size());
}

// The sort alone, for its share of a re-sort.
void BM_SortOnly(benchmark::State &state)
{
    const QList<StockPosition> rows = makePositions();
    PositionOrdering ordering;
    bool ascending = false;
    for (auto _ : state) {
        ordering.setSort(QStringLiteral("marketValue"), ascending);
        benchmark::DoNotOptimize(ordering.apply(rows));
        ascending = !ascending;
    }
}

BENCHMARK(BM_PositionsStateToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortByColumnTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOnly)->Unit(benchmark::kMicrosecond);

// A journal origin on loopback where nothing listens: the tab's own look-ups fail at once, offline.
QString refusingOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1").arg(port);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppLook::install();
    BenchHome home(std::chrono::seconds(2));
    AppConfig config = AppConfig::defaults();
    config.serverOrigin = refusingOrigin();
    config.aiBaseUrl.clear();
    AppConfig::setCurrent(config);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
