#pragma once

#include "domain/entities/entity_identity.h"

#include <QString>

#include <optional>

// One buy or sell of an account. `tradePrice` is in currency units; fee, profit and amount stay in
// thousandths. Equal only to its own copies.
struct PositionAdjustment
{
    qint64 id = 0;
    QString stockCode;
    QString stockName;
    qint64 tradeType = 0;
    qint64 tradeQuantity = 0;
    double tradePrice = 0;
    qint64 totalFee = 0;
    qint64 tradeDate = 0;
    std::optional<QString> tradeRemark;
    qint64 tradeProfit = 0;
    qint64 tradeAmount = 0;
    EntityIdentity identity;

    bool operator==(const PositionAdjustment &other) const { return identity == other.identity; }
};
