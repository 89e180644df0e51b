#include "app_simple/models/stock.h"

#include "data/models/json_reader.h"

std::expected<Stock, ReadError> Stock::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    reader.integer(QStringLiteral("id"));
    Stock stock{reader.text(QStringLiteral("stockCode")), reader.text(QStringLiteral("stockName"))};
    return reader.result(stock);
}
