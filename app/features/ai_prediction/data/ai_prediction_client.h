#pragma once

#include "features/ai_prediction/data/ai_service_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

struct AppConfig;
class WrittenJson;

// The one client of the AI prediction service, for the prediction dialog, its background polling, the
// dashboard's forecast warm-up and the positions tab's report of held codes. The address and bearer
// token come from AppConfig; an https address is checked against the platform's and the deployment's
// certificate authorities. Plain http, which would carry the token in the clear, is taken only for
// this machine itself (port 16888 when none is given); any other http address is unsafe: every call
// fails with AiServiceError::unsafeAddress() and sends nothing.
//
// A call counts only with HTTP status 200 and a JSON object read by the stated member types, within its
// time-out; anything else is an AiServiceError. Path segments are percent-encoded, and a task id that
// could leave its path segment is refused without a request. The token goes into the Authorization
// header and nowhere else: no log line or error text holds it.
class AiPredictionClient
{
public:
    using Wait = std::chrono::milliseconds;
    static constexpr Wait preloadWhenOpening{8000};
    static constexpr Wait preloadOfFinishedTask{10000};
    static constexpr Wait batchLookupWait{30000};
    static constexpr Wait warmUpWait{180000};
    static constexpr Wait predictAsyncWait{15000};
    static constexpr Wait taskWait{8000};
    static constexpr Wait fetchAndPredictWait{90000};
    static constexpr Wait reportWait{10000};
    // What one reply may hold (see ReplySizeLimit): four times the largest real reply, rounded up, a batch
    // lookup of the forecasts of 3,000 held symbols (1.5 MB, 108,006 items, 18,002 objects). The replies
    // are read by their written form, which costs several times Qt's parse.
    static constexpr qint64 maxReplyBytes = qint64(6) * 1024 * 1024;
    static constexpr qint64 maxReplyItems = 440000;
    static constexpr qint64 maxReplyObjects = 73000;
    static constexpr int defaultPort = 16888;

    // GET /preload/{market}/{symbol}: whether the reply had a `data` object, and its `prediction`
    // (undefined when absent).
    struct Preload
    {
        bool hasData = false;
        QJsonValue prediction;
    };
    // POST /batch_predict: the members of `results` in the reply's order (none when it had none).
    struct Batch
    {
        QList<std::pair<QString, QJsonValue>> results;
    };
    // POST /predict_async. `taskId` is always usable unless the status is "done".
    struct Accepted
    {
        QString taskId;
        QString status;
        qint64 queuePosition = 0;
        QString message;
    };
    // GET /task/{task_id}. `predictionResult` is read only for "done" (undefined when absent), `error`
    // only for "failed".
    struct TaskState
    {
        QString status;
        qint64 queuePosition = 0;
        qint64 totalPending = 0;
        QStringList processingNow;
        QString message;
        QJsonValue predictionResult;
        QString error;
    };
    // POST /fetch_and_predict: the whole reply.
    struct Forecast
    {
        QJsonObject payload;
    };
    // One row of POST /positions/report.
    struct HeldSymbol
    {
        QString symbol;
        QString market;
        bool operator==(const HeldSymbol &) const = default;
    };

    // The service of the current configuration.
    AiPredictionClient();
    explicit AiPredictionClient(const AppConfig &config);

    // A safe address (https, or http on loopback) with a host, and a token.
    bool isConfigured() const;
    // The address is an http one to another machine.
    bool isUnsafe() const { return m_unsafe; }

    QCoro::Task<AiResult<Preload>> preload(QString market, QString symbol, Wait wait) const;
    QCoro::Task<AiResult<Batch>> batchPredict(QStringList symbols, Wait wait) const;
    QCoro::Task<AiResult<Accepted>> predictAsync(QString symbol, QString market, bool forceRefresh) const;
    QCoro::Task<AiResult<TaskState>> taskStatus(QString taskId) const;
    QCoro::Task<AiResult<Forecast>> fetchAndPredict(QString symbol, QString market) const;
    // Fire and forget: the reply is not read and nothing is reported.
    QCoro::Task<> reportPositions(QList<HeldSymbol> positions) const;

    // The batch lookup's reply object as batchPredict() gives it: the members of `results`, each forecast
    // as a QJsonValue, or why the reply cannot be read.
    static AiResult<Batch> batchOf(const WrittenJson &reply);

    // What the service knows a stock by: the digits of its code ("00700.HK" gives "00700").
    static QString symbolOf(const QString &stockCode);
    // Not empty, not "." or "..", and without "/", "\", "?" or "#".
    static bool isUsableTaskId(const QString &taskId);

private:
    // What a call gives, read from the reply object by its written form.
    template <typename Value> using Read = AiResult<Value> (*)(const WrittenJson &reply);

    // Sends the request and reads the reply object with `read`: the reply's text, its parse and `read` run on
    // a worker for a large reply (see ReplyReading).
    template <typename Value>
    QCoro::Task<AiResult<Value>> call(QByteArray method, QByteArray path, std::optional<QByteArray> body,
                                      Wait wait, Read<Value> read) const;
    QString withoutToken(QString text) const;

    QString m_origin;
    QString m_token;
    bool m_unsafe = false;
    std::optional<QSslConfiguration> m_ssl;
};
