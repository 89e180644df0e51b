#include "features/dashboard/bloc/forecast_warm_up.h"

#include "core/config/app_config.h"
#include "core/network/http_transport.h"
#include "core/network/json_parser.h"
#include "core/network/ordered_json_object.h"
#include "core/network/reply_text.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "features/dashboard/bloc/dashboard_bloc.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTimer>

namespace {

struct Service
{
    QString baseUrl;
    QString token;
};

// Minutes of the local day: before 09:30, or from `closeMinute` on.
bool outsideSession(int minute, int closeMinute)
{
    return minute < 9 * 60 + 30 || minute >= closeMinute;
}

TransportRequest batchRequest(const Service &service, const QStringList &symbols)
{
    TransportRequest request;
    request.method = "POST";
    request.url = QUrl(service.baseUrl + QStringLiteral("/batch_predict"));
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + service.token.toUtf8()}};
    request.body = OrderedJsonObject()
                       .add(QStringLiteral("symbols"), symbols)
                       .add(QStringLiteral("priority"), "low")
                       .toJson();
    return request;
}

// The `results` of a batch reply; none when the reply is not one the service gives on success.
std::optional<QJsonObject> resultsOf(const RawReply &reply)
{
    if (reply.status != 200)
        return std::nullopt;
    const std::optional<QString> text = ReplyText::byContentType(reply.body, reply.header("Content-Type"));
    if (!text)
        return std::nullopt;
    const std::expected<QJsonValue, QString> json = JsonParser::parse(*text);
    if (!json || !json->isObject())
        return std::nullopt;
    const QJsonValue results = json->toObject().value(QStringLiteral("results"));
    if (results.isUndefined() || results.isNull())
        return QJsonObject();
    if (!results.isObject())
        return std::nullopt;
    return results.toObject();
}

// One batch, stored under every held code of each symbol answered (a symbol no position has is stored
// under itself). A result that is not an object ends the batch; what was stored before it stays.
QCoro::Task<> askGroup(Service service, QStringList symbols, QHash<QString, QStringList> codesOfSymbol,
                       std::chrono::milliseconds wait)
{
    auto *manager = new QNetworkAccessManager;
    const TransportResult reply = co_await HttpTransport::sendWithin(
        *manager, batchRequest(service, symbols), wait, [manager] { manager->deleteLater(); });
    if (!reply)
        co_return;
    const std::optional<QJsonObject> results = resultsOf(*reply);
    if (!results)
        co_return;
    for (auto it = results->begin(); it != results->end(); ++it) {
        if (!it.value().isObject())
            co_return;
        const QJsonObject entry{{QStringLiteral("source"), QStringLiteral("batch_preload")},
                                {QStringLiteral("symbol"), it.key()},
                                {QStringLiteral("data"), it.value()}};
        const QStringList codes = codesOfSymbol.value(it.key(), {it.key()});
        for (const QString &code : codes)
            co_await StorageUtils::savePrediction(code, entry);
    }
}

QHash<QString, QStringList> heldCodesBySymbol(const QStringList &codes)
{
    QHash<QString, QStringList> bySymbol;
    for (const QString &code : codes) {
        const QString symbol = ForecastWarmUp::symbolOf(code);
        if (!symbol.isEmpty() && !bySymbol[symbol].contains(code))
            bySymbol[symbol].append(code);
    }
    return bySymbol;
}

QString withoutTrailingSlash(QString address)
{
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

} // namespace

ForecastWarmUp::ForecastWarmUp(std::chrono::milliseconds replyWait, QObject *parent)
    : QObject(parent), m_replyWait(replyWait)
{
}

void ForecastWarmUp::preloadPredictionsForPositions(const QList<StockPosition> &positions)
{
    if (positions.isEmpty())
        return;
    QStringList codes;
    for (const StockPosition &position : positions)
        codes.append(position.stockCode);
    QTimer::singleShot(0, this, [this, codes] { run(codes); });
}

bool ForecastWarmUp::isInPreheatWindow(const QString &market, const QDateTime &localTime)
{
    const int minute = localTime.time().hour() * 60 + localTime.time().minute();
    if (market == QLatin1String("a") || market == QLatin1String("etf") || market == QLatin1String("fund"))
        return outsideSession(minute, 15 * 60);
    if (market == QLatin1String("hk"))
        return outsideSession(minute, 16 * 60);
    if (market != QLatin1String("us"))
        return false;
    const int month = localTime.date().month();
    const bool summer = month >= 3 && month <= 10;
    if (summer)
        return minute >= 4 * 60 && minute < 21 * 60 + 30;
    return minute >= 5 * 60 && minute < 22 * 60 + 30;
}

QString ForecastWarmUp::symbolOf(const QString &code)
{
    return DashboardBloc::codeDigits(code);
}

QCoro::Task<> ForecastWarmUp::run(QStringList codes)
{
    const AppConfig &config = AppConfig::current();
    const Service service{withoutTrailingSlash(config.aiBaseUrl), config.aiToken};
    if (service.baseUrl.isEmpty() || service.token.isEmpty())
        co_return;
    const std::chrono::milliseconds wait = m_replyWait;
    const QList<QStringList> groups = queueGroups(codes);
    const QHash<QString, QStringList> codesOfSymbol = heldCodesBySymbol(codes);
    // Nothing below touches this object, which may be gone before a batch is answered.
    for (const QStringList &symbols : groups)
        co_await askGroup(service, symbols, codesOfSymbol, wait);
}

QList<QStringList> ForecastWarmUp::queueGroups(const QStringList &codes)
{
    const QDateTime now = Clock::now();
    QSet<QString> &queuedToday = m_dailyPreheated[now.date().toString(QStringLiteral("yyyy-MM-dd"))];
    QStringList shares;
    QStringList hongKong;
    QStringList us;
    for (const QString &code : codes) {
        const QString market = DashboardBloc::detectMarket(code);
        const QString symbol = symbolOf(code);
        if (!isInPreheatWindow(market, now) || symbol.isEmpty() || queuedToday.contains(symbol)
            || StorageUtils::getPrediction(code))
            continue;
        if (market == QLatin1String("hk"))
            hongKong.append(symbol);
        else if (market == QLatin1String("us"))
            us.append(symbol);
        else
            shares.append(symbol);
        queuedToday.insert(symbol);
    }
    QList<QStringList> groups;
    for (const QStringList &group : {shares, hongKong, us}) {
        if (!group.isEmpty())
            groups.append(group);
    }
    return groups;
}
