/*
 * Plays the AI service's routes from tables in memory, on top of a FakeJournalServer that records
 * requests and hands out queued answers. The constructor ties each route to a handler, which
 * checks the token before it does anything else. Forecasts come from setForecast() or are derived
 * from the symbol's hash. m_cached links the routes: tasks that finish and fetchAndPredict() add
 * to it, and preload() reads it. A queued one-shot answer bypasses the handlers, so it changes
 * none of these tables and needs no token.
 */
#include "support/fake_ai_service.h"

#include "support/server_days.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>

namespace {

// One constant for the handler, the queued replies and batches(), which have to agree on the path
// to meet.
const QString batchPath = QStringLiteral("/batch_predict");

QString drawToken()
{
    // 32 bytes give 44 Base64 characters, the last a padding "="; without it 43 remain.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(bytes.toBase64(options));
}

// Nothing is returned when `symbols` is missing, is no array or holds anything but texts. An empty
// array is valid and gives an empty list, so the batch is answered with empty results rather than
// refused.
std::optional<QStringList> symbolsOf(const RecordedRequest &request)
{
    const QJsonValue symbols = request.jsonBody().toObject().value(QStringLiteral("symbols"));
    if (!symbols.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &symbol : symbols.toArray()) {
        if (!symbol.isString())
            return std::nullopt;
        list.append(symbol.toString());
    }
    return list;
}

FakeReply refusal(int status, const QString &detail)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("detail"), detail}}, status);
}

} // namespace

// Token and last known date are fixed here for the object's life; reset() leaves them alone, so a
// client configured earlier is still accepted.
FakeAiService::FakeAiService(QObject *parent)
    : QObject(parent)
    , m_server(FakeJournalServer::Scheme::Http)
    , m_token(drawToken())
    , m_lastKnownDate(ServerDays::today().addDays(-1))
{
    reset();
    m_server.setHandler("POST", batchPath,
                        [this](const RecordedRequest &request) { return answer(request); });
    // By prefix, as the market and symbol are part of the path; the task route below does the same
    // for its id.
    m_server.setPrefixHandler("GET", QStringLiteral("/preload/"),
                              [this](const RecordedRequest &request) { return preload(request); });
    m_server.setHandler("POST", QStringLiteral("/predict_async"),
                        [this](const RecordedRequest &request) { return accept(request); });
    m_server.setPrefixHandler("GET", QStringLiteral("/task/"),
                              [this](const RecordedRequest &request) { return taskState(request); });
    m_server.setHandler("POST", QStringLiteral("/fetch_and_predict"),
                        [this](const RecordedRequest &request) { return fetchAndPredict(request); });
    // Only the token is checked; the report's content is left to the recorded request.
    m_server.setHandler("POST", QStringLiteral("/positions/report"), [this](const RecordedRequest &request) {
        return authorized(request) ? FakeReply::json(QJsonObject{{QStringLiteral("ok"), true}})
                                   : refusal(401, QStringLiteral("Invalid token"));
    });
}

bool FakeAiService::listen()
{
    return m_server.listen();
}

QString FakeAiService::errorString() const
{
    return m_server.errorString();
}

QString FakeAiService::baseUrl() const
{
    return m_server.baseOrigin();
}

QString FakeAiService::token() const
{
    return m_token;
}

void FakeAiService::setForecast(const QString &symbol, const QJsonObject &forecast)
{
    m_forecasts.insert(symbol, forecast);
}

void FakeAiService::setFailing(const QString &symbol)
{
    // Only batches look at this set: preload, tasks and fetchAndPredict() still give a forecast
    // for a failing symbol.
    m_failing.insert(symbol);
}

void FakeAiService::enqueueReply(const FakeReply &reply)
{
    m_server.enqueueReply("POST", batchPath, reply);
}

void FakeAiService::enqueueReply(const QString &method, const QString &path, const FakeReply &reply)
{
    // For a path served by prefix this makes an exact route without a handler; once its queue is
    // empty, requests reach the prefix handler again.
    m_server.enqueueReply(method, path, reply);
}

