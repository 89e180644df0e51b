#include "app_simple/models/stock_search_result.h"

#include "data/models/json_reader.h"

std::expected<StockSearchResult, ReadError> StockSearchResult::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    StockSearchResult result;
    result.id = reader.integer(QStringLiteral("id"));
    result.stockCode = reader.text(QStringLiteral("stockCode"));
    result.stockName = reader.text(QStringLiteral("stockName"));
    result.stockNameCn = reader.textOr(QStringLiteral("stockNameCn"), QString());
    reader.text(QStringLiteral("stockSymbol"));
    reader.integer(QStringLiteral("marketType"));
    reader.optionalText(QStringLiteral("industry"));
    return reader.result(result);
}

QString StockSearchResult::displayName() const
{
    const QString chinese = stockNameCn.trimmed();
    if (!chinese.isEmpty())
        return chinese;
    const QString name = stockName.trimmed();
    return name.isEmpty() ? stockCode : name;
}

QString StockSearchResult::toString() const
{
    return displayName() + QStringLiteral(" (") + stockCode + u')';
}
