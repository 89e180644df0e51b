/*
 * Converts a condition between its JSON object and the struct, with all four members read on the
 * way in and three written on the way out.
 */
#include "features/condition/data/models/trade_condition.h"

#include "data/models/json_object_reader.h"

#include <QJsonArray>

TradeCondition TradeCondition::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "TradeCondition");
    TradeCondition condition;
    condition.id = json.requiredInteger("id");
    condition.conditionName = json.requiredText("conditionName");
    condition.marketIndicators = json.requiredTextList("marketIndicators");
    condition.stockIndicators = json.requiredTextList("stockIndicators");
    return condition;
}

QJsonObject TradeCondition::toJson() const
{
    // The id is left out, so this object lacks a member that fromJson asks for and cannot stand in
    // for a stored condition.
    return {
        {QStringLiteral("conditionName"), conditionName},
        {QStringLiteral("marketIndicators"), QJsonArray::fromStringList(marketIndicators)},
        {QStringLiteral("stockIndicators"), QJsonArray::fromStringList(stockIndicators)},
    };
}
