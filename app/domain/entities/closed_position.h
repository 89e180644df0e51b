#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A stock whose position was sold out. Costs, revenue and profit stay in thousandths; `currentPrice` is
// in currency units. Two closed positions are equal when all their fields are, so a reload that changed
// only the latest price or a remark is still seen.
struct ClosedPosition
{
    qint64 id = 0;
    qint64 partitionKey = 0;
    qint64 userId = 0;
    qint64 accountId = 0;
    QString stockCode;
    QString stockName;
    qint64 buyTotalQuantity = 0;
    qint64 sellTotalQuantity = 0;
    qint64 totalCost = 0;
    qint64 totalRevenue = 0;
    qint64 netProfitLoss = 0;
    double profitLossRate = 0;
    qint64 openPositionTime = 0;
    qint64 closePositionTime = 0;
    qint64 holdCycleDays = 0;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    qint64 isDeleted = 0;
    std::optional<QStringList> marketIndicators;
    std::optional<QStringList> stockIndicators;
    std::optional<QString> tradeRemark;
    double currentPrice = 0;

    bool operator==(const ClosedPosition &) const = default;
};
