/*
 * Writes one stock's plan as JSON, the form ReviewDiary::toJson nests; the identity is left out
 * and the indicators become an array of strings.
 */
#include "domain/entities/stock_suggestion.h"

#include <QJsonArray>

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
