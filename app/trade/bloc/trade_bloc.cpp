#include "trade/bloc/trade_bloc.h"

#include <utility>

// Every handler keeps its own reference to the repository, which must outlive the awaited call even when
// the bloc goes first.

TradeBloc::TradeBloc(std::shared_ptr<TradeRepository> repository, QObject *parent)
    : Bloc(TradeInitial{}, parent), m_repository(std::move(repository))
{
}

QCoro::Task<> TradeBloc::onEvent(TradeEvent event)
{
    co_await std::visit([this](auto &e) { return handle(std::move(e)); }, event);
}

template<typename T, typename OnValue>
void TradeBloc::emitResult(const Result<T> &result, OnValue onValue)
{
    if (result)
        emitState(onValue(*result));
    else
        emitState(TradeFailure{result.error()});
}

QCoro::Task<> TradeBloc::handle(TradeGetRecordsEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(TradeLoading{QStringLiteral("加载交易记录...")});
    const auto result = co_await repository->getTradeRecords(event.query);
    if (!guard)
        co_return;
    const TradeQuery &query = event.query;
    emitResult(result, [&query](const TradePage &page) {
        // A full page means that the next one may hold more trades.
        return TradeRecordsSuccess{page.trades, static_cast<int>(page.trades.size()), query.page,
                                   page.received >= query.pageSize};
    });
}

QCoro::Task<> TradeBloc::handle(TradeCreateEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(TradeLoading{QStringLiteral("保存交易记录...")});
    const auto result = co_await repository->createTradeRecord(event.draft);
    if (guard)
        emitResult(result, [](const Trade &trade) {
            return TradeOperationSuccess{QStringLiteral("交易记录创建成功"), trade};
        });
}

QCoro::Task<> TradeBloc::handle(TradeEditEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(TradeLoading{QStringLiteral("更新交易记录...")});
    const auto result = co_await repository->editTradeRecord(event.id, event.price, event.quantity,
                                                             event.tradeDate, event.remark);
    if (guard)
        emitResult(result, [](const Trade &trade) {
            return TradeOperationSuccess{QStringLiteral("交易记录更新成功"), trade};
        });
}

QCoro::Task<> TradeBloc::handle(TradeDeleteEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(TradeLoading{QStringLiteral("删除交易记录...")});
    const auto result = co_await repository->deleteTradeRecord(event.id);
    if (guard)
        emitResult(result, [](Unit) {
            return TradeOperationSuccess{QStringLiteral("交易记录删除成功"), std::nullopt};
        });
}

QCoro::Task<> TradeBloc::handle(TradeExportEvent event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    emitState(TradeLoading{QStringLiteral("导出交易记录...")});
    const auto result
        = co_await repository->exportTradeRecords(event.accountId, event.startDate, event.endDate);
    if (guard)
        emitResult(result, [](const QString &location) { return TradeExportSuccess{location}; });
}
