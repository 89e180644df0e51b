// The account overview page (AccountOverviewPage, wide: card strip, day table, scrubber) with 10 accounts of
// 60 trading days in a 1440 x 900 window, offscreen, its accounts served by the tests' fake journal server on
// loopback (plain HTTP, answered from a thread of its own) to a signed-in user, as the program reads them: a
// forced reload, as a push of new account data asks for, to the day table's first paint with the day marks
// that follow it; and one wheel step over the day lines. Each against the plain-Qt baseline of a
// QNetworkAccessManager reading the same two replies, QJsonDocument and a QTableView over a table model of
// the same 60 x 50 cells in a window of the same size, in turn in one loop; counter overview_to_tableview.
// The two lists served in turn differ in every figure, so each reload builds anew. A run in which the page
// did not show the ten accounts' sixty days, or a view painted less than once a step, is an error (WorkDone).
#include "core/config/app_config.h"
#include "core/network/shared_http_client.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "features/dashboard/presentation/overview/account_overview_model.h"
#include "features/dashboard/presentation/overview/overview_day_grid.h"
#include "features/dashboard/presentation/overview/overview_day_table.h"
#include "features/dashboard/presentation/overview/overview_day_table_data.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_wide_view.h"
#include "features/dashboard/presentation/pages/account_overview_page.h"
#include "support/app_look.h"
#include "support/bench_home.h"
#include "support/fake_journal_server.h"
#include "support/fake_reply.h"
#include "support/login_token.h"
#include "support/paint_counter.h"
#include "support/serving_thread.h"
#include "support/threads_at_exit.h"
#include "support/work_done.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr int accountCount = 10;
constexpr int dayCount = 60;
// Five cells per account and day, as an open column group shows them.
constexpr int cellsPerDay = accountCount * 5;
const QSize windowSize(1440, 900);
constexpr qint64 userId = 42;
const QString overviewPath = QStringLiteral("/api-trade/dashboard/accountOverview");
const QString confirmationsPath = QStringLiteral("/api-trade/dashboard/confirmations");
// Far beyond a step on a loaded machine: only a step that never ends reaches it.
constexpr std::chrono::seconds longestWait{60};

// Ten accounts of 60 days as the server writes them; `variant` changes every figure a little.
QJsonArray accounts(int variant)
{
    QJsonArray items;
    const QDate last(2030, 1, 10);
    for (int a = 0; a < accountCount; ++a) {
        QJsonArray rows;
        for (int d = dayCount - 1; d >= 0; --d) {
            const QDate date = last.addDays(-d);
            const double dailyRate = ((a * 7 + d * 13 + variant) % 160 - 80) / 10.0;
            const double drawdownRate = -((a + d + variant) % 120) / 10.0;
            rows.append(QJsonObject{{"dateKey", date.year() * 10000 + date.month() * 100 + date.day()},
                                    {"dateStr", date.toString(QStringLiteral("MM-dd"))},
                                    {"dailyRate", dailyRate},
                                    {"dailyProfit", dailyRate * 1000},
                                    {"drawdownRate", drawdownRate},
                                    {"drawdownAmount", drawdownRate * 1500},
                                    {"positionRatio", (a * 11 + d) % 100}});
        }
        items.append(QJsonObject{{"accountId", a + 1},
                                 {"accountName", QStringLiteral("账户%1号").arg(a + 1)},
                                 {"accountType", a % 3 == 0 ? 3 : 1},
                                 {"totalAsset", 150000 + a * 1000 + variant},
                                 {"netAsset", 100000 + a * 1000},
                                 {"availableFund", 20000},
                                 {"totalMarketValue", 130000},
                                 {"totalProfitLoss", 5000 - a * 900},
                                 {"dailyProfitToday", 120 - a * 30},
                                 {"totalProfitRate", 5 - a},
                                 {"peakAsset", 160000},
                                 {"rows", rows}});
    }
    return items;
}

