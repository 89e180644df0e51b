/*
 * Runs the account operations as coroutines that send one request each and turn the reply envelope
 * into a Result. Lists are unpacked by itemsOf, single accounts pass through itself, and a
 * deletion keeps only success or failure. Each coroutine copies m_remote before it suspends and
 * touches no member afterwards, so the datasource lives until the reply is handled even if the
 * repository is destroyed meanwhile.
 */
#include "data/repositories/account_repository_impl.h"

#include "data/models/account_body.h"
#include "data/models/data_format_error.h"
#include "data/models/envelope_conversion.h"

namespace {

const EnvelopeConversion::CatchAll listCatchAll{Failure::Kind::Server, {}};
const EnvelopeConversion::CatchAll operationCatchAll{Failure::Kind::Business, {}};

QList<Account> itemsOf(const TolerantList<Account> &list)
{
    return list.items;
}

Account itself(const Account &account)
{
    return account;
}

} // namespace

AccountRepositoryImpl::AccountRepositoryImpl()
    : m_remote(std::make_shared<AccountRemoteDatasource>())
{
}

QCoro::Task<Result<QList<Account>>> AccountRepositoryImpl::getAccountList(std::optional<int> status)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->getAccountList(status, std::nullopt);
    co_return EnvelopeConversion::toValue(reply, &itemsOf, listCatchAll);
}

QCoro::Task<Result<Account>> AccountRepositoryImpl::createAccount(AccountFormValues values)
{
    const auto remote = m_remote;
    OrderedJsonObject body;
    // Form values that cannot be turned into a body end here as a Business failure, before any
    // request is sent. Uncaught, the error would leave through the task as an exception instead of
    // through the Result.
    try {
        body = AccountBody::forCreate(values);
    } catch (const DataFormatError &error) {
        co_return std::unexpected(Failure::business(error.message()));
    }
    const auto reply = co_await remote->createAccount(body);
    co_return EnvelopeConversion::toValue(reply, &itself, operationCatchAll);
}

QCoro::Task<Result<Account>> AccountRepositoryImpl::editAccount(qint64 id, AccountFormValues values)
{
    const auto remote = m_remote;
    OrderedJsonObject body;
    try {
        body = AccountBody::forEdit(values);
    } catch (const DataFormatError &error) {
        co_return std::unexpected(Failure::business(error.message()));
    }
    const auto reply = co_await remote->editAccount(id, body);
    co_return EnvelopeConversion::toValue(reply, &itself, operationCatchAll);
}

QCoro::Task<Result<Unit>> AccountRepositoryImpl::deleteAccount(qint64 id)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->deleteAccount(id);
    co_return EnvelopeConversion::toUnit(reply, operationCatchAll);
}

QCoro::Task<Result<QList<Account>>> AccountRepositoryImpl::batchUpdateStatus(QList<qint64> ids, int status)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->batchUpdateStatus(ids, status);
    // Although this returns a list, it changes accounts, so an unreadable reply takes
    // operationCatchAll and not the list's Server kind.
    co_return EnvelopeConversion::toValue(reply, &itemsOf, operationCatchAll);
}
