#pragma once

#include "core/bloc/bloc.h"
#include "domain/repositories/trade_repository.h"
#include "trade/bloc/trade_event.h"
#include "trade/bloc/trade_state.h"

#include <memory>

// Application-wide bloc of the recorded trades: each event gives TradeLoading with its text and then
// exactly one result state. Nothing is cached. A create, edit or delete the server took is noted for its
// account (JournalChanges).
class TradeBloc : public Bloc<TradeEvent, TradeState>
{
    Q_OBJECT
public:
    explicit TradeBloc(std::shared_ptr<TradeRepository> repository, QObject *parent = nullptr);

protected:
    QCoro::Task<> onEvent(TradeEvent event) override;

private:
    QCoro::Task<> handle(TradeGetRecordsEvent event);
    QCoro::Task<> handle(TradeCreateEvent event);
    QCoro::Task<> handle(TradeEditEvent event);
    QCoro::Task<> handle(TradeDeleteEvent event);
    QCoro::Task<> handle(TradeExportEvent event);
    static TradeOperationSuccess changed(qint64 accountId, TradeOperationSuccess success);

    std::shared_ptr<TradeRepository> m_repository;
};
