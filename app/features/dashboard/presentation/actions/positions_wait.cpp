/*
 * Gives the positions the bloc already holds, or sets up a short-lived listener that waits for the
 * first of several events: a load that settles, the user leaving, the opener group's destruction
 * or the time limit. All of them meet in one ending step that keeps the first answer and ignores
 * the rest. The listener must be connected before the load is requested, because the load may
 * settle during the request.
 */
#include "features/dashboard/presentation/actions/positions_wait.h"

#include "core/utils/ends_at_exit.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "shared/widgets/opener_group.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Tells leaving apart from a failed load, whose answer has no positions either but is not marked
// as left.
PositionsWait::Answer leftAnswer()
{
    PositionsWait::Answer answer;
    answer.left = true;
    return answer;
}

} // namespace

PositionsWait::PositionsWait(DashboardBloc &bloc, qint64 accountId, OpenerGroup &openers)
    : m_accountId(accountId)
{
    m_listening.append(connect(&bloc, &DashboardBloc::positionsSettled, this,
                               [this, &bloc](qint64 settled) { look(bloc, settled); }));
    m_listening.append(connect(&openers, &OpenerGroup::left, this, [this] { end(leftAnswer()); }));
    m_listening.append(connect(&openers, &QObject::destroyed, this, [this] { end(leftAnswer()); }));
}

QCoro::Task<PositionsWait::Answer> PositionsWait::newest(DashboardBloc &bloc, qint64 accountId,
                                                         std::chrono::milliseconds limit, OpenerGroup &openers)
{
    // Comes before the look at the bloc, so an opening that was left gets nothing even when
    // positions are at hand.
    if (openers.hasLeft())
        co_return leftAnswer();
    if (const std::optional<PositionsLoaded> current = bloc.currentPositions(accountId))
        co_return Answer{.positions = current->positions};
    // Held only around the fetch, so positions at hand cause no waiting state.
    const OpenerGroup::Waiting waiting = openers.waiting();
    Answer answer = co_await fetch(bloc, accountId, limit, openers);
    co_return answer;
}

QCoro::Task<PositionsWait::Answer> PositionsWait::fetch(DashboardBloc &bloc, qint64 accountId,
                                                        std::chrono::milliseconds limit, OpenerGroup &openers)
{
    // Owned by the coroutine frame: when the fetch ends, the listener goes, and its connections
    // and pending timer go with it.
    const std::unique_ptr<PositionsWait> wait(new PositionsWait(bloc, accountId, openers));
    PositionsWait *raw = wait.get();
    // An answer already at hand (a prefetched one) settles while the event is added.
    if (!bloc.isLoadingCurrentPositions(accountId))
        bloc.add(FetchPositions{accountId});
    // If the request has already settled, the signal has been sent and waiting for it now would
    // miss it.
    if (!raw->m_ended) {
        QTimer::singleShot(limit, raw, [raw] { raw->end(Answer{}); });
        co_await EndsAtExit::signal(raw, &PositionsWait::ended);
    }
    Answer answer = raw->m_answer;
    co_return answer;
}

// A load that ended without current positions, with none under way, failed.
void PositionsWait::look(const DashboardBloc &bloc, qint64 accountId)
{
    if (accountId != m_accountId)
        return;
    if (const std::optional<PositionsLoaded> current = bloc.currentPositions(accountId)) {
        end(Answer{.positions = current->positions});
        return;
    }
    // While a load is still under way its result is yet to come, so the wait goes on.
    if (!bloc.isLoadingCurrentPositions(accountId))
        end(Answer{});
}

void PositionsWait::end(Answer answer)
{
    if (m_ended)
        return;
    // Flag and answer are set before the signal, since the waiting coroutine may resume inside the
    // emit and read the answer at once.
    m_ended = true;
    m_answer = std::move(answer);
    for (const QMetaObject::Connection &listening : std::as_const(m_listening))
        disconnect(listening);
    emit ended();
}
