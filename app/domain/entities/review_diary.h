#pragma once

#include "domain/entities/entity_identity.h"
#include "domain/entities/stock_suggestion.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The daily review of an account: the day (yyyymmdd), the user's view of the market and his plans per
// stock. Times are epoch milliseconds. Equal only to its own copies.
struct ReviewDiary
{
    qint64 id = 0;
    qint64 partitionKey = 0;
    qint64 userId = 0;
    qint64 accountId = 0;
    qint64 reviewDate = 0;
    QString marketSentiment;
    bool isPublic = false;
    QList<StockSuggestion> stockSuggestions;
    QString reviewRemark;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    qint64 isDeleted = 0;
    EntityIdentity identity;

    bool operator==(const ReviewDiary &other) const { return identity == other.identity; }

    QJsonObject toJson() const;
};
