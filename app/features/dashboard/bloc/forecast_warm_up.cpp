/*
 * Turns the held codes into one batch request per market group and stores each forecast under the
 * codes that share its symbol. A preload copies the codes and defers to the event loop; the run
 * then picks the symbols to ask and awaits the groups in sequence. Symbols enter the day's record
 * before the first request leaves, so a second run that starts while the first still waits does
 * not ask for them again. From the first wait on, the coroutine works on its own copies.
 */
#include "features/dashboard/bloc/forecast_warm_up.h"

#include "core/utils/clock.h"
#include "core/utils/date_utils.h"
#include "core/utils/storage_utils.h"
#include "features/ai_prediction/data/ai_prediction_client.h"
#include "features/dashboard/bloc/dashboard_bloc.h"

#include <QJsonObject>
#include <QTimer>

namespace {

// Minutes of the local day: before 09:30, or from `closeMinute` on.
bool outsideSession(int minute, int closeMinute)
{
    // The opening minute is 570 and the close is exclusive: with a close of 900, 14:59 (899) is
    // inside the session and 15:00 (900) is outside.
    return minute < 9 * 60 + 30 || minute >= closeMinute;
}

// One batch, stored under every held code of each symbol answered (a symbol no position has is stored
// under itself), in the reply's order. A result that is not an object ends the batch; what was stored
// before it stays. An empty result is no forecast and is not kept.
QCoro::Task<> askGroup(AiPredictionClient client, QStringList symbols, QHash<QString, QStringList> codesOfSymbol,
                       std::chrono::milliseconds wait)
{
    const AiResult<AiPredictionClient::Batch> batch = co_await client.batchPredict(symbols, wait);
    if (!batch)
        co_return;
    for (const auto &[symbol, forecast] : batch->results) {
        if (!forecast.isObject())
            co_return;
        if (forecast.toObject().isEmpty())
            continue;
        const QJsonObject entry{{QStringLiteral("source"), QStringLiteral("batch_preload")},
                                {QStringLiteral("symbol"), symbol},
                                {QStringLiteral("data"), forecast}};
        const QStringList codes = codesOfSymbol.value(symbol, {symbol});
        for (const QString &code : codes)
            co_await StorageUtils::savePrediction(code, entry);
    }
}

// Works from the full list of held codes, not only the queued ones, so a forecast asked for one
// code is also stored under the other held codes of that symbol. Codes without a symbol are left
// out and repeated codes count once.
QHash<QString, QStringList> heldCodesBySymbol(const QStringList &codes)
{
    QHash<QString, QStringList> bySymbol;
    for (const QString &code : codes) {
        const QString symbol = AiPredictionClient::symbolOf(code);
        if (!symbol.isEmpty() && !bySymbol[symbol].contains(code))
            bySymbol[symbol].append(code);
    }
    return bySymbol;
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
    // With this object as the timer's context, the run is dropped if the object is destroyed
    // before the event loop gets to it.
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
    // The US session falls in the local evening and moves by an hour with the month. At 21:45
    // (1305) in July the window is over, as it ends at 1290; in January it is still open until
    // 1350.
    const int month = localTime.date().month();
    const bool summer = month >= 3 && month <= 10;
    if (summer)
        return minute >= 4 * 60 && minute < 21 * 60 + 30;
    return minute >= 5 * 60 && minute < 22 * 60 + 30;
}

QCoro::Task<> ForecastWarmUp::run(QStringList codes)
{
    const AiPredictionClient client;
    // Tested before anything is queued, so a run without configuration does not use up the day's
    // one request per symbol.
    if (!client.isConfigured())
        co_return;
    const std::chrono::milliseconds wait = m_replyWait;
    const QList<QStringList> groups = queueGroups(codes);
    const QHash<QString, QStringList> codesOfSymbol = heldCodesBySymbol(codes);
    // Nothing below touches this object, which may be gone before a batch is answered.
    for (const QStringList &symbols : groups)
        co_await askGroup(client, symbols, codesOfSymbol, wait);
}

QList<QStringList> ForecastWarmUp::queueGroups(const QStringList &codes)
{
    // One reading of the clock serves the day key and every window test, so a run that crosses
    // midnight or a session edge stays consistent.
    const QDateTime now = Clock::now();
    // The reference stays valid because nothing else is inserted into the outer hash while the
    // loop runs.
    QSet<QString> &queuedToday = m_dailyPreheated[now.date().toString(DateUtils::dayFormat)];
    QStringList shares;
    QStringList hongKong;
    QStringList us;
    for (const QString &code : codes) {
        const QString market = DashboardBloc::detectMarket(code);
        const QString symbol = AiPredictionClient::symbolOf(code);
        // A code skipped here is not marked, so one whose market is open now can still be queued
        // by a later reload of the same day.
        if (!isInPreheatWindow(market, now) || symbol.isEmpty() || queuedToday.contains(symbol)
            || StorageUtils::getPrediction(code))
            continue;
        if (market == QLatin1String("hk"))
            hongKong.append(symbol);
        else if (market == QLatin1String("us"))
            us.append(symbol);
        else
            shares.append(symbol);
        // Marking inside the loop also removes duplicates: a second code with the same symbol
        // meets the test above and is skipped.
        queuedToday.insert(symbol);
    }
    QList<QStringList> groups;
    for (const QStringList &group : {shares, hongKong, us}) {
        if (!group.isEmpty())
            groups.append(group);
    }
    return groups;
}
