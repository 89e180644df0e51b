/*
 * Builds a StockSuggestion from one JSON object: a JsonReader takes the members, and
 * DataFormatError::valueOf hands out the filled entity or raises the reading error.
 */
#include "data/models/stock_suggestion_model.h"

#include "core/utils/json_values.h"
#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"

#include <QJsonArray>

StockSuggestion StockSuggestionModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "StockSuggestion");
    StockSuggestion s;
    s.stockCode = json.textOr("stockCode", {});
    s.stockName = json.textOr("stockName", {});
    s.suggestion = json.textOr("suggestion", {});
    s.addDescription = json.textOr("addDescription", {});
    const QJsonValue indicators = json.value("inactiveIndicators");
    if (!indicators.isUndefined() && !indicators.isNull()) {
        if (!indicators.isArray())
            json.fail("inactiveIndicators", "数组");
        // Elements of any JSON type are taken, not texts alone. toArray() of a value that is not
        // an array is empty and would add nothing.
        for (const QJsonValue &element : indicators.toArray())
            s.inactiveIndicators.append(JsonValues::textForm(element));
    }
    return DataFormatError::valueOf(json.result(std::move(s)));
}
