/*
 * Turns account events into repository calls and reports their outcome as states. Single changes
 * go through the inherited request helper, while the list and the batch delete drive the same
 * steps by hand: take a guard, start the request, emit loading, wait, test the guard, emit, end
 * the request. Successful changes also supersede the lists asked for earlier, so that an older
 * answer can't replace newer data.
 */
#include "features/account/bloc/account_bloc.h"

#include "core/services/journal_changes.h"

#include <optional>
#include <utility>

namespace {

// With 3 deleted and 1 failed this gives "已删除 3 个账户，1 个删除失败：" and the reason of the first failure;
// without a failure only the first part.
QString batchDeleteSummary(qsizetype deleted, qsizetype failed, const std::optional<Failure> &firstFailure)
{
    const QString done = QStringLiteral("已删除 %1 个账户").arg(deleted);
    if (failed == 0 || !firstFailure)
        return done;
    return QStringLiteral("%1，%2 个删除失败：%3").arg(done).arg(failed).arg(firstFailure->msg());
}

} // namespace

AccountBloc::AccountBloc(std::shared_ptr<AccountRepository> repository, QObject *parent)
    : Bloc(AccountInitial{}, parent), m_repository(std::move(repository))
{
}

QCoro::Task<> AccountBloc::onEvent(AccountEvent event)
{
    // The variant's type picks the overload, so an event type without a handler fails to compile.
    // The handlers take the event by value and own it across their waits.
    co_await std::visit([this](auto &e) { return handle(std::move(e)); }, event);
}

// As request() does, with a failure that says it was the list's.
QCoro::Task<> AccountBloc::handle(AccountGetListEvent event)
{
    // A local share keeps the repository alive during the wait even if the bloc is destroyed.
    const auto repository = m_repository;
    const Guard guard = requestGuard();
    // Lists compete only within one status: status 1 gives "accounts:1" and no status "accounts:",
    // so a request for one doesn't outdate the other.
    const QString list = QStringLiteral("accounts:") + (event.status ? QString::number(*event.status) : QString());
    const quint64 ticket = askNewest(list);
    requestStarted();
    emitState(AccountLoading{});
    const Result<QList<Account>> accounts = co_await repository->getAccountList(event.status);
    // The bloc may be gone after the wait; this test must come before any use of a member.
    if (!guard)
        co_return;
    // An outdated answer, good or bad, emits nothing, but the request must still be ended.
    if (!isNewest(list, ticket)) {
        requestEnded();
        co_return;
    }
    if (accounts)
        emitState(AccountListSuccess{*accounts});
    else
        emitState(AccountFailure{.failure = accounts.error(), .ofList = true});
    requestEnded();
}

QCoro::Task<> AccountBloc::handle(AccountCreateEvent event)
{
    const auto repository = m_repository;
    return request<AccountFailure>(
        AccountLoading{}, [repository, event] { return repository->createAccount(event.values); },
        [this](const Account &account) {
            // Runs before the success state is returned, so a list asked for before the change
            // can't follow it with old data.
            supersedeAskedLists();
            return AccountOperationSuccess{QStringLiteral("账户创建成功"), account};
        });
}

QCoro::Task<> AccountBloc::handle(AccountEditEvent event)
{
    const auto repository = m_repository;
    return request<AccountFailure>(
        AccountLoading{}, [repository, event] { return repository->editAccount(event.id, event.values); },
        [this, accountId = event.id](const Account &account) {
            supersedeAskedLists();
            // Its settings (its fees among them) are a part of the account's journal.
            JournalChanges::note(accountId);
            return AccountOperationSuccess{QStringLiteral("账户编辑成功"), account};
        });
}

QCoro::Task<> AccountBloc::handle(AccountDeleteEvent event)
{
    const auto repository = m_repository;
    return request<AccountFailure>(
        AccountLoading{}, [repository, event] { return repository->deleteAccount(event.id); },
        [this](Unit) {
            supersedeAskedLists();
            // The account no longer exists, so the state carries none.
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
        [this, message](const QList<Account> &accounts) {
            supersedeAskedLists();
            // The state has room for one account; an empty answer leaves it unset.
            std::optional<Account> first;
            if (!accounts.isEmpty())
                first = accounts.constFirst();
            return AccountOperationSuccess{message, first};
        });
}

// One request at a time: a delete sent before the status change is answered could reach the server
// first and make the status change fail on an account that is already gone. A failed status change
// deletes nothing; a failed delete does not stop the others. Each step that succeeded is a change that a
// list asked before it may miss.
QCoro::Task<> AccountBloc::handle(AccountBatchDeleteEvent event)
{
    const auto repository = m_repository;
    const Guard guard = requestGuard();
    requestStarted();
    emitState(AccountLoading{});
    const Result<QList<Account>> disabled = co_await repository->batchUpdateStatus(event.ids, 0);
    if (!guard)
        co_return;
    if (!disabled) {
        emitState(AccountFailure{disabled.error()});
        requestEnded();
        co_return;
    }
    supersedeAskedLists();
    AccountBatchDeleted outcome;
    std::optional<Failure> firstFailure;
    // For ids 4, 5 and 6 with a failure on 5, the loop ends with 4 and 6 deleted and 5 failed.
    for (const qint64 id : event.ids) {
        const Result<Unit> deleted = co_await repository->deleteAccount(id);
        // Tested after each wait, so a destroyed bloc also stops the remaining deletes.
        if (!guard)
            co_return;
        if (deleted) {
            supersedeAskedLists();
            outcome.deletedIds.append(id);
            continue;
        }
        outcome.failedIds.append(id);
        // Later failures are counted through their ids, but only the first reason is kept for the
        // message.
        if (!firstFailure)
            firstFailure = deleted.error();
    }
    outcome.message = batchDeleteSummary(outcome.deletedIds.size(), outcome.failedIds.size(), firstFailure);
    emitState(std::move(outcome));
    requestEnded();
}
