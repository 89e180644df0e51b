/*
 * Fills a ClosedPosition from one JSON item of the dashboard's list. Errors met by the reader come
 * out together at the end, where valueOf throws instead of returning a partly filled position.
 * Most members are required; the indicators, the remark and the current price may be missing.
 */
#include "data/models/closed_position_model.h"

#include "core/utils/money_units.h"
#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"

ClosedPositionModel ClosedPositionModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "ClosedPosition");
    ClosedPositionModel model;
    ClosedPosition &c = model.m_position;
    c.id = json.whole("id");
    c.partitionKey = json.whole("partitionKey");
    c.userId = json.whole("userId");
    c.accountId = json.whole("accountId");
    c.stockCode = json.text("stockCode");
    c.stockName = json.text("stockName");
    c.buyTotalQuantity = json.whole("buyTotalQuantity");
    c.sellTotalQuantity = json.whole("sellTotalQuantity");
    // The three amounts stay whole numbers as sent, without the scaling that `currentPrice` gets,
    // so they must not be mixed with it unconverted.
    c.totalCost = json.whole("totalCost");
    c.totalRevenue = json.whole("totalRevenue");
    c.netProfitLoss = json.whole("netProfitLoss");
    // Read with its fraction, unlike the whole numbers around it.
    c.profitLossRate = json.number("profitLossRate");
    c.openPositionTime = json.whole("openPositionTime");
    c.closePositionTime = json.whole("closePositionTime");
    c.holdCycleDays = json.whole("holdCycleDays");
    c.createTime = json.whole("createTime");
    c.updateTime = json.whole("updateTime");
    c.isDeleted = json.whole("isDeleted");
    c.marketIndicators = json.optionalTextList("marketIndicators");
    c.stockIndicators = json.optionalTextList("stockIndicators");
    c.tradeRemark = json.optionalText("tradeRemark");
    // Truncated to whole thousandths before the division: 12,345.9 gives 12.345.
    c.currentPrice = MoneyUnits::toUnits(json.wholeOr("currentPrice", 0));
    return DataFormatError::valueOf(json.result(std::move(model)));
}
