/*
 * Plays a forecast service with a queue, without any background work. A request for a forecast
 * only records a task and its creation time; each poll derives the state from the task's age, and
 * the first poll that finds it done builds the forecast and puts it in m_forecasts. The preload
 * and batch lookups read that table and never fill it, while the direct request fills it at once.
 * The market rows must be loaded before forecasts are asked for, as each one continues from them.
 */
#include "demo_ai_routes.h"

#include "support/fake_journal_server.h"
#include "support/fake_reply.h"
#include "support/recorded_request.h"
#include "support/server_days.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>

namespace {

const QString prefix = QStringLiteral("/ai");
constexpr qint64 queuedSeconds = 8;
// Counted from the task's creation like the limit above, so a task is processing from second 8 up
// to second 16, not for 16 seconds.
constexpr qint64 runningSeconds = 16;

// Errors here are a bare object with a "detail" text under a real HTTP status, unlike the
// enveloped replies of the account routes.
FakeReply refusal(int status, const QString &detail)
{
    return FakeReply::json(QJsonObject{{QStringLiteral("detail"), detail}}, status);
}

// Splits a date written as one number: 20231115 gives 2023, then 202311 % 100 = 11, then 15.
QDate dayOf(qint64 tradeDate)
{
    return QDate(int(tradeDate / 10000), int(tradeDate / 100 % 100), int(tradeDate % 100));
}

// Moves at least one day on, so a weekday never returns itself: Friday gives Monday. Public
// holidays are not skipped.
QDate nextWeekday(QDate day)
{
    do
        day = day.addDays(1);
    while (day.dayOfWeek() > 5);
    return day;
}

} // namespace

DemoAiRoutes::DemoAiRoutes(const DemoStore &store, QString token)
    : m_market(store)
    , m_token(std::move(token))
{
}

bool DemoAiRoutes::load(QString *error)
{
    return m_market.load(error);
}

void DemoAiRoutes::install(FakeJournalServer &server)
{
    // Wraps a handler so that the token is checked on each request before it runs. The wrappers
    // capture this object, which must therefore outlive the server's use of them.
    const auto bind = [this](FakeReply (DemoAiRoutes::*member)(const RecordedRequest &)) {
        return [this, member](const RecordedRequest &request) {
            return authorized(request) ? (this->*member)(request) : refusal(401, QStringLiteral("Invalid token"));
        };
    };
    // A pointer to a const method is a type of its own and does not convert to the one above,
    // hence a second wrapper.
    const auto bindConst = [this](FakeReply (DemoAiRoutes::*member)(const RecordedRequest &) const) {
        return [this, member](const RecordedRequest &request) {
            return authorized(request) ? (this->*member)(request) : refusal(401, QStringLiteral("Invalid token"));
        };
    };
    server.setPrefixHandler("GET", prefix + "/preload/", bindConst(&DemoAiRoutes::preload));
    server.setHandler("POST", prefix + "/batch_predict", bindConst(&DemoAiRoutes::batchPredict));
    server.setHandler("POST", prefix + "/predict_async", bind(&DemoAiRoutes::predictAsync));
    server.setPrefixHandler("GET", prefix + "/task/", bind(&DemoAiRoutes::taskState));
    server.setHandler("POST", prefix + "/fetch_and_predict", bind(&DemoAiRoutes::fetchAndPredict));
    server.setHandler("POST", prefix + "/positions/report", [this](const RecordedRequest &request) {
        return authorized(request) ? FakeReply::json(QJsonObject{{QStringLiteral("ok"), true}})
                                   : refusal(401, QStringLiteral("Invalid token"));
    });
}

bool DemoAiRoutes::authorized(const RecordedRequest &request) const
{
    // With an empty token every request is refused; otherwise a header of "Bearer " with nothing
    // after it would match.
    return !m_token.isEmpty() && request.header("Authorization") == "Bearer " + m_token.toLatin1();
}

FakeReply DemoAiRoutes::preload(const RecordedRequest &request) const
{
    // Takes what follows the fourth slash, so one segment between "preload" and the symbol is
    // skipped: "/ai/preload/x/600000" gives "600000".
    const QString symbol = request.path.section(u'/', 4);
    const auto found = m_forecasts.constFind(symbol);
    if (found == m_forecasts.constEnd())
        return FakeReply::json(QJsonObject{{QStringLiteral("data"), QJsonValue::Null}});
    return FakeReply::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("prediction"), *found}}}});
}

FakeReply DemoAiRoutes::batchPredict(const RecordedRequest &request) const
{
    QJsonObject results;
    QJsonArray failed;
    // Each symbol ends up in one of the two lists. No forecast is made for a failed one; the
    // client has to request it.
    for (const QJsonValue &symbol : request.jsonBody().toObject().value(QStringLiteral("symbols")).toArray()) {
        const auto found = m_forecasts.constFind(symbol.toString());
        if (found == m_forecasts.constEnd())
            failed.append(symbol);
        else
            results.insert(symbol.toString(), *found);
    }
    return FakeReply::json(QJsonObject{{QStringLiteral("results"), results}, {QStringLiteral("failed"), failed}});
}

