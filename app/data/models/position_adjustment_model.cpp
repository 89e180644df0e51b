#include "data/models/position_adjustment_model.h"

#include "data/models/json_object_reader.h"

PositionAdjustmentModel PositionAdjustmentModel::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "PositionAdjustment");
    PositionAdjustmentModel model;
    PositionAdjustment &a = model.m_adjustment;
    a.id = json.requiredWhole("id");
    a.stockCode = json.requiredText("stockCode");
    a.stockName = json.requiredText("stockName");
    a.tradeType = json.requiredWhole("tradeType");
    a.tradeQuantity = json.requiredWhole("tradeQuantity");
    a.tradePrice = static_cast<double>(json.requiredWhole("tradePrice")) / 1000.0;
    a.totalFee = json.requiredWhole("totalFee");
    a.tradeDate = json.requiredWhole("tradeDate");
    a.tradeRemark = json.optionalText("tradeRemark");
    a.tradeProfit = json.wholeOr("tradeProfit", 0);
    a.tradeAmount = json.wholeOr("tradeAmount", 0);
    return model;
}
