#pragma once

#include "demo_market.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

class FakeJournalServer;
class DemoStore;
struct RecordedRequest;
struct FakeReply;

// The AI prediction service of the demo, below "/ai" on the demo server, answering only the bearer token
// the run was started with. A requested forecast waits in the queue for a few seconds, runs for a few
// more and is then done; it continues the stock's demo k-line for ten days. The batch lookup knows only
// the forecasts made in this run, so a stock's first forecast goes through the queue.
class DemoAiRoutes
{
public:
    DemoAiRoutes(const DemoStore &store, QString token);

    bool load(QString *error);
    void install(FakeJournalServer &server);

private:
    struct Task
    {
        QString symbol;
        QString market;
        QDateTime created;
    };

    bool authorized(const RecordedRequest &request) const;
    FakeReply preload(const RecordedRequest &request) const;
    FakeReply batchPredict(const RecordedRequest &request) const;
    FakeReply predictAsync(const RecordedRequest &request);
    FakeReply taskState(const RecordedRequest &request);
    FakeReply fetchAndPredict(const RecordedRequest &request);
    QJsonObject forecastOf(const QString &symbol) const;

    DemoMarket m_market;
    QString m_token;
    QHash<QString, Task> m_tasks;
    QHash<QString, QJsonObject> m_forecasts;
    int m_taskCount = 0;
};
