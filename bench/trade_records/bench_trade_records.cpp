// Decoding a page of trade records (10,000 trades, 2.1 MB): the reply's bytes through the shared client's
// JSON parsing, the envelope and the trade list's reader to the list of Trade, against the plain-Qt
// baseline QJsonDocument::fromJson of the same bytes; counter decode_to_parse. Freeing a result is left
// out of every timing (the parsed reply's too), and each decoding starts with the other's result freed. A run
// whose decoding or baseline does not read all 10,000 trades is an error (WorkDone).
#include "support/bench_trades.h"
#include "support/work_done.h"
#include "core/network/json_parser.h"
#include "data/models/base_response.h"
#include "data/models/tolerant_list.h"
#include "data/models/trade_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int recordCount = 10000;

// A list reply as the server sends it: the envelope around 10,000 trades of varied content.
QByteArray replyBytes()
{
    static const QByteArray bytes = BenchTrades::listReply(recordCount, 12, [](int i) { return i % 4 == 0; });
    return bytes;
}

Trade readTrade(const QJsonObject &json)
{
    return TradeModel::fromJson(json).toEntity();
}

// The envelope and the payload reader of the trade list: what the journal layer adds after parsing.
QList<Trade> readTrades(const QJsonObject &reply)
{
    const auto envelope
        = BaseResponse<TolerantList<Trade>>::fromJson(reply, TolerantList<Trade>::payload(&readTrade));
    return envelope->data()->items;
}

// What a list reply's bytes go through on their way to the trade repository: the shared client's JSON
// parsing, then the envelope and the trades. The parsed reply is handed back with the trades, so that
// its freeing, like the baseline's document's, is left out of the timing.
struct Decoded
{
    QJsonValue reply;
    QList<Trade> trades;
};

Decoded decodeTrades(const QByteArray &bytes)
{
    Decoded decoded{*JsonParser::parse(bytes), {}};
    decoded.trades = readTrades(decoded.reply.toObject());
    return decoded;
}

// Before a loop: the reply's bytes read to every trade, by the journal's way and by the baseline's.
bool readsEveryTrade(benchmark::State &state, const QByteArray &bytes)
{
    const qsizetype parsed = QJsonDocument::fromJson(bytes)[QStringLiteral("data")].toArray().size();
    return WorkDone::require(state, decodeTrades(bytes).trades.size() == recordCount && parsed == recordCount,
                             "not every trade was read");
}

// Both measures time what is made from the bytes; freeing the result is left out of the timing, since it
// is no part of decoding (and freeing 50,000 strings would weigh on the entities' side alone).
void BM_QJsonDocumentParse(benchmark::State &state)
{
    const QByteArray bytes = replyBytes();
    if (!readsEveryTrade(state, bytes))
        return;
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
        state.PauseTiming();
        document = QJsonDocument();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_DecodeTradeRecords(benchmark::State &state)
{
    const QByteArray bytes = replyBytes();
    if (!readsEveryTrade(state, bytes))
        return;
    for (auto _ : state) {
        Decoded decoded = decodeTrades(bytes);
        benchmark::DoNotOptimize(decoded);
        state.PauseTiming();
        decoded = Decoded();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The journal layer's share alone, from the parsed reply to the entities.
void BM_ReadTradesFromParsedReply(benchmark::State &state)
{
    const QJsonObject reply = QJsonDocument::fromJson(replyBytes()).object();
    if (!WorkDone::require(state, readTrades(reply).size() == recordCount, "not every trade was read"))
        return;
    for (auto _ : state) {
        QList<Trade> trades = readTrades(reply);
        benchmark::DoNotOptimize(trades);
        state.PauseTiming();
        trades = QList<Trade>();
        state.ResumeTiming();
    }
}

// Both decodings within each iteration, in turn first, so that the ratio holds even on a busy machine
// whose speed drifts between separate benchmarks, and neither pays for the other's order. Each starts
// with the other's result freed: a decoding timed while the baseline's document is still held would
// take fresh pages from the system that the baseline got back from the allocator. Reported as the
// counter decode_to_parse.
void BM_DecodeToParseRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QByteArray bytes = replyBytes();
    if (!readsEveryTrade(state, bytes))
        return;
    Clock::duration parsing{};
    Clock::duration decoding{};
    auto parse = [&] {
        const auto start = Clock::now();
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
        parsing += Clock::now() - start;
        state.PauseTiming();
        document = QJsonDocument();
        state.ResumeTiming();
    };
    auto decode = [&] {
        const auto start = Clock::now();
        Decoded decoded = decodeTrades(bytes);
        benchmark::DoNotOptimize(decoded);
        decoding += Clock::now() - start;
        state.PauseTiming();
        decoded = Decoded();
        state.ResumeTiming();
    };
    bool parseFirst = true;
    for (auto _ : state) {
        if (parseFirst) {
            parse();
            decode();
        } else {
            decode();
            parse();
        }
        parseFirst = !parseFirst;
    }
    state.counters["decode_to_parse"] = std::chrono::duration<double>(decoding).count()
                                        / std::chrono::duration<double>(parsing).count();
}

} // namespace

BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTradeRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTradesFromParsedReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeToParseRatio)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return WorkDone::runBenchmarks(argc, argv);
}
