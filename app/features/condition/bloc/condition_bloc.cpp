#include "features/condition/bloc/condition_bloc.h"

#include <utility>

ConditionBloc::ConditionBloc(std::shared_ptr<ConditionRepository> repository, QObject *parent)
    : Bloc(ConditionInitial{}, parent), m_repository(std::move(repository))
{
}

QCoro::Task<> ConditionBloc::onEvent(ConditionEvent event)
{
    co_await std::visit([this](auto &e) { return handle(std::move(e)); }, event);
}

// As request() does, with a failure that says it was the list's.
QCoro::Task<> ConditionBloc::handle(FetchConditionsEvent)
{
    const auto repository = m_repository;
    const Guard guard = requestGuard();
    requestStarted();
    emitState(ConditionLoading{});
    const auto conditions = co_await repository->getConditions();
    if (!guard)
        co_return;
    if (conditions)
        emitState(ConditionLoaded{*conditions});
    else
        emitState(ConditionFailure{.failure = conditions.error(), .ofList = true});
    requestEnded();
}

QCoro::Task<> ConditionBloc::handle(AddConditionEvent event)
{
    const auto repository = m_repository;
    return request<ConditionFailure>(
        ConditionLoading{},
        [repository, event] {
            return repository->addCondition(event.conditionName, event.marketIndicators,
                                            event.stockIndicators);
        },
        [](qint64 id) {
            return ConditionOperationSuccess{QStringLiteral("添加成功"), id};
        });
}

QCoro::Task<> ConditionBloc::handle(UpdateConditionEvent event)
{
    const auto repository = m_repository;
    return request<ConditionFailure>(
        ConditionLoading{},
        [repository, event] {
            return repository->updateCondition(event.id, event.conditionName, event.marketIndicators,
                                               event.stockIndicators);
        },
        [](Unit) {
            return ConditionOperationSuccess{QStringLiteral("修改成功"), std::nullopt};
        });
}

QCoro::Task<> ConditionBloc::handle(DeleteConditionEvent event)
{
    const auto repository = m_repository;
    return request<ConditionFailure>(
        ConditionLoading{}, [repository, event] { return repository->deleteCondition(event.id); },
        [](Unit) {
            return ConditionOperationSuccess{QStringLiteral("删除成功"), std::nullopt};
        });
}
