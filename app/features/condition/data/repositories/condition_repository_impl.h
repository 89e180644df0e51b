#pragma once

#include "features/condition/data/datasources/condition_remote_data_source.h"
#include "features/condition/data/repositories/condition_repository.h"

#include <memory>

// Turns what the conditions client raises into failures: the server's refusals unchanged, anything else
// as a BusinessFailure carrying the error's text.
class ConditionRepositoryImpl : public ConditionRepository
{
public:
    explicit ConditionRepositoryImpl(std::shared_ptr<ConditionRemoteDataSource> remote);

    QCoro::Task<Result<QList<TradeCondition>>> getConditions() override;
    QCoro::Task<Result<qint64>> addCondition(QString conditionName, QStringList marketIndicators,
                                             QStringList stockIndicators) override;
    QCoro::Task<Result<Unit>> updateCondition(qint64 id, QString conditionName, QStringList marketIndicators,
                                              QStringList stockIndicators) override;
    QCoro::Task<Result<Unit>> deleteCondition(qint64 id) override;

private:
    std::shared_ptr<ConditionRemoteDataSource> m_remote;
};
