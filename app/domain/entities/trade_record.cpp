/*
 * Reads trade rows from JSON into TradeRecord values. listFromJson passes fromJson to the list
 * reader, and fromJson fills the fields through small helpers that put 0 in place of an unusable
 * number.
 */
#include "core/utils/json_values.h"
#include "domain/entities/trade_record.h"

#include "data/models/json_object_reader.h"
#include "data/models/tolerant_list.h"

namespace {

qint64 wholeOr0(const JsonObjectReader &json, const char *key)
{
    return JsonObjectReader::wholeOf(json.value(key)).value_or(0);
}

// Only a JSON number counts: 12.5 is kept, while the text "12.5", null or a missing member gives
// 0.
double realOr0(const JsonObjectReader &json, const char *key)
{
    const QJsonValue value = json.value(key);
    return value.isDouble() ? value.toDouble() : 0.0;
}

// Keeps "not sent" apart from "sent empty": a missing or null member gives none, [] gives an empty
// list. Any other non-array is reported through the reader's fail.
std::optional<QStringList> namesOf(const JsonObjectReader &json, const char *key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        json.fail(key, "数组", value);
    QStringList names;
    // Elements are turned into text one by one, so the names keep the order in which they were
    // sent.
    for (const QJsonValue &element : value.toArray())
        names.append(JsonValues::textForm(element));
    return names;
}

} // namespace

TradeRecord TradeRecord::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "TradeRecord");
    TradeRecord record;
    // The reader yields 64 bits but the field is an int, hence the explicit narrowing.
    record.tradeType = static_cast<int>(wholeOr0(json, "tradeType"));
    record.tradeDate = wholeOr0(json, "tradeDate");
    record.tradePrice = realOr0(json, "tradePrice");
    record.tradeQuantity = wholeOr0(json, "tradeQuantity");
    record.tradeAmount = realOr0(json, "tradeAmount");
    record.commission = realOr0(json, "commission");
    record.managementFee = realOr0(json, "managementFee");
    record.handlingFee = realOr0(json, "handlingFee");
    record.clearingFee = realOr0(json, "clearingFee");
    record.stampDuty = realOr0(json, "stampDuty");
    record.totalFee = realOr0(json, "totalFee");
    record.tradeRemark = json.optionalText("tradeRemark");
    record.isDeleted = wholeOr0(json, "isDeleted");
    record.tradeProfit = realOr0(json, "tradeProfit");
    record.marketIndicators = namesOf(json, "marketIndicators");
    record.stockIndicators = namesOf(json, "stockIndicators");
    return record;
}

QList<TradeRecord> TradeRecord::listFromJson(const QJsonArray &array)
{
    return TolerantList<TradeRecord>::read(array, &TradeRecord::fromJson).items;
}