void FakeAiService::reset()
{
    // The constructor relies on this for the default script and acceptance. Answers still queued
    // or held back in m_server are not touched.
    m_progress = {QJsonObject{{QStringLiteral("status"), QStringLiteral("queued")},
                              {QStringLiteral("queue_position"), 1},
                              {QStringLiteral("total_pending"), 3}},
                  QJsonObject{{QStringLiteral("status"), QStringLiteral("processing")},
                              {QStringLiteral("total_pending"), 2}},
                  QJsonObject{{QStringLiteral("status"), QStringLiteral("done")}}};
    m_acceptance = QJsonObject{{QStringLiteral("status"), QStringLiteral("queued")},
                               {QStringLiteral("queue_position"), 1},
                               {QStringLiteral("message"), QStringLiteral("已加入推演队列")}};
    m_cached.clear();
    m_failing.clear();
    m_forecasts.clear();
    m_tasks.clear();
    // Numbering starts over, so the next task is "task-1" again and a test can name its path
    // beforehand.
    m_taskCount = 0;
    m_server.clearRequests();
}

void FakeAiService::setCached(const QString &symbol, bool cached)
{
    if (cached)
        m_cached.insert(symbol);
    else
        m_cached.remove(symbol);
}

void FakeAiService::setTaskProgress(const QList<QJsonObject> &steps)
{
    // The place in the script is each task's own poll count, so a task already polled twice goes
    // on at the third of the new steps.
    m_progress = steps;
}

void FakeAiService::setAcceptance(const QJsonObject &reply)
{
    m_acceptance = reply;
}

QJsonObject FakeAiService::forecastFor(const QString &symbol) const
{
    // A price level of its own per symbol, so that two forecasts are told apart.
    const QByteArray digest = QCryptographicHash::hash(symbol.toUtf8(), QCryptographicHash::Sha256);
    // Between 5 and 262.55: first bytes of 10 and 50 give 5 + 10 + 0.50 = 15.50.
    double close = 5 + quint8(digest.at(0)) + quint8(digest.at(1)) / 100.0;
    QJsonArray predictions;
    QDate day = m_lastKnownDate;
    for (int i = 0; i < 5; ++i) {
        // Skips weekends: Friday (5) moves on 3 days, Saturday 2 and Sunday 1, all to Monday;
        // other days move on 1. Holidays are not considered.
        day = day.addDays(day.dayOfWeek() >= 5 ? 8 - day.dayOfWeek() : 1);
        const double open = close;
        // Each day takes its own digest byte, for a move from -2% to just under +2%: a byte of 192
        // gives 64 / 6400, or +1%. The day opens at the close before it.
        close = open * (1 + (quint8(digest.at(2 + i)) - 128) / 6400.0);
        // High and low lie 1% outside the open and close, so they enclose both on rising and
        // falling days alike.
        predictions.append(QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)},
                                       {QStringLiteral("open"), open},
                                       {QStringLiteral("high"), std::max(open, close) * 1.01},
                                       {QStringLiteral("low"), std::min(open, close) * 0.99},
                                       {QStringLiteral("close"), close}});
    }
    return QJsonObject{{QStringLiteral("model"), QStringLiteral("kline-forecast-small")},
                       {QStringLiteral("last_known_date"), m_lastKnownDate.toString(Qt::ISODate)},
                       {QStringLiteral("context_used"), 400},
                       {QStringLiteral("predictions"), predictions}};
}

QList<QStringList> FakeAiService::batches() const
{
    QList<QStringList> all;
    // A malformed body adds an empty list instead of being skipped, so the indexes match those of
    // the recorded batch requests.
    for (const RecordedRequest &request : m_server.requestsTo("POST", batchPath))
        all.append(symbolsOf(request).value_or(QStringList()));
    return all;
}

QList<RecordedRequest> FakeAiService::requests() const
{
    return m_server.requests();
}

QList<RecordedRequest> FakeAiService::requestsTo(const QString &method, const QString &path) const
{
    return m_server.requestsTo(method, path);
}

QStringList FakeAiService::calls() const
{
    QStringList calls;
    for (const RecordedRequest &request : m_server.requests())
        calls.append(request.method + u' ' + request.path);
    return calls;
}

void FakeAiService::clearRequests()
{
    m_server.clearRequests();
}

bool FakeAiService::authorized(const RecordedRequest &request) const
{
    // An exact comparison: "bearer" in lower case or a second space is refused.
    return request.header("Authorization") == "Bearer " + m_token.toLatin1();
}