// The journal server of the run, answering the overview with one of the two lists and the day marks with
// none; the application points at it with a signed-in user.
class Journal
{
public:
    Journal()
    {
        if (!m_server.listen())
            qFatal("the fake journal server did not start: %s", qPrintable(m_server.errorString()));
        m_server.setReply("GET", confirmationsPath,
                          FakeReply::envelope(QJsonObject{{"confirmations", QJsonArray{}}}));
        serve(0);
        m_serving = std::make_unique<ServingThread>(m_server);
        AppConfig config = AppConfig::defaults();
        config.serverOrigin = m_server.baseOrigin();
        config.aiBaseUrl.clear();
        AppConfig::setCurrent(config);
        SharedHttpClient::resetClient(SharedHttpClient::defaultOptions());
        QCoro::waitFor(StorageUtils::saveToken(loginToken(QStringLiteral("bench"), userId)));
    }

    // The list the next reload reads.
    void serve(int turn) { m_server.setReply("GET", overviewPath, m_lists.at(turn)); }
    QUrl url(const QString &path) const { return m_server.url(path); }
    // The log of requests would grow by two each step.
    void forgetRequests() { m_server.clearRequests(); }

private:
    FakeJournalServer m_server{FakeJournalServer::Scheme::Http};
    std::array<FakeReply, 2> m_lists{FakeReply::envelope(accounts(0)), FakeReply::envelope(accounts(1))};
    std::unique_ptr<ServingThread> m_serving;
};

Journal *journal = nullptr;

