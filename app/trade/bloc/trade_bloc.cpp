/*
 * Turns trade events into repository calls and their outcomes into states. onEvent() picks the
 * handle() overload by the event's type. A load drives its states itself, while the other
 * operations give request() a loading state, a call and a mapping from the call's value to a
 * success state. Create, edit and delete pass through changed() on success, which notes the
 * account before the state is handed back.
 */
#include "trade/bloc/trade_bloc.h"

#include "core/services/journal_changes.h"

#include <utility>

TradeBloc::TradeBloc(std::shared_ptr<TradeRepository> repository, QObject *parent)
    : Bloc(TradeInitial{}, parent), m_repository(std::move(repository))
{
}

QCoro::Task<> TradeBloc::onEvent(TradeEvent event)
{
    // The event is this coroutine's own, so the alternative it holds can be moved into the
    // handler.
    co_await std::visit([this](auto &e) { return handle(std::move(e)); }, event);
}

// A load's failure carries its echo too, so it is written out instead of going through request().
QCoro::Task<> TradeBloc::handle(TradeGetRecordsEvent event)
{
    const Guard guard = requestGuard();
    // This copy keeps the repository alive while the coroutine waits, even if the bloc goes away.
    const auto repository = m_repository;
    const TradeQuery query = event.query;
    const qint64 echo = event.echo;
    requestStarted();
    emitState(TradeLoading{QStringLiteral("加载交易记录...")});
    const Result<TradePage> result = co_await repository->getTradeRecords(query);
    if (!guard)
        co_return;
    // With a pageSize of 20, 20 received on page 1 give hasMore and a pageCount() of 2; 19 give a
    // pageCount() of 1.
    if (result) {
        // A full page means that the next one may hold more trades.
        emitState(TradeRecordsSuccess{result->trades, static_cast<int>(result->trades.size()), query.page,
                                      result->received >= query.pageSize, echo});
    } else {
        emitState(TradeFailure{result.error(), echo});
    }
    requestEnded();
}

QCoro::Task<> TradeBloc::handle(TradeCreateEvent event)
{
    const auto repository = m_repository;
    // This handler is no coroutine: its parameter is gone once the task is returned, so the
    // lambdas hold copies.
    return request<TradeFailure>(
        TradeLoading{QStringLiteral("保存交易记录...")},
        [repository, event] { return repository->createTradeRecord(event.draft); },
        [accountId = event.draft.accountId](const Trade &trade) {
            return changed(accountId, TradeOperationSuccess{QStringLiteral("交易记录创建成功"), trade});
        });
}

QCoro::Task<> TradeBloc::handle(TradeEditEvent event)
{
    const auto repository = m_repository;
    return request<TradeFailure>(
        TradeLoading{QStringLiteral("更新交易记录...")},
        [repository, event] {
            return repository->editTradeRecord(event.id, event.price, event.quantity, event.tradeDate,
                                               event.remark);
        },
        [accountId = event.accountId](const Trade &trade) {
            return changed(accountId, TradeOperationSuccess{QStringLiteral("交易记录更新成功"), trade});
        });
}

QCoro::Task<> TradeBloc::handle(TradeDeleteEvent event)
{
    const auto repository = m_repository;
    return request<TradeFailure>(
        TradeLoading{QStringLiteral("删除交易记录...")},
        [repository, event] { return repository->deleteTradeRecord(event.id); },
        [accountId = event.accountId](Unit) {
            // After a deletion there is no trade to hand on.
            return changed(accountId, TradeOperationSuccess{QStringLiteral("交易记录删除成功"), std::nullopt});
        });
}

// The trade records reach every account, whichever the main screen shows: what they change is noted for
// the account, which the main screen reports when the user comes back to it.
TradeOperationSuccess TradeBloc::changed(qint64 accountId, TradeOperationSuccess success)
{
    JournalChanges::note(accountId);
    return success;
}

QCoro::Task<> TradeBloc::handle(TradeExportEvent event)
{
    const auto repository = m_repository;
    return request<TradeFailure>(
        TradeLoading{QStringLiteral("导出交易记录...")},
        [repository, event] {
            return repository->exportTradeRecords(event.accountId, event.startDate, event.endDate);
        },
        [](const QString &location) { return TradeExportSuccess{location}; });
}
