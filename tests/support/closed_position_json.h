#pragma once

#include <QJsonObject>
#include <QString>

// A closed position as the journal server sends it: 100 shares bought for 1,000 yuan and sold with the
// profit given (money in thousandths), held three days in November 2023.
struct ClosedPositionJson
{
    qint64 id = 90;
    qint64 accountId = 0;
    QString stockCode;
    QString stockName;
    qint64 profit = 100000;
    double profitRate = 10.0;

    QJsonObject json() const
    {
        return {{"id", id},
                {"partitionKey", 1},
                {"userId", 1},
                {"accountId", accountId},
                {"stockCode", stockCode},
                {"stockName", stockName},
                {"buyTotalQuantity", 100},
                {"sellTotalQuantity", 100},
                {"totalCost", 1000000},
                {"totalRevenue", 1000000 + profit},
                {"netProfitLoss", profit},
                {"profitLossRate", profitRate},
                {"openPositionTime", qint64(1700000000000)},
                {"closePositionTime", qint64(1700100000000)},
                {"holdCycleDays", 3},
                {"createTime", qint64(1700100000000)},
                {"updateTime", qint64(1700100000000)},
                {"isDeleted", 0}};
    }
};
