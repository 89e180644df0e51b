// Decoding a page of trade records (10,000 trades, 2.1 MB): the reply's bytes through the shared client's
// JSON parsing, the envelope and the trade list's reader to the list of Trade, against the plain-Qt
// baseline QJsonDocument::fromJson of the same bytes; counter decode_to_parse. Freeing a result is left
// out of every timing (the parsed reply's too), and each decoding starts with the other's result freed.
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
    static const QByteArray bytes = [] {
        const QStringList names{"贵州茅台", "平安银行", "宁德时代", "招商银行", "腾讯控股"};
        QJsonArray trades;
        for (int i = 0; i < recordCount; ++i) {
            QJsonObject trade{
                {"id", 100000 + i},
                {"accountId", 12},
                {"stockCode", QStringLiteral("%1").arg(600000 + i % 900, 6, 10, QLatin1Char('0'))},
                {"stockName", names.at(i % names.size())},
                {"tradeType", i % 3 == 0 ? "卖出" : "买入"},
                {"price", 10.0 + (i % 5000) / 100.0},
                {"quantity", 100 * (1 + i % 50)},
                {"amount", 1000.0 + i * 1.5},
                {"fee", 5.0 + (i % 7) * 0.13},
                {"stampDuty", i % 3 == 0 ? 1.25 : 0.0},
                {"totalCost", 1006.25 + i * 1.5},
                {"tradeDate", QStringLiteral("2024-03-%1 10:15:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            };
            if (i % 4 == 0)
                trade.insert("remark", "按计划建仓");
            trades.append(trade);
        }
        const QJsonObject reply{{"code", 200}, {"msg", "success"}, {"data", trades}};
        return QJsonDocument(reply).toJson(QJsonDocument::Compact);
    }();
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

// Both measures time what is made from the bytes; freeing the result is left out of the timing, since it
// is no part of decoding (and freeing 50,000 strings would weigh on the entities' side alone).
void BM_QJsonDocumentParse(benchmark::State &state)
{
    const QByteArray bytes = replyBytes();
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
    if (decodeTrades(bytes).trades.size() != recordCount) {
        state.SkipWithError("not every trade was read");
        return;
    }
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

BENCHMARK_MAIN();
