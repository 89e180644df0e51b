#include "support/fake_ai_service.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRandomGenerator>

namespace {

const QString batchPath = QStringLiteral("/batch_predict");

QString drawToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    const auto options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(bytes.toBase64(options));
}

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

FakeAiService::FakeAiService(QObject *parent)
    : QObject(parent)
    , m_server(FakeJournalServer::Scheme::Http)
    , m_token(drawToken())
    , m_lastKnownDate(QDate::currentDate().addDays(-1))
{
    m_server.setHandler("POST", batchPath,
                        [this](const RecordedRequest &request) { return answer(request); });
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
    m_failing.insert(symbol);
}

void FakeAiService::enqueueReply(const FakeReply &reply)
{
    m_server.enqueueReply("POST", batchPath, reply);
}

QJsonObject FakeAiService::forecastFor(const QString &symbol) const
{
    // A price level of its own per symbol, so that two forecasts are told apart.
    const QByteArray digest = QCryptographicHash::hash(symbol.toUtf8(), QCryptographicHash::Sha256);
    double close = 5 + quint8(digest.at(0)) + quint8(digest.at(1)) / 100.0;
    QJsonArray predictions;
    QDate day = m_lastKnownDate;
    for (int i = 0; i < 5; ++i) {
        day = day.addDays(day.dayOfWeek() >= 5 ? 8 - day.dayOfWeek() : 1);
        const double open = close;
        close = open * (1 + (quint8(digest.at(2 + i)) - 128) / 6400.0);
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
    for (const RecordedRequest &request : m_server.requestsTo("POST", batchPath))
        all.append(symbolsOf(request).value_or(QStringList()));
    return all;
}

QList<RecordedRequest> FakeAiService::requests() const
{
    return m_server.requests();
}

void FakeAiService::clearRequests()
{
    m_server.clearRequests();
}

FakeReply FakeAiService::answer(const RecordedRequest &request) const
{
    if (request.header("Authorization") != "Bearer " + m_token.toLatin1())
        return refusal(401, QStringLiteral("Invalid token"));
    const std::optional<QStringList> symbols = symbolsOf(request);
    if (!symbols)
        return refusal(422, QStringLiteral("symbols must be a list of texts"));
    QJsonObject results;
    QJsonArray fresh;
    QJsonArray failed;
    for (const QString &symbol : *symbols) {
        if (m_failing.contains(symbol)) {
            failed.append(symbol);
            continue;
        }
        results.insert(symbol, m_forecasts.value(symbol, forecastFor(symbol)));
        fresh.append(symbol);
    }
    return FakeReply::json(QJsonObject{{QStringLiteral("results"), results},
                                       {QStringLiteral("cached"), QJsonArray()},
                                       {QStringLiteral("fresh"), fresh},
                                       {QStringLiteral("failed"), failed}});
}
