/*
 * Reads a held stock from JSON; one JsonReader carries the checks through to result().
 */
#include "app_simple/models/stock.h"

#include "data/models/json_reader.h"

std::expected<Stock, ReadError> Stock::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    reader.integer("id");
    Stock stock{reader.text("stockCode"), reader.text("stockName")};
    return reader.result(stock);
}
