#include "features/dashboard/presentation/actions/positions_wait.h"

#include "core/utils/ends_at_exit.h"
#include "features/dashboard/bloc/dashboard_bloc.h"

#include <QTimer>

#include <memory>

PositionsWait::PositionsWait(DashboardBloc &bloc, qint64 accountId)
    : m_accountId(accountId)
{
    // Direct, so that each state is looked at while it is current: the bloc may move on at once.
    m_listening = connect(&bloc, &BlocBase::stateChanged, this, [this, &bloc] { look(bloc); });
}

QCoro::Task<std::optional<QList<StockPosition>>> PositionsWait::fetch(DashboardBloc &bloc, qint64 accountId,
                                                                       std::chrono::milliseconds limit)
{
    const std::unique_ptr<PositionsWait> wait(new PositionsWait(bloc, accountId));
    PositionsWait *raw = wait.get();
    // A list the bloc holds in its cache is delivered while the event is added.
    bloc.add(FetchPositions{accountId});
    if (!raw->m_ended) {
        QTimer::singleShot(limit, raw, [raw] { raw->end(std::nullopt); });
        co_await EndsAtExit::signal(raw, &PositionsWait::ended);
    }
    const std::optional<QList<StockPosition>> positions = raw->m_positions;
    co_return positions;
}

void PositionsWait::look(const DashboardBloc &bloc)
{
    const DashboardState &state = bloc.state();
    const auto *loaded = std::get_if<PositionsLoaded>(&state);
    if (loaded && loaded->accountId == m_accountId) {
        end(loaded->positions);
        return;
    }
    const auto *error = std::get_if<PositionsError>(&state);
    if (error && error->accountId == m_accountId)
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
