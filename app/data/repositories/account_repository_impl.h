#pragma once

#include "data/datasources/remote/account_remote_datasource.h"
#include "domain/repositories/account_repository.h"

// The accounts of the journal server through the account client on the shared HTTP client. A reply that
// cannot be read fails the list as a ServerFailure and the other operations as a BusinessFailure, each
// carrying the reading error's text.
class AccountRepositoryImpl : public AccountRepository
{
public:
    AccountRepositoryImpl();

    QCoro::Task<Result<QList<Account>>> getAccountList(std::optional<int> status) override;
    QCoro::Task<Result<Account>> createAccount(AccountFormValues values) override;
    QCoro::Task<Result<Account>> editAccount(qint64 id, AccountFormValues values) override;
    QCoro::Task<Result<Unit>> deleteAccount(qint64 id) override;
    QCoro::Task<Result<QList<Account>>> batchUpdateStatus(QList<qint64> ids, int status) override;

private:
    std::shared_ptr<AccountRemoteDatasource> m_remote;
};
