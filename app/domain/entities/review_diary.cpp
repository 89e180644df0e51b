/*
 * Writes a diary as a JSON object, with each stock's plan nested through StockSuggestion::toJson.
 * The identity stays out, since it only tells copies apart in memory.
 */
#include "domain/entities/review_diary.h"

#include <QJsonArray>

QJsonObject ReviewDiary::toJson() const
{
    // Built first because the object below takes the finished array; without suggestions the
    // member is an empty array, not absent.
    QJsonArray suggestions;
    for (const StockSuggestion &suggestion : stockSuggestions)
        suggestions.append(suggestion.toJson());
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("partitionKey"), partitionKey},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("accountId"), accountId},
        {QStringLiteral("reviewDate"), reviewDate},
        {QStringLiteral("marketSentiment"), marketSentiment},
        {QStringLiteral("isPublic"), isPublic},
        {QStringLiteral("stockSuggestions"), suggestions},
        {QStringLiteral("reviewRemark"), reviewRemark},
        {QStringLiteral("createTime"), createTime},
        {QStringLiteral("updateTime"), updateTime},
        {QStringLiteral("isDeleted"), isDeleted},
    };
}
