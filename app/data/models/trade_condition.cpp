/*
 * Converts a trade condition between its JSON object and the struct. Reading goes through a
 * JsonReader, whose outcome valueOf turns into the condition or a DataFormatError; writing gives
 * only the members the user edits.
 */
#include "data/models/trade_condition.h"

#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"

#include <QJsonArray>

TradeCondition TradeCondition::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "TradeCondition");
    TradeCondition condition;
    condition.id = json.integer("id");
    condition.conditionName = json.text("conditionName");
    condition.marketIndicators = json.textList("marketIndicators");
    condition.stockIndicators = json.textList("stockIndicators");
    return DataFormatError::valueOf(json.result(std::move(condition)));
}

// Both lists are written even when empty, as [], and keep their order.
QJsonObject TradeCondition::toJson() const
{
    return {
        {QStringLiteral("conditionName"), conditionName},
        {QStringLiteral("marketIndicators"), QJsonArray::fromStringList(marketIndicators)},
        {QStringLiteral("stockIndicators"), QJsonArray::fromStringList(stockIndicators)},
    };
}
