#pragma once

#include "domain/entities/stock_position.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>

// Asks the AI prediction service, at low priority, for forecasts of the held stocks whose market is closed,
// and keeps them as today's forecasts, so that the prediction dialog can show one at once. One batch per
// market group (A shares with their funds, Hong Kong, US), one after the other; a symbol is asked at most
// once per local day, counted from the moment it is queued, so a failed batch is not repeated every time
// the positions reload. Nothing is asked while the service's address or token is not configured.
class ForecastWarmUp : public QObject
{
    Q_OBJECT
public:
    explicit ForecastWarmUp(std::chrono::milliseconds replyWait, QObject *parent = nullptr);

    // Returns at once; the run begins once the current event has been handled. Nothing for no positions.
    void preloadPredictionsForPositions(const QList<StockPosition> &positions);

    // Whether the market ("a", "etf", "fund", "hk" or "us") is closed at that local time, so that its
    // forecasts do not compete with the trading day's requests. Any other market never is.
    static bool isInPreheatWindow(const QString &market, const QDateTime &localTime);

private:
    QCoro::Task<> run(QStringList codes);
    // The symbols to ask now per group, in the order A, HK, US; they count as asked today from here on.
    QList<QStringList> queueGroups(const QStringList &codes);

    std::chrono::milliseconds m_replyWait;
    // Local day ("yyyy-MM-dd") to the symbols queued that day.
    QHash<QString, QSet<QString>> m_dailyPreheated;
};
