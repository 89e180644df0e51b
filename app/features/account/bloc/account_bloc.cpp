#include "features/account/bloc/account_bloc.h"

#include <utility>

// Every handler keeps its own reference to the repository, which must outlive the awaited call even when
// the bloc goes first.

AccountBloc::AccountBloc(std::shared_ptr<AccountRepository> repository, QObject *parent)
    : Bloc(AccountInitial{}, parent), m_repository(std::move(repository))
{
}

QCoro::Task<> AccountBloc::onEvent(AccountEvent event)
{
    co_await std::visit([this](auto &e) { return handle(std::move(e)); }, event);
}

template<typename T, typename OnValue>
void AccountBloc::emitResult(const Result<T> &result, OnValue onValue)
{
    if (result)
        emitState(onValue(*result));
    else
        emitState(AccountFailure{result.error()});
}

QCoro::Task<> AccountBloc::handle(AccountGetListEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(AccountLoading{});
    const auto result = co_await repository->getAccountList(event.status);
    if (guard)
        emitResult(result, [](const QList<Account> &accounts) { return AccountListSuccess{accounts}; });
}

QCoro::Task<> AccountBloc::handle(AccountCreateEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(AccountLoading{});
    const auto result = co_await repository->createAccount(event.values);
    if (guard)
        emitResult(result, [](const Account &account) {
            return AccountOperationSuccess{QStringLiteral("账户创建成功"), account};
        });
}

QCoro::Task<> AccountBloc::handle(AccountEditEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(AccountLoading{});
    const auto result = co_await repository->editAccount(event.id, event.values);
    if (guard)
        emitResult(result, [](const Account &account) {
            return AccountOperationSuccess{QStringLiteral("账户编辑成功"), account};
        });
}

QCoro::Task<> AccountBloc::handle(AccountDeleteEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(AccountLoading{});
    const auto result = co_await repository->deleteAccount(event.id);
    if (guard)
        emitResult(result, [](Unit) {
            return AccountOperationSuccess{QStringLiteral("账户删除成功"), std::nullopt};
        });
}

QCoro::Task<> AccountBloc::handle(AccountBatchUpdateStatusEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(AccountLoading{});
    const auto result = co_await repository->batchUpdateStatus(event.ids, event.status);
    if (!guard)
        co_return;
    const QString message = event.status == 1 ? QStringLiteral("账户批量启用成功")
                                              : QStringLiteral("账户批量禁用成功");
    emitResult(result, [&message](const QList<Account> &accounts) {
        std::optional<Account> first;
        if (!accounts.isEmpty())
            first = accounts.constFirst();
        return AccountOperationSuccess{message, first};
    });
}
