#include "data/models/closed_position_model.h"

#include "data/models/json_object_reader.h"

ClosedPositionModel ClosedPositionModel::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "ClosedPosition");
    ClosedPositionModel model;
    ClosedPosition &c = model.m_position;
    c.id = json.requiredWhole("id");
    c.partitionKey = json.requiredWhole("partitionKey");
    c.userId = json.requiredWhole("userId");
    c.accountId = json.requiredWhole("accountId");
    c.stockCode = json.requiredText("stockCode");
    c.stockName = json.requiredText("stockName");
    c.buyTotalQuantity = json.requiredWhole("buyTotalQuantity");
    c.sellTotalQuantity = json.requiredWhole("sellTotalQuantity");
    c.totalCost = json.requiredWhole("totalCost");
    c.totalRevenue = json.requiredWhole("totalRevenue");
    c.netProfitLoss = json.requiredWhole("netProfitLoss");
    c.profitLossRate = json.requiredReal("profitLossRate");
    c.openPositionTime = json.requiredWhole("openPositionTime");
    c.closePositionTime = json.requiredWhole("closePositionTime");
    c.holdCycleDays = json.requiredWhole("holdCycleDays");
    c.createTime = json.requiredWhole("createTime");
    c.updateTime = json.requiredWhole("updateTime");
    c.isDeleted = json.requiredWhole("isDeleted");
    c.marketIndicators = json.optionalTextList("marketIndicators");
    c.stockIndicators = json.optionalTextList("stockIndicators");
    c.tradeRemark = json.optionalText("tradeRemark");
    // Truncated to whole thousandths before the division: 12,345.9 gives 12.345.
    c.currentPrice = static_cast<double>(json.wholeOr("currentPrice", 0)) / 1000.0;
    return model;
}
