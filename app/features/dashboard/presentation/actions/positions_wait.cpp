#include "features/dashboard/presentation/actions/positions_wait.h"

#include "core/utils/ends_at_exit.h"
#include "features/dashboard/bloc/dashboard_bloc.h"

#include <QTimer>

#include <memory>

PositionsWait::PositionsWait(DashboardBloc &bloc, qint64 accountId)
    : m_accountId(accountId)
{
    m_listening = connect(&bloc, &DashboardBloc::positionsSettled, this,
                          [this, &bloc](qint64 settled) { look(bloc, settled); });
}

QCoro::Task<std::optional<QList<StockPosition>>> PositionsWait::fetch(DashboardBloc &bloc, qint64 accountId,
                                                                       std::chrono::milliseconds limit)
{
    const std::unique_ptr<PositionsWait> wait(new PositionsWait(bloc, accountId));
    PositionsWait *raw = wait.get();
    // An answer already at hand (a prefetched one) settles while the event is added.
    if (!bloc.isLoadingCurrentPositions(accountId))
        bloc.add(FetchPositions{accountId});
    if (!raw->m_ended) {
        QTimer::singleShot(limit, raw, [raw] { raw->end(std::nullopt); });
        co_await EndsAtExit::signal(raw, &PositionsWait::ended);
    }
    const std::optional<QList<StockPosition>> positions = raw->m_positions;
    co_return positions;
}

// A load that ended without current positions, with none under way, failed.
void PositionsWait::look(const DashboardBloc &bloc, qint64 accountId)
{
    if (accountId != m_accountId)
        return;
    if (const std::optional<PositionsLoaded> current = bloc.currentPositions(accountId)) {
        end(current->positions);
        return;
    }
    if (!bloc.isLoadingCurrentPositions(accountId))
        end(std::nullopt);
}

void PositionsWait::end(std::optional<QList<StockPosition>> positions)
{
    if (m_ended)
        return;
    m_ended = true;
    m_positions = std::move(positions);
    disconnect(m_listening);
    emit ended();
}
