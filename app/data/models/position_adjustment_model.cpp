/*
 * Maps one JSON object to a PositionAdjustment through a JsonReader, whose first kept error
 * surfaces at the closing result() call.
 */
#include "data/models/position_adjustment_model.h"

#include "core/utils/money_units.h"
#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"

PositionAdjustmentModel PositionAdjustmentModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "PositionAdjustment");
    PositionAdjustmentModel model;
    PositionAdjustment &a = model.m_adjustment;
    a.id = json.whole("id");
    a.stockCode = json.text("stockCode");
    a.stockName = json.text("stockName");
    a.tradeType = json.whole("tradeType");
    a.tradeQuantity = json.whole("tradeQuantity");
    // Of the amounts, the price alone goes through MoneyUnits; fee, profit and trade amount keep
    // the whole numbers as received.
    a.tradePrice = MoneyUnits::toUnits(json.whole("tradePrice"));
    a.totalFee = json.whole("totalFee");
    a.tradeDate = json.whole("tradeDate");
    a.tradeRemark = json.optionalText("tradeRemark");
    // A missing profit becomes 0 and cannot be told from a real 0, whereas a missing remark stays
    // none.
    a.tradeProfit = json.wholeOr("tradeProfit", 0);
    a.tradeAmount = json.wholeOr("tradeAmount", 0);
    return DataFormatError::valueOf(json.result(std::move(model)));
}
