// What reading a reply costs the window's thread at the clients' bounds (ReplySizeLimit, the AI
// client's), in the shapes that cost most per byte, against the largest real reply of the same client.
// The journal's replies go through the shared client's parsing, the envelope and the trade list's reader
// (a reply of any other shape is refused item by item there, the dearest way), the AI service's through
// the reader of written JSON. Counters: each shape's milliseconds, and `worst_to_largest`, the dearest
// shape over the largest real reply, for each client; all measured in one loop, shapes in turn. A shape that
// does not parse, or a largest reply not read whole, is an error (WorkDone): it would time a refusal. The list
// screens shown with the dearest reply each accepts are measured beside them (screen_holds.cpp).
#include "support/app_look.h"
#include "support/bench_trades.h"
#include "support/work_done.h"
#include "core/network/json_parser.h"
#include "core/network/reply_size_limit.h"
#include "data/models/base_response.h"
#include "data/models/tolerant_list.h"
#include "data/models/trade_model.h"
#include "features/ai_prediction/data/ai_prediction_client.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace {

const QByteArray kEnvelopeHead = "{\"code\":200,\"msg\":\"success\",\"data\":";
// The envelope's brace, its two commas and the data's bracket.
constexpr qint64 kEnvelopeItems = 4;

// `count` copies of `value`, as the elements of a JSON array.
QByteArray arrayOf(const QByteArray &value, qint64 count)
{
    QByteArray array;
    array.reserve(count * (value.size() + 1) + 2);
    array += '[';
    for (qint64 index = 0; index < count; ++index) {
        if (index > 0)
            array += ',';
        array += value;
    }
    return array + ']';
}

// A text of Chinese characters that, quoted and followed by a comma, takes `bytes` bytes.
QByteArray chineseText(qint64 bytes)
{
    const QByteArray character = QString::fromUtf8("买").toUtf8();
    return '"' + character.repeated((bytes - 3) / character.size()) + '"';
}

// An object of `members` numeric members.
QByteArray numbersObject(int members)
{
    QByteArray object = "{";
    for (int member = 0; member < members; ++member)
        object += (member > 0 ? ",\"m" : "\"m") + QByteArray::number(member) + "\":1";
    return object + '}';
}

// The largest real reply of the journal: 10,000 trades of the trade list, as the demo server gives them.
QByteArray largestJournalReply()
{
    return BenchTrades::listReply(10000, 1, [](int) { return true; });
}

// The largest real reply of the AI service: the forecasts of 3,000 held symbols in one batch lookup.
QByteArray largestAiReply()
{
    QJsonObject results;
    QJsonArray fresh;
    for (int i = 0; i < 3000; ++i) {
        QJsonArray predictions;
        for (int day = 0; day < 5; ++day)
            predictions.append(QJsonObject{{"date", QStringLiteral("2024-03-%1").arg(11 + day)},
                                           {"open", 10.5 + day},
                                           {"high", 11.25 + day},
                                           {"low", 10.125 + day},
                                           {"close", 10.75 + day}});
        const QString symbol = QStringLiteral("%1").arg(600000 + i, 6, 10, QLatin1Char('0'));
        results.insert(symbol, QJsonObject{{"model", "kline-forecast-small"},
                                           {"last_known_date", "2024-03-08"},
                                           {"context_used", 400},
                                           {"predictions", predictions}});
        fresh.append(symbol);
    }
    return QJsonDocument(QJsonObject{{"results", results}, {"cached", QJsonArray{}}, {"fresh", fresh},
                                     {"failed", QJsonArray{}}})
        .toJson(QJsonDocument::Compact);
}

struct Shape
{
    std::string name;
    QByteArray bytes;
};

// Replies just within the journal's bounds, each dear in its own way.
std::vector<Shape> journalShapes()
{
    const qint64 items = ReplySizeLimit::maxItems - kEnvelopeItems;
    const qint64 objects = ReplySizeLimit::maxObjects - 1;
    const qint64 textBytes = (ReplySizeLimit::maxBytes - 64) / items;
    return {
        {"numbers", kEnvelopeHead + arrayOf("1", items) + '}'},
        {"objects", kEnvelopeHead + arrayOf(numbersObject(int(items / objects) - 1), objects) + '}'},
        {"texts", kEnvelopeHead + arrayOf(chineseText(textBytes), items) + '}'},
        {"one_text", kEnvelopeHead + chineseText(ReplySizeLimit::maxBytes - 64) + '}'},
    };
}

