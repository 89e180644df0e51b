#pragma once

#include "support/fake_journal_server.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>

// The AI prediction service on loopback, plain HTTP like the real one, answering only the bearer token
// drawn for this instance (anything else gets 401):
// - POST /batch_predict answers a forecast for every symbol asked, in the service's form ({"results":
//   {symbol: forecast}, "cached": [], "fresh": [...], "failed": [...]}); a body without a list of symbols
//   gets 422;
// - GET /preload/{market}/{symbol} answers {"data": {"prediction": forecast}} for a symbol whose forecast
//   the service holds (setCached, or a task finished here), else {"data": null};
// - POST /predict_async queues a task "task-N" whose polls (GET /task/{task_id}) walk through the
//   scripted progress (setTaskProgress), the last step repeating; a "done" step carries the forecast as
//   `prediction_result` unless the step says "prediction_result": null, and holds the forecast from then on;
// - POST /fetch_and_predict answers the forecast itself; POST /positions/report answers {"ok": true}.
// One-shot answers of any route (a status, a delay, a drop, a malformed body) come first, in order.
class FakeAiService : public QObject
{
    Q_OBJECT

public:
    explicit FakeAiService(QObject *parent = nullptr);

    bool listen();
    QString errorString() const;
    // "http://127.0.0.1:PORT", no trailing slash: the service's base address.
    QString baseUrl() const;
    // 43 characters of the URL-safe Base64 alphabet, as the service's tokens are.
    QString token() const;

    // The forecast answered for a symbol; without one, forecastFor(symbol).
    void setForecast(const QString &symbol, const QJsonObject &forecast);
    // The symbol is left out of `results` and listed in `failed`, as the service does when it has no data.
    void setFailing(const QString &symbol);
    // One-shot answers to the next batches, used first and in order (a status, a delay, a drop...).
    void enqueueReply(const FakeReply &reply);
    // The same for any route, by its exact path ("/task/task-1", "/preload/a/600519").
    void enqueueReply(const QString &method, const QString &path, const FakeReply &reply);

    // Whether preload finds a forecast of the symbol.
    void setCached(const QString &symbol, bool cached);
    // The replies of a task's polls, one per poll; the last one repeats. By default queued (1 ahead, 3
    // pending), processing, then done.
    void setTaskProgress(const QList<QJsonObject> &steps);
    // What POST /predict_async answers besides the task id (default {"status": "queued",
    // "queue_position": 1, "message": "已加入推演队列"}).
    void setAcceptance(const QJsonObject &reply);

    // A forecast of five days after the last known day, the same for the same symbol.
    QJsonObject forecastFor(const QString &symbol) const;

    // The symbols of each batch received, in order of arrival (also those answered from the queue).
    QList<QStringList> batches() const;
    // Back to the state of a new service: no forecast held, the default progress and acceptance, no
    // task, no request recorded.
    void reset();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &method, const QString &path) const;
    // The paths of the requests received, in order ("GET /preload/a/600519").
    QStringList calls() const;
    void clearRequests();
    // Answers held back (FakeReply::heldBack), as FakeJournalServer's.
    int heldCount() const;
    void releaseHeld();

private:
    FakeReply answer(const RecordedRequest &request) const;
    FakeReply preload(const RecordedRequest &request) const;
    FakeReply accept(const RecordedRequest &request);
    FakeReply taskState(const RecordedRequest &request);
    FakeReply fetchAndPredict(const RecordedRequest &request);
    bool authorized(const RecordedRequest &request) const;

    FakeJournalServer m_server;
    QString m_token;
    QDate m_lastKnownDate;
    QHash<QString, QJsonObject> m_forecasts;
    QSet<QString> m_failing;
    QSet<QString> m_cached;
    QList<QJsonObject> m_progress;
    QJsonObject m_acceptance;
    struct Task
    {
        QString symbol;
        int polls = 0;
    };
    QHash<QString, Task> m_tasks;
    int m_taskCount = 0;
};
