/*
 * Reads the trades of a position leniently. Numbers go through helpers that fall back to 0, so a
 * record is refused only over its remark or its indicator lists. The list reader applies the
 * single-record reader to each element and keeps the records that could be read.
 */
#include "data/models/trade_record_model.h"

#include "core/utils/json_values.h"
#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"
#include "data/models/tolerant_list.h"

namespace {

qint64 wholeOr0(JsonReader &json, const char *key)
{
    return JsonValues::whole(json.value(key)).value_or(0);
}

// Integers count too, since Qt reports every JSON number as a double; the text "12" gives 0.
double realOr0(JsonReader &json, const char *key)
{
    const QJsonValue value = json.value(key);
    return value.isDouble() ? value.toDouble() : 0.0;
}

// Keeps two cases apart: none when the member is missing or null, an empty list when the server
// sent [].
std::optional<QStringList> namesOf(JsonReader &json, const char *key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        json.fail(key, "数组");
    QStringList names;
    for (const QJsonValue &element : value.toArray())
        names.append(JsonValues::textForm(element));
    return names;
}

} // namespace

TradeRecord TradeRecordModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "TradeRecord");
    TradeRecord record;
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
    return DataFormatError::valueOf(json.result(std::move(record)));
}

QList<TradeRecord> TradeRecordModel::listFromJson(const QJsonArray &array)
{
    // Keeping only `items` drops the received count and the skip reasons. Of three records with
    // one unreadable, two are returned; if all three are unreadable, the first one's
    // DataFormatError is raised.
    return TolerantList<TradeRecord>::read(array, &TradeRecordModel::fromJson).items;
}
