/*
 * Reads a search hit from JSON and gives it a label that falls back from name to name.
 */
#include "app_simple/models/stock_search_result.h"

#include "data/models/json_reader.h"

std::expected<StockSearchResult, ReadError> StockSearchResult::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    StockSearchResult result;
    result.id = reader.integer("id");
    result.stockCode = reader.text("stockCode");
    result.stockName = reader.text("stockName");
    result.stockNameCn = reader.textOr("stockNameCn", QString());
    // These three reads keep nothing; they only make a hit with a wrong type fail.
    reader.text("stockSymbol");
    reader.integer("marketType");
    reader.optionalText("industry");
    return reader.result(result);
}

QString StockSearchResult::displayName() const
{
    const QString chinese = stockNameCn.trimmed();
    if (!chinese.isEmpty())
        return chinese;
    // A name of blanks counts as absent: with stockNameCn " " and stockName " ABC " the label is
    // "ABC".
    const QString name = stockName.trimmed();
    return name.isEmpty() ? stockCode : name;
}

QString StockSearchResult::toString() const
{
    return displayName() + QStringLiteral(" (") + stockCode + u')';
}
