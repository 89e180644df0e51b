// The local k-line cache: 10,000 daily rows (about 1 MB of JSON) saved and read back, the read against
// the plain-Qt baseline QJsonDocument::fromJson of the same text, in turn in one loop; counter ratio. A run
// whose rows were not saved or read back whole, or whose baseline did not read them, is an error (WorkDone):
// without an open box store (run under the keyring session) a save keeps nothing.
#include "core/utils/storage_utils.h"
#include "support/bench_home.h"
#include "support/work_done.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr int rowCount = 10'000;
const QString code = QStringLiteral("600519");

// Daily rows as the server sends them, oldest first.
QList<QJsonObject> dailyRows()
{
    QList<QJsonObject> rows;
    rows.reserve(rowCount);
    QDate day(1990, 1, 2);
    double close = 12.34;
    for (int i = 0; i < rowCount; ++i, day = day.addDays(1)) {
        const double open = close;
        close = open * (1.0 + ((i * 7919) % 200 - 100) / 5000.0);
        rows.append(QJsonObject{
            {QStringLiteral("tradeDate"), day.year() * 10000 + day.month() * 100 + day.day()},
            {QStringLiteral("open"), std::round(open * 100) / 100},
            {QStringLiteral("high"), std::round(std::max(open, close) * 101) / 100},
            {QStringLiteral("low"), std::round(std::min(open, close) * 99) / 100},
            {QStringLiteral("close"), std::round(close * 100) / 100},
            {QStringLiteral("volume"), 100000 + (i * 104729) % 900000},
            {QStringLiteral("amount"), std::round(close * (100000 + (i * 104729) % 900000))},
        });
    }
    return rows;
}

QByteArray storedText(const QList<QJsonObject> &rows)
{
    QJsonArray array;
    for (const QJsonObject &row : rows)
        array.append(row);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

constexpr char noStore[] = "no cached rows: the box store is not open (run under the keyring session)";

// Whether the cache gives back every row.
bool cachedWhole()
{
    const auto rows = StorageUtils::getKLineData(code);
    return rows && rows->size() == rowCount;
}

void BM_SaveKLineData(benchmark::State &state)
{
    const QList<QJsonObject> rows = dailyRows();
    QCoro::waitFor(StorageUtils::clearKLineData(code));
    for (auto _ : state)
        QCoro::waitFor(StorageUtils::saveKLineData(code, rows));
    if (WorkDone::require(state, cachedWhole(), noStore))
        state.SetItemsProcessed(state.iterations() * rowCount);
}

void BM_GetKLineData(benchmark::State &state)
{
    QCoro::waitFor(StorageUtils::saveKLineData(code, dailyRows()));
    for (auto _ : state) {
        auto rows = StorageUtils::getKLineData(code);
        if (!WorkDone::require(state, rows && rows->size() == rowCount, noStore))
            break;
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

void BM_BareFromJson(benchmark::State &state)
{
    const QByteArray text = storedText(dailyRows());
    if (!WorkDone::require(state, QJsonDocument::fromJson(text).array().size() == rowCount,
                           "the baseline does not read the rows"))
        return;
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// Both decodes in the same loop, one after the other, so that the ratio compares like with like.
// Each is timed with the release of its result, so neither pays for the other's memory.
void BM_DecodeRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QList<QJsonObject> rows = dailyRows();
    QCoro::waitFor(StorageUtils::saveKLineData(code, rows));
    const QByteArray text = storedText(rows);
    if (!WorkDone::require(state, QJsonDocument::fromJson(text).array().size() == rowCount,
                           "the baseline does not read the rows"))
        return;
    Clock::duration cache{};
    Clock::duration bare{};
    for (auto _ : state) {
        const auto start = Clock::now();
        bool found = false;
        {
            auto cached = StorageUtils::getKLineData(code);
            found = cached && cached->size() == rowCount;
            benchmark::DoNotOptimize(cached);
        }
        const auto middle = Clock::now();
        {
            QJsonDocument document = QJsonDocument::fromJson(text);
            benchmark::DoNotOptimize(document);
        }
        const auto end = Clock::now();
        if (!WorkDone::require(state, found, noStore))
            break;
        cache += middle - start;
        bare += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double cacheMs = std::chrono::duration<double, std::milli>(cache).count() / iterations;
    const double bareMs = std::chrono::duration<double, std::milli>(bare).count() / iterations;
    state.counters["getKLineData_ms"] = cacheMs;
    state.counters["fromJson_ms"] = bareMs;
    state.counters["ratio"] = bareMs > 0 ? cacheMs / bareMs : 0;
}

BENCHMARK(BM_SaveKLineData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetKLineData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRatio)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home(std::chrono::seconds(5));

    return WorkDone::runBenchmarks(argc, argv);
}
