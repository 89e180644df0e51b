#include "features/condition/bloc/condition_bloc.h"

#include <utility>

// Every handler keeps its own reference to the repository, which must outlive the awaited call even when
// the bloc goes first.

ConditionBloc::ConditionBloc(std::shared_ptr<ConditionRepository> repository, QObject *parent)
    : Bloc(ConditionInitial{}, parent), m_repository(std::move(repository))
{
}

QCoro::Task<> ConditionBloc::onEvent(ConditionEvent event)
{
    co_await std::visit([this](auto &e) { return handle(std::move(e)); }, event);
}

template<typename T, typename OnValue>
void ConditionBloc::emitResult(const Result<T> &result, OnValue onValue)
{
    if (result)
        emitState(onValue(*result));
    else
        emitState(ConditionFailure{result.error()});
}

QCoro::Task<> ConditionBloc::handle(FetchConditionsEvent)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(ConditionLoading{});
    const auto result = co_await repository->getConditions();
    if (guard)
        emitResult(result,
                   [](const QList<TradeCondition> &conditions) { return ConditionLoaded{conditions}; });
}

QCoro::Task<> ConditionBloc::handle(AddConditionEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(ConditionLoading{});
    const auto result =
        co_await repository->addCondition(event.conditionName, event.marketIndicators, event.stockIndicators);
    if (guard)
        emitResult(result, [](qint64 id) {
            return ConditionOperationSuccess{QStringLiteral("添加成功"), id};
        });
}

QCoro::Task<> ConditionBloc::handle(UpdateConditionEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(ConditionLoading{});
    const auto result = co_await repository->updateCondition(event.id, event.conditionName,
                                                             event.marketIndicators, event.stockIndicators);
    if (guard)
        emitResult(result, [](Unit) {
            return ConditionOperationSuccess{QStringLiteral("修改成功"), std::nullopt};
        });
}

QCoro::Task<> ConditionBloc::handle(DeleteConditionEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(ConditionLoading{});
    const auto result = co_await repository->deleteCondition(event.id);
    if (guard)
        emitResult(result, [](Unit) {
            return ConditionOperationSuccess{QStringLiteral("删除成功"), std::nullopt};
        });
}
