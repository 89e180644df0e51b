// The fund positions tab (FundPositionPage) with 1,000 funds against the stock positions tab
// (PositionPage, the yardstick here: a table already measured against a plain QTableView) with the same
// rows, each in a 1440 x 900 window offscreen: a delivered positions state to the first paint (two
// different lists in turn, each read anew), a re-sort by a column title, and the pointer moving across twelve
// rows. A run in which the tab did not show the 1,000 rows, a click did not sort them, or the table painted
// less than once a step, is an error (WorkDone).
#include "shared/bloc/bloc_registry.h"
#include "core/config/app_config.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/pages/position_page.h"
#include "features/dashboard/presentation/positions/position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"
#include "features/dashboard/presentation/fund_positions/fund_position_page.h"
#include "shared/widgets/table/fluent_table_base.h"
#include "shared/widgets/table/fluent_table_header.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "support/app_look.h"
#include "support/bench_home.h"
#include "support/instant_positions_repository.h"
#include "support/paint_counter.h"
#include "support/work_done.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr int positionCount = 1000;
constexpr qint64 accountId = 12;
// A first buy long ago: no fund loads its trades by itself.
constexpr qint64 firstBuyTime = 1'600'000'000'000;

// Rows that both tabs can show: stock figures and fund returns.
QList<StockPosition> makePositions()
{
    const QStringList names{"易方达蓝筹精选混合", "招商中证白酒指数(LOF)A", "天弘沪深300ETF联接A",
                            "诺安成长混合", "兴全合润混合(LOF)", "贵州茅台"};
    QList<StockPosition> positions;
    positions.reserve(positionCount);
    for (int i = 0; i < positionCount; ++i) {
        StockPosition p;
        p.id = i + 1;
        p.accountId = accountId;
        p.stockCode = QStringLiteral("%1").arg(100000 + (i * 7919) % 900000, 6, 10, QLatin1Char('0'));
        p.stockName = names.at(i % names.size());
        p.firstBuyTime = firstBuyTime;
        p.holdQuantity = 1000 * (1 + (i * 31) % 9700);
        p.averageCost = 0.5 + (i * 13) % 2000 / 1000.0;
        p.currentPrice = p.averageCost * (0.8 + (i % 41) / 100.0);
        p.currentMarketValue = p.currentPrice * double(p.holdQuantity) / 1000;
        p.floatingProfitLoss = (p.currentPrice - p.averageCost) * double(p.holdQuantity) / 1000;
        p.floatingProfitLossRate = (p.currentPrice / p.averageCost - 1) * 100;
        p.holdingDays = (i * 17) % 900;
        p.todayPctChg = ((i * 37) % 200 - 100) / 10.0;
        p.todayProfitLoss = p.currentMarketValue * p.todayPctChg / 100;
        p.fundPct1W = ((i * 7) % 100 - 50) / 10.0;
        p.fundPct1M = ((i * 11) % 200 - 100) / 10.0;
        p.fundPct3M = ((i * 13) % 300 - 150) / 10.0;
        if (i % 4 != 0)
            p.fundPct6M = ((i * 17) % 400 - 200) / 10.0;
        p.fundPct1Y = ((i * 19) % 600 - 300) / 10.0;
        p.fundPct3Y = ((i * 23) % 800 - 400) / 10.0;
        p.fundPctInception = (i * 29) % 5000 / 10.0;
        p.fundScale = 1e6 * (1 + (i * 43) % 90000);
        p.establishedDate = QStringLiteral("2015-05-27");
        positions.append(p);
    }
    return positions;
}

enum class Tab { Stock, Fund };