std::vector<Shape> aiShapes()
{
    const qint64 items = AiPredictionClient::maxReplyItems - kEnvelopeItems;
    const qint64 objects = AiPredictionClient::maxReplyObjects - 1;
    const qint64 textBytes = (AiPredictionClient::maxReplyBytes - 64) / items;
    return {
        {"ai_numbers", kEnvelopeHead + arrayOf("1", items) + '}'},
        {"ai_objects", kEnvelopeHead + arrayOf(numbersObject(int(items / objects) - 1), objects) + '}'},
        {"ai_texts", kEnvelopeHead + arrayOf(chineseText(std::max<qint64>(textBytes, 6)), items) + '}'},
    };
}

Trade readTrade(const QJsonObject &json)
{
    return TradeModel::fromJson(json).toEntity();
}

// The bytes to the trade list, as the trade repository gets them; the result is freed untimed.
void readJournal(const QByteArray &bytes)
{
    QJsonValue reply = *JsonParser::parse(bytes);
    auto envelope = BaseResponse<TolerantList<Trade>>::fromJson(reply.toObject(),
                                                                TolerantList<Trade>::payload(&readTrade));
    benchmark::DoNotOptimize(envelope);
}

void readAi(const QByteArray &bytes)
{
    auto json = JsonParser::parseWritten(QString::fromUtf8(bytes));
    benchmark::DoNotOptimize(json);
}

// What each client makes of a reply before the loop: whether it parses, and how many items its list holds.
struct Reading
{
    std::function<bool(const QByteArray &)> parses;
    std::function<qsizetype(const QByteArray &)> listed;
};

const Reading journalReading{
    [](const QByteArray &bytes) { return JsonParser::parse(bytes).has_value(); },
    [](const QByteArray &bytes) -> qsizetype {
        const auto reply = JsonParser::parse(bytes);
        if (!reply)
            return -1;
        const auto envelope = BaseResponse<TolerantList<Trade>>::fromJson(reply->toObject(),
                                                                           TolerantList<Trade>::payload(&readTrade));
        return envelope && envelope->data() ? envelope->data()->items.size() : -1;
    }};

const Reading aiReading{
    [](const QByteArray &bytes) { return JsonParser::parseWritten(QString::fromUtf8(bytes)).has_value(); },
    [](const QByteArray &bytes) -> qsizetype {
        return JsonParser::parse(bytes).value_or(QJsonValue())[QStringLiteral("results")].toObject().size();
    }};

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The largest real reply and every shape, in turn, within each iteration. Checked first: every shape
// passes the client's bounds, and the bounds are at least four times the largest real reply.
void measure(benchmark::State &state, const QByteArray &largest, qsizetype largestItems,
             const std::vector<Shape> &shapes, const std::function<void(const QByteArray &)> &read,
             const Reading &reading, qint64 maxBytes, qint64 maxItems, qint64 maxObjects)
{
    if (4 * largest.size() > maxBytes || ReplySizeLimit::holdsMoreThan(largest, maxItems / 4, maxObjects / 4)) {
        WorkDone::fail(state, "the bounds are less than four times the largest real reply");
        return;
    }
    if (!WorkDone::require(state, reading.listed(largest) == largestItems, "the largest real reply is not read whole"))
        return;
    for (const Shape &shape : shapes) {
        if (shape.bytes.size() > maxBytes || ReplySizeLimit::holdsMoreThan(shape.bytes, maxItems, maxObjects)) {
            WorkDone::fail(state, shape.name + " is over the bounds");
            return;
        }
        if (!WorkDone::require(state, reading.parses(shape.bytes), shape.name + " does not parse"))
            return;
    }
    Clock::duration largestTime{};
    std::map<std::string, Clock::duration> shapeTimes;
    const auto timed = [&read](const QByteArray &bytes) {
        const auto start = Clock::now();
        read(bytes);
        return Clock::now() - start;
    };
    for (auto _ : state) {
        largestTime += timed(largest);
        for (const Shape &shape : shapes)
            shapeTimes[shape.name] += timed(shape.bytes);
    }
    const double iterations = double(state.iterations());
    double worst = 0;
    for (const auto &[name, time] : shapeTimes) {
        state.counters[name + "_ms"] = milliseconds(time) / iterations;
        worst = std::max(worst, milliseconds(time));
    }
    state.counters["largest_real_ms"] = milliseconds(largestTime) / iterations;
    state.counters["worst_to_largest"] = worst / milliseconds(largestTime);
}

