#pragma once

#include "domain/entities/entity_identity.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A named buy/sell checklist: the market signals and the stock requirements, in the user's order.
// Equal only to its own copies.
struct TradeCondition
{
    qint64 id = 0;
    QString conditionName;
    QStringList marketIndicators;
    QStringList stockIndicators;
    EntityIdentity identity;

    bool operator==(const TradeCondition &other) const { return identity == other.identity; }

    // Raises DataFormatError when `id` is not an integer, the name not a text or an indicator list not an
    // array of texts. The owner's `userId` is not kept and not checked.
    static TradeCondition fromJson(const QJsonObject &json);
    // The condition body: name and both lists, without the id.
    QJsonObject toJson() const;
};
