// The positions tab (PositionPage) with 1,000 positions in a 1440 x 900 window, offscreen: a delivered
// positions state to the first paint (two different lists in turn, each read anew; a run that paints
// nothing is an error), a re-sort by a column title, and the sort alone. Its baseline is the plain
// QTableView of bench/adaptive_table, which measures the table it is built on.
//
// The tab's start, from its window shown to the first paint of its rows, with 3,000 positions over the
// same with 4 (counter start_3000_over_4), and its dividend look-ups against a journal server on loopback:
// the most in flight at once (dividend_in_flight_max) and the time until every one was answered.
#include "shared/bloc/bloc_registry.h"
#include "core/config/app_config.h"
#include "core/network/network_managers.h"
#include "core/utils/storage_utils.h"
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
#include "support/login_token.h"
#include "support/paint_counter.h"
#include "support/replies_in_flight.h"
#include "support/test_certificates.h"
#include "support/threads_at_exit.h"
#include "support/work_done.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

namespace {

constexpr int positionCount = 1000;
constexpr int fewPositions = 4;
constexpr int manyPositions = 3000;
constexpr qint64 accountId = 12;
const QString dividendListPath = QStringLiteral("/api-trade/stock/dividend/list/");

QList<StockPosition> makePositions(int count = positionCount)
{
    const QStringList names{"贵州茅台", "平安银行", "宁德时代", "招商银行", "腾讯控股", "中国平安"};
    QList<StockPosition> positions;
    positions.reserve(count);
    for (int i = 0; i < count; ++i) {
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
        page = new PositionPage(accountId, QStringLiteral("华泰A股"), 100000, false, QStringLiteral("¥"), false, false);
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

// The tab holds the 1,000 positions, and its table a row for each.
bool showsEveryRow(benchmark::State &state, Screen &screen)
{
    return WorkDone::require(state,
                             screen.page->positions().size() == positionCount
                                 && screen.table()->view()->model()->rowCount() >= positionCount,
                             "the tab does not show the 1,000 positions");
}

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
    if (!showsEveryRow(state, screen) || !paints.paintedAtLeast(state, deliveries))
        return;
    state.counters["rows"] = double(screen.page->positions().size());
    state.counters["paints_per_delivery"] = double(paints.paints()) / deliveries;
}

// A click on another column title: the rows sorted by it, the table laid out again and painted.
void BM_ResortByColumnTitle(benchmark::State &state)
{
    Screen screen;
    screen.load();
    if (!showsEveryRow(state, screen))
        return;
    const std::array<int, 2> titles{PositionColumns::MarketValue, PositionColumns::FloatingProfit};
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
    if (!WorkDone::require(state, sorts == clicks, "a click on a title did not sort the rows")
        || !paints.paintedAtLeast(state, clicks))
        return;
    state.counters["rows"] = double(screen.page->positions().size());
}

// The sort alone, for its share of a re-sort.
void BM_SortOnly(benchmark::State &state)
{
    const QList<StockPosition> rows = makePositions();
    PositionOrdering ordering;
    ordering.setSort(QStringLiteral("marketValue"), true);
    const QList<StockPosition> sorted = ordering.apply(rows);
    if (!WorkDone::require(state,
                           sorted.size() == rows.size()
                               && sorted.first().currentMarketValue <= sorted.last().currentMarketValue
                               && sorted.first().currentMarketValue != sorted.last().currentMarketValue,
                           "the ordering does not sort by market value"))
        return;
    bool ascending = false;
    for (auto _ : state) {
        ordering.setSort(QStringLiteral("marketValue"), ascending);
        benchmark::DoNotOptimize(ordering.apply(rows));
        ascending = !ascending;
    }
}

// A journal server on loopback over HTTPS that answers the tab's dividend look-ups, every tenth position
// with a record; the application points at it, with a signed-in user's token, while this lives.
class DividendServer
{
public:
    DividendServer()
    {
        if (!TestCertificates::isAvailable() || !m_server.listen())
            qFatal("the dividend server could not start");
        QFile ca(m_folder.filePath(QStringLiteral("ca.pem")));
        if (!ca.open(QIODevice::WriteOnly) || ca.write(TestCertificates::caCertificate().toPem()) < 0)
            qFatal("the test authority could not be written");
        ca.close();
        m_server.setPrefixHandler("GET", dividendListPath, [](const RecordedRequest &request) {
            const bool marked = request.path.mid(dividendListPath.size()).toLongLong() % 10 == 0;
            return FakeReply::envelope(marked ? QJsonArray{QJsonObject{{"id", 1}}} : QJsonArray{});
        });
        QCoro::waitFor(StorageUtils::saveToken(loginToken(QStringLiteral("bench"))));
        AppConfig config = m_before;
        config.serverOrigin = m_server.baseOrigin();
        config.caCertificatesFile = m_folder.filePath(QStringLiteral("ca.pem"));
        AppConfig::setCurrent(config);
        m_inFlight = std::make_unique<RepliesInFlight>(NetworkManagers::journal(), dividendListPath, m_server);
    }

    ~DividendServer() { AppConfig::setCurrent(m_before); }

    int lookUps() const
    {
        int count = 0;
        for (const RecordedRequest &request : m_server.requests())
            count += request.path.startsWith(dividendListPath) ? 1 : 0;
        return count;
    }
    RepliesInFlight &inFlight() { return *m_inFlight; }

    // Until no look-up is in flight any more.
    void settle()
    {
        while (m_inFlight->count() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

private:
    AppConfig m_before = AppConfig::current();
    QTemporaryDir m_folder;
    FakeJournalServer m_server;
    std::unique_ptr<RepliesInFlight> m_inFlight;
};

// The tab shown at start: a window of its own is made with the tab in it and shown, as the program's first
// window shows the holdings tab, and timed until the rows are painted. The holdings were asked for ahead,
// untimed (the main screen asks for those of the account shown last with the account list, long before it
// makes the tab).
class StartingTab
{
public:
    explicit StartingTab(int positions)
    {
        auto *registry = new BlocRegistry(&m_root);
        registry->provide<DashboardBloc>([positions] {
            return new DashboardBloc(std::make_shared<InstantPositionsRepository>(makePositions(positions)));
        });
        new QVBoxLayout(&m_root);
        m_root.resize(1440, 900);
        BlocRegistry::of(&m_root).get<DashboardBloc>().prefetchPositions(accountId);
        QCoreApplication::processEvents();
    }

    // The time from making the tab and showing its window to the first paint of its rows.
    std::chrono::steady_clock::duration start()
    {
        const auto begin = std::chrono::steady_clock::now();
        page = new PositionPage(accountId, QStringLiteral("华泰A股"), 100000, false, QStringLiteral("¥"), false, false);
        m_root.layout()->addWidget(page);
        FluentTableBase *table = page->findChild<FluentTableBase *>();
        PaintCounter paints(table->view()->viewport());
        m_root.show();
        while (page->positions().isEmpty() || paints.paints() == 0 || table->view()->model()->rowCount() == 0)
            QCoreApplication::processEvents();
        return std::chrono::steady_clock::now() - begin;
    }

    PositionPage *page = nullptr;

private:
    QWidget m_root;
};

// Both starts in turn within each iteration, so that the ratio holds on a busy machine, each alone: the tab
// of 4 positions is left until its look-ups are answered and goes before the tab of 3,000 is made; that one
// goes once its rows are painted, and the look-ups it had in flight are let end, untimed. Then one tab of
// 3,000 is left until every look-up was answered: the most in flight at once, and how long they all took.
void BM_StartWithManyOverFew(benchmark::State &state)
{
    using Seconds = std::chrono::duration<double>;
    DividendServer server;
    std::chrono::steady_clock::duration fewTime{};
    std::chrono::steady_clock::duration manyTime{};
    for (auto _ : state) {
        state.PauseTiming();
        auto few = std::make_unique<StartingTab>(fewPositions);
        state.ResumeTiming();
        fewTime += few->start();
        state.PauseTiming();
        const int fewLookUps = server.lookUps() + fewPositions;
        while (server.lookUps() < fewLookUps)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        few.reset();
        server.settle();
        auto many = std::make_unique<StartingTab>(manyPositions);
        state.ResumeTiming();
        manyTime += many->start();
        state.PauseTiming();
        many.reset();
        server.settle();
        state.ResumeTiming();
    }
    state.counters["start_3000_over_4"] = Seconds(manyTime).count() / Seconds(fewTime).count();
    state.counters["start_4_ms"] = Seconds(fewTime).count() * 1000 / double(state.iterations());
    state.counters["start_3000_ms"] = Seconds(manyTime).count() * 1000 / double(state.iterations());

    StartingTab tab(manyPositions);
    const int lookUpsBefore = server.lookUps();
    const auto begin = std::chrono::steady_clock::now();
    tab.start();
    while (server.lookUps() < lookUpsBefore + manyPositions || server.inFlight().count() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    state.counters["dividend_in_flight_max"] = server.inFlight().most();
    state.counters["dividend_wave_s"] = Seconds(std::chrono::steady_clock::now() - begin).count();
}

BENCHMARK(BM_PositionsStateToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResortByColumnTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartWithManyOverFew)->Unit(benchmark::kMillisecond)->Iterations(15);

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
    ThreadsAtExit::watch();
    AppLook::install();
    BenchHome home(std::chrono::seconds(2));
    AppConfig config = AppConfig::defaults();
    config.serverOrigin = refusingOrigin();
    config.aiBaseUrl.clear();
    AppConfig::setCurrent(config);

    return WorkDone::runBenchmarks(argc, argv);
}