void BM_JournalRepliesAtTheBounds(benchmark::State &state)
{
    measure(state, largestJournalReply(), 10000, journalShapes(), readJournal, journalReading,
            ReplySizeLimit::maxBytes, ReplySizeLimit::maxItems, ReplySizeLimit::maxObjects);
}

void BM_AiRepliesAtTheBounds(benchmark::State &state)
{
    measure(state, largestAiReply(), 3000, aiShapes(), readAi, aiReading, AiPredictionClient::maxReplyBytes,
            AiPredictionClient::maxReplyItems, AiPredictionClient::maxReplyObjects);
}

// A batch lookup's reply of one forecast of `members` numeric members, their keys in ascending or in
// descending order; the keys sort as they are numbered.
QByteArray oneForecastReply(qint64 members, bool descending)
{
    QByteArray forecast;
    forecast.reserve(members * 15 + 2);
    forecast += '{';
    for (qint64 index = 0; index < members; ++index) {
        if (index > 0)
            forecast += ',';
        const qint64 number = descending ? members - 1 - index : index;
        forecast += "\"d" + QByteArray::number(number).rightJustified(6, '0') + "\":1.5";
    }
    forecast += '}';
    return "{\"results\":{\"600519\":" + forecast + "}}";
}

// The batch lookup's reply as the AI client reads it: its written form, then the forecasts as QJsonValues.
void readBatch(const QByteArray &bytes)
{
    const auto json = JsonParser::parseWritten(QString::fromUtf8(bytes));
    auto batch = AiPredictionClient::batchOf(*json);
    benchmark::DoNotOptimize(batch);
}

// One forecast object of as many members as the AI client's bounds let through, written in descending key
// order against the same members in ascending order, both read in each iteration. Counters: the
// milliseconds of each, and `ai_descending_over_ascending`.
void BM_AiForecastMemberOrder(benchmark::State &state)
{
    // The items of the reply are its three opening braces and the commas between the forecast's members.
    const qint64 members = AiPredictionClient::maxReplyItems - 4;
    const QByteArray ascending = oneForecastReply(members, false);
    const QByteArray descending = oneForecastReply(members, true);
    for (const QByteArray *reply : {&ascending, &descending}) {
        if (reply->size() > AiPredictionClient::maxReplyBytes
            || ReplySizeLimit::holdsMoreThan(*reply, AiPredictionClient::maxReplyItems,
                                             AiPredictionClient::maxReplyObjects)) {
            WorkDone::fail(state, "the forecast is over the AI client's bounds");
            return;
        }
        const auto json = JsonParser::parseWritten(QString::fromUtf8(*reply));
        const auto batch = json ? AiPredictionClient::batchOf(*json) : AiResult<AiPredictionClient::Batch>();
        if (!WorkDone::require(state, batch && batch->results.size() == 1, "the forecast is not read"))
            return;
    }
    Clock::duration ascendingTime{};
    Clock::duration descendingTime{};
    const auto timed = [](const QByteArray &bytes) {
        const auto start = Clock::now();
        readBatch(bytes);
        return Clock::now() - start;
    };
    for (auto _ : state) {
        ascendingTime += timed(ascending);
        descendingTime += timed(descending);
    }
    const double iterations = double(state.iterations());
    state.counters["ai_ascending_ms"] = milliseconds(ascendingTime) / iterations;
    state.counters["ai_descending_ms"] = milliseconds(descendingTime) / iterations;
    state.counters["ai_descending_over_ascending"] = milliseconds(descendingTime) / milliseconds(ascendingTime);
}

} // namespace

BENCHMARK(BM_JournalRepliesAtTheBounds)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AiRepliesAtTheBounds)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AiForecastMemberOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

// The screens' cases make and show widgets: the program's look on an application object, offscreen unless
// another platform is asked for.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppLook::install();
    return WorkDone::runBenchmarks(argc, argv);
}
