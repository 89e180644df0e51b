#pragma once

#include "core/errors/result.h"
#include "data/models/trade_condition.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

// The user's buy/sell checklists on the journal server. Never raises: every error is a Failure.
class ConditionRepository
{
public:
    virtual ~ConditionRepository() = default;

    virtual QCoro::Task<Result<QList<TradeCondition>>> getConditions() = 0;
    // The new condition's id.
    virtual QCoro::Task<Result<qint64>> addCondition(QString conditionName, QStringList marketIndicators,
                                                     QStringList stockIndicators) = 0;
    virtual QCoro::Task<Result<Unit>> updateCondition(qint64 id, QString conditionName,
                                                      QStringList marketIndicators,
                                                      QStringList stockIndicators) = 0;
    virtual QCoro::Task<Result<Unit>> deleteCondition(qint64 id) = 0;
};
