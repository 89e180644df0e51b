#include "features/condition/bloc/condition_bloc.h"

#include <utility>

namespace {

// One list of conditions per user: every read of it, and every change to it, is counted against it.
const QString kConditionListKey = QStringLiteral("conditions");

} // namespace

ConditionBloc::ConditionBloc(std::shared_ptr<ConditionRepository> repository, QObject *parent)
    : Bloc(ConditionInitial{}, parent), m_repository(std::move(repository))
{
}

QCoro::Task<> ConditionBloc::onEvent(ConditionEvent event)
{
    co_await std::visit([this](auto &e) { return handle(std::move(e)); }, event);
}

// As request() does, with a failure that says it was the list's. A list asked before another one, or before
// a change the user made since, may have been read before that change: only the newest is taken.
QCoro::Task<> ConditionBloc::handle(FetchConditionsEvent)
{
    const auto repository = m_repository;
    const Guard guard = requestGuard();
    const quint64 ticket = askNewest(kConditionListKey);
    requestStarted();
    emitState(ConditionLoading{});
    const auto conditions = co_await repository->getConditions();
    if (!guard)
        co_return;
    if (!isNewest(kConditionListKey, ticket)) {
        requestEnded();
        co_return;
    }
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
        [this](qint64 id) {
            supersedeAskedLists();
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
        [this](Unit) {
            supersedeAskedLists();
            return ConditionOperationSuccess{QStringLiteral("修改成功"), std::nullopt};
        });
}

QCoro::Task<> ConditionBloc::handle(DeleteConditionEvent event)
{
    const auto repository = m_repository;
    return request<ConditionFailure>(
        ConditionLoading{}, [repository, event] { return repository->deleteCondition(event.id); },
        [this](Unit) {
            supersedeAskedLists();
            return ConditionOperationSuccess{QStringLiteral("删除成功"), std::nullopt};
        });
}
