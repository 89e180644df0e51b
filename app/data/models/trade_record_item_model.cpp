#include "data/models/trade_record_item_model.h"

#include "data/models/json_object_reader.h"

TradeRecordItemModel TradeRecordItemModel::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "TradeRecordItem");
    TradeRecordItemModel model;
    TradeRecord &r = model.m_record;
    r.tradeType = static_cast<int>(json.requiredWhole("tradeType"));
    r.tradePrice = json.requiredReal("tradePrice");
    r.tradeQuantity = json.requiredWhole("tradeQuantity");
    r.totalFee = readFee(object);
    r.tradeDate = json.requiredWhole("tradeDate");
    r.tradeRemark = json.optionalText("tradeRemark");
    r.tradeProfit = json.realOr("tradeProfit", 0);
    r.tradeAmount = json.realOr("tradeAmount", 0);
    r.marketIndicators = json.optionalTextList("marketIndicators");
    r.stockIndicators = json.optionalTextList("stockIndicators");
    return model;
}

double TradeRecordItemModel::readFee(const QJsonObject &json)
{
    for (const char *key : {"fee", "totalFee", "total_fee"}) {
        const QJsonValue value = json.value(QLatin1String(key));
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