// The cells of the baseline: the same figures as texts, 60 days of 50 cells, the newest day first.
class BaselineModel : public QAbstractTableModel
{
public:
    void setItems(const QJsonArray &items)
    {
        beginResetModel();
        m_texts.clear();
        for (int d = dayCount - 1; d >= 0; --d) {
            QStringList line;
            for (const QJsonValue &item : items) {
                const QJsonObject row = item[QStringLiteral("rows")][d].toObject();
                line << OverviewFormat::pct(row[QStringLiteral("dailyRate")].toDouble())
                     << OverviewFormat::money(row[QStringLiteral("dailyProfit")].toDouble())
                     << OverviewFormat::pct(row[QStringLiteral("drawdownRate")].toDouble())
                     << OverviewFormat::money(row[QStringLiteral("drawdownAmount")].toDouble())
                     << OverviewFormat::ratio(row[QStringLiteral("positionRatio")].toDouble());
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
        return m_texts.at(index.row()).value(index.column());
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

// Turns the event loop until `done` holds, looked at whenever `sender` emits `signal`; false when the
// longest wait passed first. The loop quits at once, so no poll adds to a timed step.
template<typename Sender, typename Signal>
bool runUntil(const Sender *sender, Signal signal, const std::function<bool()> &done)
{
    if (done())
        return true;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(longestWait, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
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

// The page in a desktop window, as the program opens it: it reads the accounts at once.
struct Overview
{
    Overview()
    {
        journal->serve(0);
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new AccountOverviewPage(false);
        layout->addWidget(page);
        QObject::connect(page->model(), &AccountOverviewModel::changed, page,
                         [this](AccountOverviewModel::Aspects aspects) {
                             if (aspects & AccountOverviewModel::Aspect::Confirmations)
                                 ++marksShown;
                         });
        showExposed(root);
        view = page->findChild<OverviewWideView *>();
        ready = view && runUntil(model(), &AccountOverviewModel::changed, [this] { return marksShown > 0; });
        settle();
    }

    AccountOverviewModel *model() const { return page->model(); }
    OverviewDayGrid *grid() const { return view->dayTable()->grid(); }

    // A forced reload of the list served now, as a push of new account data asks for, until the day marks
    // that follow the list are shown; false when they never came.
    bool reload()
    {
        const int before = marksShown;
        model()->loadData(true, true);
        const bool shown
            = runUntil(model(), &AccountOverviewModel::changed, [this, before] { return marksShown > before; });
        settle();
        return shown;
    }

    // The page shows every account with every day.
    bool showsEverything() const
    {
        return ready && model()->items().size() == accountCount && grid()->data().dayCount() == dayCount;
    }

    QWidget root;
    AccountOverviewPage *page = nullptr;
    OverviewWideView *view = nullptr;
    int marksShown = 0;
    bool ready = false;
};

// The plain-Qt way: the same two replies read by a network manager of its own, the list parsed into the
// table model, reset and painted.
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

    // Empty when the reply never came whole.
    QByteArray get(const QString &path)
    {
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(journal->url(path))));
        if (!runUntil(reply.get(), &QNetworkReply::finished, [&reply] { return reply->isFinished(); }))
            return {};
        return reply->readAll();
    }

    bool reload()
    {
        const QJsonArray items = QJsonDocument::fromJson(get(overviewPath))[QStringLiteral("data")].toArray();
        cells.setItems(items);
        const bool marks = !get(confirmationsPath).isEmpty();
        settle();
        return items.size() == accountCount && marks;
    }

    QWidget root;
    QNetworkAccessManager network;
    BaselineModel cells;
    QTableView *table = nullptr;
};

// What a benchmark of reloads checks after its loop.
bool reloadedEverything(benchmark::State &state, const Overview &overview, int failedReloads)
{
    return WorkDone::require(state, failedReloads == 0,
                             std::to_string(failedReloads) + " reloads never showed their day marks")
           && WorkDone::require(state, overview.showsEverything(),
                                "the overview does not show the ten accounts' sixty days");
}

// A reload reaches the page: the list read, the cards and the table built anew, laid out and painted, the
// day marks read and painted.
void BM_OverviewLoadedToFirstPaint(benchmark::State &state)
{
    Overview overview;
    if (!WorkDone::require(state, overview.showsEverything(), "the overview never showed its accounts"))
        return;
    PaintCounter paints(overview.grid()->viewport());
    int turn = 1;
    int reloads = 0;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        journal->serve(turn);
        journal->forgetRequests();
        state.ResumeTiming();
        failed += overview.reload() ? 0 : 1;
        ++reloads;
        turn = 1 - turn;
    }
    if (!reloadedEverything(state, overview, failed) || !paints.paintedAtLeast(state, reloads))
        return;
    state.counters["days"] = overview.grid()->data().dayCount();
}

// The baseline: the same replies read, the table model reset with the same cells, laid out and painted.
void BM_TableViewResetToFirstPaint(benchmark::State &state)
{
    Baseline baseline;
    PaintCounter paints(baseline.table->viewport());
    int turn = 0;
    int reloads = 0;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        journal->serve(turn);
        journal->forgetRequests();
        state.ResumeTiming();
        failed += baseline.reload() ? 0 : 1;
        ++reloads;
        turn = 1 - turn;
    }
    WorkDone::require(state, failed == 0 && baseline.cells.rowCount() == dayCount,
                      "the table view did not read the ten accounts' sixty days")
        && paints.paintedAtLeast(state, reloads);
}

// One wheel step over the day lines, down and up in turn: the lines and the date column repainted.
void BM_OverviewWheelStep(benchmark::State &state)
{
    Overview overview;
    if (!WorkDone::require(state, overview.showsEverything(), "the overview never showed its accounts"))
        return;
    QWidget *lines = overview.grid()->viewport();
    QScrollBar *rows = overview.view->dayTable()->rowsScrollBar();
    PaintCounter paints(lines);
    int moves = 0;
    QObject::connect(rows, &QScrollBar::valueChanged, rows, [&moves] { ++moves; });
    int direction = -1;
    int steps = 0;
    for (auto _ : state) {
        wheelStep(lines, direction);
        settle();
        direction = -direction;
        ++steps;
    }
    if (!WorkDone::require(state, moves >= steps, "the day lines did not move with every wheel step")
        || !paints.paintedAtLeast(state, steps))
        return;
    state.counters["offset"] = overview.view->dayTable()->dateScrollBar()->maximum();
}

void BM_TableViewWheelStep(benchmark::State &state)
{
    Baseline baseline;
    if (!WorkDone::require(state, baseline.reload(), "the table view did not read the accounts"))
        return;
    PaintCounter paints(baseline.table->viewport());
    int moves = 0;
    QObject::connect(baseline.table->verticalScrollBar(), &QScrollBar::valueChanged, baseline.table,
                     [&moves] { ++moves; });
    int direction = -1;
    int steps = 0;
    for (auto _ : state) {
        wheelStep(baseline.table->viewport(), direction);
        settle();
        direction = -direction;
        ++steps;
    }
    if (!WorkDone::require(state, moves >= steps, "the table did not move with every wheel step")
        || !paints.paintedAtLeast(state, steps))
        return;
    state.counters["offset"] = baseline.table->verticalScrollBar()->maximum();
}

// Both in one loop, each timed on its own, for their ratio under the same load; `prepare` runs untimed
// before both steps of a turn. Each step gives whether it did its work; the count of those that did not.
int ratio(benchmark::State &state, const std::function<void(int turn)> &prepare,
          const std::function<bool(int turn)> &overviewStep, const std::function<bool(int turn)> &baselineStep)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration overviewTime{};
    Clock::duration baselineTime{};
    int turn = 0;
    int failed = 0;
    for (auto _ : state) {
        prepare(turn);
        const auto start = Clock::now();
        failed += overviewStep(turn) ? 0 : 1;
        const auto middle = Clock::now();
        failed += baselineStep(turn) ? 0 : 1;
        overviewTime += middle - start;
        baselineTime += Clock::now() - middle;
        turn = 1 - turn;
    }
    state.counters["overview_to_tableview"] = double(overviewTime.count()) / double(baselineTime.count());
    return failed;
}