FakeReply DemoAiRoutes::predictAsync(const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    // The counter is raised first, so the ids run demo-1, demo-2 and so on, and no two tasks of
    // this object share one.
    const QString taskId = QStringLiteral("demo-%1").arg(++m_taskCount);
    m_tasks.insert(taskId, Task{body.value(QStringLiteral("symbol")).toString(),
                                body.value(QStringLiteral("market")).toString(), QDateTime::currentDateTimeUtc()});
    return FakeReply::json(QJsonObject{{QStringLiteral("task_id"), taskId},
                                       {QStringLiteral("status"), QStringLiteral("queued")},
                                       {QStringLiteral("queue_position"), 2},
                                       {QStringLiteral("message"), QStringLiteral("已加入推演队列")}});
}

FakeReply DemoAiRoutes::taskState(const RecordedRequest &request)
{
    const auto found = m_tasks.constFind(request.path.section(u'/', 3));
    if (found == m_tasks.constEnd())
        return refusal(404, QStringLiteral("Task not found"));
    // Whole seconds in UTC, the same clock the task was stamped with.
    const qint64 age = found->created.secsTo(QDateTime::currentDateTimeUtc());
    if (age < queuedSeconds) {
        // The place in the queue falls from the 2 given at the start to 1 during the first four
        // seconds, then to 0.
        return FakeReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("queued")},
                                           {QStringLiteral("queue_position"), age < queuedSeconds / 2 ? 1 : 0},
                                           {QStringLiteral("total_pending"), 3},
                                           {QStringLiteral("processing_now"), QJsonArray{QStringLiteral("000001")}}});
    }
    if (age < runningSeconds) {
        return FakeReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("processing")},
                                           {QStringLiteral("total_pending"), 1}});
    }
    // The lookups know the forecast only from here on, so a task that is never polled after 16
    // seconds never reaches them. The task stays, and a later poll builds the forecast again from
    // the same inputs.
    const QJsonObject forecast = forecastOf(found->symbol);
    m_forecasts.insert(found->symbol, forecast);
    return FakeReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("done")},
                                       {QStringLiteral("prediction_result"), forecast}});
}

FakeReply DemoAiRoutes::fetchAndPredict(const RecordedRequest &request)
{
    const QString symbol = request.jsonBody().toObject().value(QStringLiteral("symbol")).toString();
    // Skips the queue, and replies with the forecast itself rather than wrapping it in a status.
    const QJsonObject forecast = forecastOf(symbol);
    m_forecasts.insert(symbol, forecast);
    return FakeReply::json(forecast);
}

// Ten weekdays after the stock's last demo row, a walk of its own per symbol from the last close.
QJsonObject DemoAiRoutes::forecastOf(const QString &symbol) const
{
    const QJsonArray rows = m_market.klineRows(symbol, 1);
    const QJsonObject last = rows.isEmpty() ? QJsonObject() : rows.last().toObject();
    // A stock without rows starts from a close of 10 and from yesterday, so its first predicted
    // day is today or the next weekday.
    double close = last.value(QStringLiteral("close")).toDouble(10);
    QDate day = last.contains(QStringLiteral("tradeDate"))
                    ? dayOf(last.value(QStringLiteral("tradeDate")).toInteger())
                    : ServerDays::today().addDays(-1);
    // Must be read before the loop, which moves the day on.
    const QString lastKnown = day.toString(Qt::ISODate);
    // The hash serves as a fixed source of varied numbers: the same symbol gets the same walk each
    // time. Its 32 bytes cover the 20 used, ten for the closes and ten for the swings.
    const QByteArray digest = QCryptographicHash::hash(symbol.toUtf8(), QCryptographicHash::Sha256);
    QJsonArray predictions;
    for (int i = 0; i < 10; ++i) {
        day = nextWeekday(day);
        const double open = close;
        // A byte from 0 to 255 becomes a daily change of -3.1% to about +3.3%: byte 164 gives 40 /
        // 4000, so an open of 10 closes at 10.1. The cast matters because a plain char may be
        // negative.
        close = open * (1 + (quint8(digest.at(i)) - 124) / 4000.0);
        // From 0 to 1.9% of the open. It is never negative, so the high and low always enclose
        // both open and close.
        const double swing = open * (quint8(digest.at(10 + i)) % 20) / 1000.0;
        predictions.append(QJsonObject{{QStringLiteral("date"), day.toString(Qt::ISODate)},
                                       {QStringLiteral("open"), open},
                                       {QStringLiteral("high"), std::max(open, close) + swing},
                                       {QStringLiteral("low"), std::min(open, close) - swing},
                                       {QStringLiteral("close"), close}});
    }
    return QJsonObject{{QStringLiteral("model"), QStringLiteral("demo/Kronos-small_MERGED_LR1E-5")},
                       {QStringLiteral("last_known_date"), lastKnown},
                       {QStringLiteral("context_used"), 400},
                       {QStringLiteral("predictions"), predictions}};
}
