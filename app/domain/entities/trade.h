#pragma once

#include <QString>

#include <optional>

// A row of the trade-record table and of the manual trade form. Amounts are plain decimals in currency
// units, as the trade-record endpoints send them. Two trades are equal when all their fields are.
struct Trade
{
    qint64 id = 0;
    qint64 accountId = 0;
    QString stockCode;
    QString stockName;
    QString tradeType;
    double price = 0;
    qint64 quantity = 0;
    double amount = 0;
    double fee = 0;
    double stampDuty = 0;
    double totalCost = 0;
    QString tradeDate;
    std::optional<QString> remark;

    bool isBuy() const { return tradeType == QStringLiteral("买入"); }

    bool operator==(const Trade &) const = default;
};
