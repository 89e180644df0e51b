#pragma once

#include "core/bloc/bloc.h"
#include "features/condition/bloc/condition_event.h"
#include "features/condition/bloc/condition_state.h"
#include "features/condition/data/repositories/condition_repository.h"

#include <memory>

// Application-wide bloc of the buy/sell condition checklists: each event gives ConditionLoading and then
// exactly one result state, except a list answered after a newer list was asked or after a change succeeded,
// which is dropped. The list page asks for the list again after an operation; the bloc does not.
class ConditionBloc : public Bloc<ConditionEvent, ConditionState>
{
    Q_OBJECT
public:
    explicit ConditionBloc(std::shared_ptr<ConditionRepository> repository, QObject *parent = nullptr);

protected:
    QCoro::Task<> onEvent(ConditionEvent event) override;

private:
    QCoro::Task<> handle(FetchConditionsEvent event);
    QCoro::Task<> handle(AddConditionEvent event);
    QCoro::Task<> handle(UpdateConditionEvent event);
    QCoro::Task<> handle(DeleteConditionEvent event);

    std::shared_ptr<ConditionRepository> m_repository;
};
