#pragma once

#include "data/models/trade_condition.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

// The conditions endpoints of the journal server. An operation raises a Failure for a refusal of the
// server (its message is for the user) and another exception for anything else (no connection, a reply
// that cannot be read).
class ConditionRemoteDataSource
{
public:
    virtual ~ConditionRemoteDataSource() = default;

    virtual QCoro::Task<QList<TradeCondition>> getConditions() = 0;
    // The new condition's id.
    virtual QCoro::Task<qint64> addCondition(QString conditionName, QStringList marketIndicators,
                                             QStringList stockIndicators) = 0;
    virtual QCoro::Task<> updateCondition(qint64 id, QString conditionName, QStringList marketIndicators,
                                          QStringList stockIndicators) = 0;
    virtual QCoro::Task<> deleteCondition(qint64 id) = 0;
};
