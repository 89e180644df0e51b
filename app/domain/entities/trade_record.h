#pragma once

#include "domain/entities/entity_identity.h"

#include <QString>
#include <QStringList>

#include <optional>

// One trade of a held position as the charts and tabs use it (markers on the k-line chart, the trade
// rows of a position). Numbers are kept as sent; each caller knows the units of its endpoint. Rows belong
// to the position that asked for them, so no id, code or name is kept. Equal only to its own copies.
struct TradeRecord
{
    int tradeType = 0;
    qint64 tradeDate = 0;
    double tradePrice = 0;
    qint64 tradeQuantity = 0;
    double tradeAmount = 0;
    double commission = 0;
    double managementFee = 0;
    double handlingFee = 0;
    double clearingFee = 0;
    double stampDuty = 0;
    double totalFee = 0;
    std::optional<QString> tradeRemark;
    qint64 isDeleted = 0;
    double tradeProfit = 0;
    std::optional<QStringList> marketIndicators;
    std::optional<QStringList> stockIndicators;
    EntityIdentity identity;

    bool operator==(const TradeRecord &other) const { return identity == other.identity; }
};
