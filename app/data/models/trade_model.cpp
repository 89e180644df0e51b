#include "data/models/trade_model.h"

#include "data/models/json_object_reader.h"

TradeModel TradeModel::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "Trade");
    TradeModel model;
    Trade &t = model.m_trade;
    t.id = json.requiredWhole("id");
    t.accountId = json.requiredWhole("accountId");
    t.stockCode = json.requiredText("stockCode");
    t.stockName = json.requiredText("stockName");
    t.tradeType = json.requiredText("tradeType");
    t.price = json.requiredReal("price");
    t.quantity = json.requiredWhole("quantity");
    t.amount = json.requiredReal("amount");
    t.fee = json.requiredReal("fee");
    t.stampDuty = json.requiredReal("stampDuty");
    t.totalCost = json.requiredReal("totalCost");
    t.tradeDate = json.requiredText("tradeDate");
    t.remark = json.optionalText("remark");
    return model;
}
