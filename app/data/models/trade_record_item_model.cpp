/*
 * Reads one dashboard trade row into a TradeRecord, leaving the money in thousandths. Most members
 * go through a JsonReader, whose outcome valueOf unwraps or raises; the fee has its own lenient
 * reading.
 */
#include "data/models/trade_record_item_model.h"

#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"

TradeRecordItemModel TradeRecordItemModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "TradeRecordItem");
    TradeRecordItemModel model;
    TradeRecord &r = model.m_record;
    r.tradeType = static_cast<int>(json.whole("tradeType"));
    r.tradePrice = json.number("tradePrice");
    r.tradeQuantity = json.whole("tradeQuantity");
    // Reads the raw object instead of the reader, so an odd fee gives 0 and never refuses the row.
    r.totalFee = readFee(object);
    r.tradeDate = json.whole("tradeDate");
    r.tradeRemark = json.optionalText("tradeRemark");
    r.tradeProfit = json.numberOr("tradeProfit", 0);
    r.tradeAmount = json.numberOr("tradeAmount", 0);
    r.marketIndicators = json.optionalTextList("marketIndicators");
    r.stockIndicators = json.optionalTextList("stockIndicators");
    return DataFormatError::valueOf(json.result(std::move(model)));
}

double TradeRecordItemModel::readFee(const QJsonObject &json)
{
    for (const char *key : {"fee", "totalFee", "total_fee"}) {
        const QJsonValue value = json.value(QLatin1String(key));
        // A null counts as absent: {"fee": null, "totalFee": " 12.5 "} moves on to the second key
        // and gives 12.5.
        if (value.isUndefined() || value.isNull())
            continue;
        if (value.isDouble())
            return value.toDouble();
        if (value.isString()) {
            bool ok = false;
            const double parsed = value.toString().trimmed().toDouble(&ok);
            return ok ? parsed : 0.0;
        }
        return 0.0;
    }
    return 0.0;
}