void BM_LoadedToFirstPaintRatio(benchmark::State &state)
{
    Overview overview;
    Baseline baseline;
    if (!WorkDone::require(state, overview.showsEverything(), "the overview never showed its accounts"))
        return;
    PaintCounter overviewPaints(overview.grid()->viewport());
    PaintCounter baselinePaints(baseline.table->viewport());
    const int failed = ratio(
        state,
        [](int turn) {
            journal->serve(1 - turn);
            journal->forgetRequests();
        },
        [&overview](int) { return overview.reload(); }, [&baseline](int) { return baseline.reload(); });
    const int turns = int(state.iterations());
    reloadedEverything(state, overview, failed) && overviewPaints.paintedAtLeast(state, turns)
        && baselinePaints.paintedAtLeast(state, turns);
}

void BM_WheelStepRatio(benchmark::State &state)
{
    Overview overview;
    Baseline baseline;
    if (!WorkDone::require(state, overview.showsEverything() && baseline.reload(),
                           "the overview or the table view did not read the accounts"))
        return;
    PaintCounter overviewPaints(overview.grid()->viewport());
    PaintCounter baselinePaints(baseline.table->viewport());
    const auto step = [](QWidget *lines, QScrollBar *bar, int turn) {
        const int before = bar->value();
        wheelStep(lines, turn == 0 ? -1 : 1);
        settle();
        return bar->value() != before;
    };
    const int failed = ratio(
        state, [](int) {},
        [&](int turn) {
            return step(overview.grid()->viewport(), overview.view->dayTable()->rowsScrollBar(), turn);
        },
        [&](int turn) { return step(baseline.table->viewport(), baseline.table->verticalScrollBar(), turn); });
    const int turns = int(state.iterations());
    WorkDone::require(state, failed == 0, std::to_string(failed) + " wheel steps moved nothing")
        && overviewPaints.paintedAtLeast(state, turns) && baselinePaints.paintedAtLeast(state, turns);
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
    // It talks to the fake journal server as the program does: the run ends with no network thread left.
    ThreadsAtExit::watch();
    AppLook::install();
    // After the markets' close: no refresh tick reloads the page while it is measured.
    Clock::setFixed(QDateTime(QDate(2030, 1, 10), QTime(20, 0)));
    BenchHome home(std::chrono::seconds(2));
    Journal served;
    journal = &served;
    return WorkDone::runBenchmarks(argc, argv);
}
