#pragma once

#include "core/bloc/bloc.h"
#include "domain/repositories/dashboard_repository.h"
#include "features/dashboard/bloc/dashboard_event.h"
#include "features/dashboard/bloc/dashboard_state.h"

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class ForecastWarmUp;
class KLineWarmUp;

// Application-wide bloc of the main screen's per-account lists. Per list kind and account it keeps the last
// loaded state and shows it at once when that list is asked for again, so switching accounts or tabs never
// blanks a list loaded before; an error is shown only when nothing was loaded before. It also keeps the
// states that were current when each of the last ten events arrived, for a tab built while the bloc holds
// another tab's state. After every positions load it warms the local k-line and forecast caches of the held
// stocks in the background.
class DashboardBloc : public Bloc<DashboardEvent, DashboardState>
{
    Q_OBJECT
public:
    static constexpr qsizetype historyLimit = 10;

    // How the background warm-ups pace themselves; tests shorten them.
    struct WarmUpTimes
    {
        std::chrono::milliseconds kLinePauseAfterStore{200};
        std::chrono::milliseconds forecastReplyWait{180000};
    };

    explicit DashboardBloc(std::shared_ptr<DashboardRepository> repository, QObject *parent = nullptr);
    DashboardBloc(std::shared_ptr<DashboardRepository> repository, WarmUpTimes times,
                  QObject *parent = nullptr);

    // Oldest first.
    const QList<DashboardState> &stateHistory() const { return m_stateHistory; }
    // Last loaded state per key ("positions_12", "analysis_12_7day", ...).
    const QHash<QString, DashboardState> &stateCache() const { return m_stateCache; }

    // The newest state of kind S for the account: the current state, else the history from newest to oldest.
    template<typename S>
    std::optional<S> latestState(qint64 accountId) const;

    // Asks for the account's positions ahead of its holdings tab, as the main screen does while its account
    // list loads: the next positions load takes this answer instead of asking again, if it is for this
    // account and comes within a few seconds. Any positions load ends it.
    void prefetchPositions(qint64 accountId);

    // Forgets every cached list of the account; the current state and the history stay.
    void clearAccountCache(qint64 accountId);
    // Forgets every cached list and the history as well.
    void reset() override;

    // The market of a code as the AI prediction service names it: "a", "us", "hk", "etf" or "fund"
    // (MarketCode's rule, offered where the journal's screens look for it).
    static QString detectMarket(const QString &stockCode);

protected:
    QCoro::Task<> onEvent(DashboardEvent event) override;

private:
    void recordHistory();

    template<typename Kind>
    QCoro::Task<> loadList(qint64 accountId);
    QCoro::Task<> handle(FetchPositions event);
    QCoro::Task<> handle(FetchAnalysis event);
    QCoro::Task<> handle(FetchAdjustments event);
    QCoro::Task<> handle(FetchFundRecords event);
    QCoro::Task<> handle(FetchClosedPositions event);
    QCoro::Task<> handle(FetchReviewDiaries event);
    QCoro::Task<> handle(FetchTradeRecords event);

    template<typename Kind>
    auto fetch(DashboardRepository &repository, qint64 accountId);

    // Neither is waited for; both report nothing and begin once the positions handler has finished.
    void startWarmUps(const QList<StockPosition> &positions);

    std::shared_ptr<DashboardRepository> m_repository;
    KLineWarmUp *m_kLineWarmUp;
    ForecastWarmUp *m_forecastWarmUp;
    QHash<QString, DashboardState> m_stateCache;
    QList<DashboardState> m_stateHistory;

    struct PositionsAhead
    {
        qint64 accountId;
        qint64 askedAtMsecs;
        QCoro::Task<Result<QList<StockPosition>>> answer;
    };
    std::optional<PositionsAhead> m_positionsAhead;
};

template<typename S>
std::optional<S> DashboardBloc::latestState(qint64 accountId) const
{
    const auto matches = [accountId](const DashboardState &state) {
        const S *found = std::get_if<S>(&state);
        return found && found->accountId == accountId;
    };
    if (matches(state()))
        return std::get<S>(state());
    for (auto it = m_stateHistory.crbegin(); it != m_stateHistory.crend(); ++it) {
        if (matches(*it))
            return std::get<S>(*it);
    }
    return std::nullopt;
}
