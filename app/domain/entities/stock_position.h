#pragma once

#include "domain/entities/entity_identity.h"

#include <QString>

#include <optional>

// One current holding of a stock or an off-exchange fund. Prices, values and profits are in currency
// units; rates and ratios are percentages. Equal only to its own copies: a reloaded list is always new.
struct StockPosition
{
    qint64 id = 0;
    qint64 accountId = 0;
    QString stockCode;
    QString stockName;
    qint64 firstBuyTime = 0;
    qint64 holdQuantity = 0;
    double averageCost = 0;
    double currentPrice = 0;
    double currentMarketValue = 0;
    double floatingProfitLoss = 0;
    double floatingProfitLossRate = 0;
    qint64 holdingDays = 0;
    qint64 shares = 0;
    double todayPctChg = 0;
    double todayProfitLoss = 0;
    double positionRatio = 0;
    std::optional<QString> tradeRemark;
    qint64 impulseBuy = 0;
    std::optional<double> stopLossPrice;
    std::optional<double> stopLossRatio;
    std::optional<double> fundPct1W;
    std::optional<double> fundPct1M;
    std::optional<double> fundPct3M;
    std::optional<double> fundPct6M;
    std::optional<double> fundPct1Y;
    std::optional<double> fundPct3Y;
    std::optional<double> fundPctInception;
    std::optional<double> fundScale;
    std::optional<QString> establishedDate;
    EntityIdentity identity;

    bool operator==(const StockPosition &other) const { return identity == other.identity; }
};
