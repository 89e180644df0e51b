#include "features/account/bloc/account_bloc.h"

#include <utility>

AccountBloc::AccountBloc(std::shared_ptr<AccountRepository> repository, QObject *parent)
    : Bloc(AccountInitial{}, parent), m_repository(std::move(repository))
{
}

QCoro::Task<> AccountBloc::onEvent(AccountEvent event)
{
    co_await std::visit([this](auto &e) { return handle(std::move(e)); }, event);
}

QCoro::Task<> AccountBloc::handle(AccountGetListEvent event)
{
    const auto repository = m_repository;
    return request<AccountFailure>(
        AccountLoading{}, [repository, event] { return repository->getAccountList(event.status); },
        [](const QList<Account> &accounts) { return AccountListSuccess{accounts}; });
}

QCoro::Task<> AccountBloc::handle(AccountCreateEvent event)
{
    const auto repository = m_repository;
    return request<AccountFailure>(
        AccountLoading{}, [repository, event] { return repository->createAccount(event.values); },
        [](const Account &account) {
            return AccountOperationSuccess{QStringLiteral("账户创建成功"), account};
        });
}

QCoro::Task<> AccountBloc::handle(AccountEditEvent event)
{
    const auto repository = m_repository;
    return request<AccountFailure>(
        AccountLoading{}, [repository, event] { return repository->editAccount(event.id, event.values); },
        [](const Account &account) {
            return AccountOperationSuccess{QStringLiteral("账户编辑成功"), account};
        });
}

QCoro::Task<> AccountBloc::handle(AccountDeleteEvent event)
{
    const auto repository = m_repository;
    return request<AccountFailure>(
        AccountLoading{}, [repository, event] { return repository->deleteAccount(event.id); },
        [](Unit) {
            return AccountOperationSuccess{QStringLiteral("账户删除成功"), std::nullopt};
        });
}

QCoro::Task<> AccountBloc::handle(AccountBatchUpdateStatusEvent event)
{
    const auto repository = m_repository;
    const QString message
        = event.status == 1 ? QStringLiteral("账户批量启用成功") : QStringLiteral("账户批量禁用成功");
    return request<AccountFailure>(
        AccountLoading{},
        [repository, event] { return repository->batchUpdateStatus(event.ids, event.status); },
        [message](const QList<Account> &accounts) {
            std::optional<Account> first;
            if (!accounts.isEmpty())
                first = accounts.constFirst();
            return AccountOperationSuccess{message, first};
        });
}
