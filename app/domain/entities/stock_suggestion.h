#pragma once

#include "domain/entities/entity_identity.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The user's plan for one stock in a review diary, with the checklist indicators he switched off.
// Equal only to its own copies.
struct StockSuggestion
{
    QString stockCode;
    QString stockName;
    QString suggestion;
    QString addDescription;
    QStringList inactiveIndicators;
    EntityIdentity identity;

    bool operator==(const StockSuggestion &other) const { return identity == other.identity; }

    QJsonObject toJson() const;
};
