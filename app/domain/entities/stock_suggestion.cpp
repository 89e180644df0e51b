#include "core/utils/json_values.h"
#include "domain/entities/stock_suggestion.h"

#include "data/models/json_object_reader.h"

#include <QJsonArray>

StockSuggestion StockSuggestion::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "StockSuggestion");
    StockSuggestion s;
    s.stockCode = json.textOr("stockCode", {});
    s.stockName = json.textOr("stockName", {});
    s.suggestion = json.textOr("suggestion", {});
    s.addDescription = json.textOr("addDescription", {});
    const QJsonValue indicators = json.value("inactiveIndicators");
    if (!indicators.isUndefined() && !indicators.isNull()) {
        if (!indicators.isArray())
            json.fail("inactiveIndicators", "数组", indicators);
        for (const QJsonValue &element : indicators.toArray())
            s.inactiveIndicators.append(JsonValues::textForm(element));
    }
    return s;
}

QJsonObject StockSuggestion::toJson() const
{
    return {
        {QStringLiteral("stockCode"), stockCode},
        {QStringLiteral("stockName"), stockName},
        {QStringLiteral("suggestion"), suggestion},
        {QStringLiteral("addDescription"), addDescription},
        {QStringLiteral("inactiveIndicators"), QJsonArray::fromStringList(inactiveIndicators)},
    };
}