FakeReply FakeAiService::preload(const RecordedRequest &request) const
{
    if (!authorized(request))
        return refusal(401, QStringLiteral("Invalid token"));
    // "/preload/a/600519" splits into "", "preload", "a" and "600519", so the symbol starts at
    // section 3. The market is not looked at: a cached symbol is found under any.
    const QString symbol = request.path.section(u'/', 3);
    if (!m_cached.contains(symbol))
        return FakeReply::json(QJsonObject{{QStringLiteral("data"), QJsonValue::Null}});
    const QJsonObject forecast = m_forecasts.value(symbol, forecastFor(symbol));
    return FakeReply::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("prediction"), forecast}}}});
}

FakeReply FakeAiService::accept(const RecordedRequest &request)
{
    if (!authorized(request))
        return refusal(401, QStringLiteral("Invalid token"));
    // A body without a symbol is not refused; its task runs for an empty symbol.
    const QString symbol = request.jsonBody().toObject().value(QStringLiteral("symbol")).toString();
    const QString taskId = QStringLiteral("task-%1").arg(++m_taskCount);
    m_tasks.insert(taskId, Task{symbol, 0});
    // A copy, so the id goes into this reply alone and the scripted acceptance stays as set.
    QJsonObject reply = m_acceptance;
    reply.insert(QStringLiteral("task_id"), taskId);
    // A task accepted as done needs no poll before preload() finds its forecast.
    if (reply.value(QStringLiteral("status")) == QStringLiteral("done"))
        m_cached.insert(symbol);
    return FakeReply::json(reply);
}

FakeReply FakeAiService::taskState(const RecordedRequest &request)
{
    if (!authorized(request))
        return refusal(401, QStringLiteral("Invalid token"));
    const auto found = m_tasks.find(request.path.mid(QStringLiteral("/task/").size()));
    if (found == m_tasks.end())
        return refusal(404, QStringLiteral("Task not found"));
    // With the three default steps, polls 0, 1 and 2 take their own step and later ones stay at
    // index 2. An empty script gives index -1, for which value() returns an empty object, so such
    // a task never gets done.
    QJsonObject step = m_progress.value(std::min<qsizetype>(found->polls, m_progress.size() - 1));
    ++found->polls;
    if (step.value(QStringLiteral("status")) != QStringLiteral("done"))
        return FakeReply::json(step);
    m_cached.insert(found->symbol);
    // Three cases for a done step: without the key the forecast is filled in, with null the key is
    // taken out so the reply has no forecast, and any other value is sent as scripted.
    if (!step.contains(QStringLiteral("prediction_result")))
        step.insert(QStringLiteral("prediction_result"), m_forecasts.value(found->symbol, forecastFor(found->symbol)));
    else if (step.value(QStringLiteral("prediction_result")).isNull())
        step.remove(QStringLiteral("prediction_result"));
    return FakeReply::json(step);
}

FakeReply FakeAiService::fetchAndPredict(const RecordedRequest &request)
{
    if (!authorized(request))
        return refusal(401, QStringLiteral("Invalid token"));
    const QString symbol = request.jsonBody().toObject().value(QStringLiteral("symbol")).toString();
    // Held from now on, so a later preload of the symbol finds it.
    m_cached.insert(symbol);
    return FakeReply::json(m_forecasts.value(symbol, forecastFor(symbol)));
}

FakeReply FakeAiService::answer(const RecordedRequest &request) const
{
    if (!authorized(request))
        return refusal(401, QStringLiteral("Invalid token"));
    const std::optional<QStringList> symbols = symbolsOf(request);
    if (!symbols)
        return refusal(422, QStringLiteral("symbols must be a list of texts"));
    QJsonObject results;
    QJsonArray fresh;
    QJsonArray failed;
    // A symbol asked twice has one entry in `results` but is listed twice in `fresh` or `failed`.
    for (const QString &symbol : *symbols) {
        if (m_failing.contains(symbol)) {
            failed.append(symbol);
            continue;
        }
        results.insert(symbol, m_forecasts.value(symbol, forecastFor(symbol)));
        fresh.append(symbol);
    }
    // `cached` stays empty even for symbols in m_cached, and a batch adds none to that set.
    return FakeReply::json(QJsonObject{{QStringLiteral("results"), results},
                                       {QStringLiteral("cached"), QJsonArray()},
                                       {QStringLiteral("fresh"), fresh},
                                       {QStringLiteral("failed"), failed}});
}

int FakeAiService::heldCount() const
{
    return m_server.heldCount();
}

void FakeAiService::releaseHeld()
{
    m_server.releaseHeld();
}
