#pragma once

#include "core/bloc/bloc.h"
#include "domain/repositories/account_repository.h"
#include "features/account/bloc/account_event.h"
#include "features/account/bloc/account_state.h"

#include <memory>

// Application-wide bloc of the brokerage accounts: each event gives AccountLoading and then exactly one
// of AccountListSuccess, AccountOperationSuccess, AccountBatchDeleted (a batch delete's one outcome) or
// AccountFailure, except a list whose answer comes after a newer list of the same status was asked for, or
// after a change that succeeded: it may have been read before that change, and a newer list answers for it.
class AccountBloc : public Bloc<AccountEvent, AccountState>
{
    Q_OBJECT
public:
    explicit AccountBloc(std::shared_ptr<AccountRepository> repository, QObject *parent = nullptr);

protected:
    QCoro::Task<> onEvent(AccountEvent event) override;

private:
    QCoro::Task<> handle(AccountGetListEvent event);
    QCoro::Task<> handle(AccountCreateEvent event);
    QCoro::Task<> handle(AccountEditEvent event);
    QCoro::Task<> handle(AccountDeleteEvent event);
    QCoro::Task<> handle(AccountBatchUpdateStatusEvent event);
    QCoro::Task<> handle(AccountBatchDeleteEvent event);

    // Shared with the requests in flight.
    std::shared_ptr<AccountRepository> m_repository;
};