// One of the two tabs under a root that provides the bloc, at a desktop window's size, shown offscreen.
struct Screen
{
    explicit Screen(Tab tab)
    {
        auto *registry = new BlocRegistry(&root);
        registry->provide<DashboardBloc>(
            [] { return new DashboardBloc(std::make_shared<InstantPositionsRepository>(makePositions())); });
        auto *layout = new QVBoxLayout(&root);
        if (tab == Tab::Fund)
            page = new FundPositionPage(accountId, QStringLiteral("基金账户"), ApiService());
        else
            page = new PositionPage(accountId, QStringLiteral("华泰A股"), 100000, false, QStringLiteral("¥"), false, true);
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

    // The posted layout requests and the paint of what changed, then the deletion of the cell widgets
    // of the rows that went.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A positions load to its paint: the bloc's handler and the repository's answer run as the event
    // loop turns, the loaded state is drawn and the table painted.
    void load()
    {
        const StockPosition *before = shownRows().constData();
        bloc().add(FetchPositions{accountId});
        for (int turn = 0; turn < maxTurns && shownRows().constData() == before; ++turn)
            QCoreApplication::processEvents();
        settle();
    }

    const QList<StockPosition> &shownRows() const
    {
        if (auto *fund = qobject_cast<FundPositionPage *>(page))
            return fund->shownPositions();
        return static_cast<PositionPage *>(page)->positions();
    }

    void clickTitle(int column)
    {
        FluentTableHeader *header = table()->view()->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 20);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // The pointer moved over `rows` rows from the top, one move per row.
    void hoverDown(int rows)
    {
        QWidget *viewport = table()->view()->viewport();
        const int rowHeight = table()->view()->dataRowHeight();
        for (int row = 0; row < rows; ++row) {
            const QPointF at(300, row * rowHeight + rowHeight / 2);
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            settle();
        }
    }

    static constexpr int maxTurns = 1000;
    QWidget root;
    QWidget *page = nullptr;
};

std::array<int, 2> sortTitles(Tab tab)
{
    if (tab == Tab::Fund)
        return {FundPositionColumns::MarketValue, FundPositionColumns::Week};
    return {PositionColumns::MarketValue, PositionColumns::FloatingProfit};
}

// The tab shows the 1,000 positions, its table a row for each.
bool showsEveryRow(benchmark::State &state, Screen &screen)
{
    return WorkDone::require(state,
                             screen.shownRows().size() == positionCount
                                 && screen.table()->view()->model()->rowCount() >= positionCount,
                             "the tab does not show the 1,000 positions");
}

// A positions state of 1,000 rows reaches the tab, which lays out the table and paints. The two lists
// of the repository come in turn, so every delivery is a new state; a run with fewer paints than
// deliveries is an error.
void BM_StateToFirstPaint(benchmark::State &state, Tab tab)
{
    Screen screen(tab);
    screen.load();
    PaintCounter paints(screen.table()->view()->viewport());
    int deliveries = 0;
    for (auto _ : state) {
        screen.load();
        ++deliveries;
    }
    if (!showsEveryRow(state, screen) || !paints.paintedAtLeast(state, deliveries))
        return;
    state.counters["paints_per_delivery"] = double(paints.paints()) / deliveries;
}

// A click on another column title: the rows sorted by it, the table laid out again and painted.
void BM_ResortByColumnTitle(benchmark::State &state, Tab tab)
{
    Screen screen(tab);
    screen.load();
    if (!showsEveryRow(state, screen))
        return;
    const std::array<int, 2> titles = sortTitles(tab);
    PaintCounter paints(screen.table()->view()->viewport());
    int sorts = 0;
    QObject::connect(screen.table(), &FluentTableBase::sortChanged, screen.table(), [&sorts] { ++sorts; });
    int turn = 0;
    for (auto _ : state) {
        screen.clickTitle(titles.at(turn));
        screen.settle();
        turn = 1 - turn;
    }
    const int clicks = int(state.iterations());
    WorkDone::require(state, sorts == clicks, "a click on a title did not sort the rows")
        && paints.paintedAtLeast(state, clicks);
}

// The pointer moving down across twelve rows, each entry repainting the rows it left and entered.
void BM_HoverAcrossRows(benchmark::State &state, Tab tab)
{
    Screen screen(tab);
    screen.load();
    if (!showsEveryRow(state, screen))
        return;
    PaintCounter paints(screen.table()->view()->viewport());
    for (auto _ : state)
        screen.hoverDown(12);
    // Each move enters another row, which repaints.
    paints.paintedAtLeast(state, 12 * int(state.iterations()));
}

BENCHMARK_CAPTURE(BM_StateToFirstPaint, stock_baseline, Tab::Stock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StateToFirstPaint, fund, Tab::Fund)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResortByColumnTitle, stock_baseline, Tab::Stock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResortByColumnTitle, fund, Tab::Fund)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HoverAcrossRows, stock_baseline, Tab::Stock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HoverAcrossRows, fund, Tab::Fund)->Unit(benchmark::kMillisecond);

// A journal origin on loopback where nothing listens: the tabs' own look-ups fail at once, offline.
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

    return WorkDone::runBenchmarks(argc, argv);
}
