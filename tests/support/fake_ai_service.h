#pragma once

#include "support/fake_journal_server.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QStringList>

// The AI prediction service on loopback, plain HTTP like the real one. POST /batch_predict answers a
// forecast for every symbol asked, in the service's form ({"results": {symbol: forecast}, "cached": [],
// "fresh": [...], "failed": [...]}), but only to the bearer token drawn for this instance: anything else
// gets 401, a body without a list of symbols 422. Other answers are queued with enqueueReply().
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

    // A forecast of five days after the last known day, the same for the same symbol.
    QJsonObject forecastFor(const QString &symbol) const;

    // The symbols of each batch received, in order of arrival (also those answered from the queue).
    QList<QStringList> batches() const;
    QList<RecordedRequest> requests() const;
    void clearRequests();

private:
    FakeReply answer(const RecordedRequest &request) const;

    FakeJournalServer m_server;
    QString m_token;
    QDate m_lastKnownDate;
    QHash<QString, QJsonObject> m_forecasts;
    QSet<QString> m_failing;
};
