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
// blanks a list loaded before; an error is shown only when nothing was loaded before (positions kept from before
// a change whose reload failed are told by positionsBehindChange). A screen that needs a
// list while the bloc holds another tab's state reads the newest one loaded (latestState). After every
// positions load it warms the local k-line and forecast caches of the held stocks in the background.
class DashboardBloc : public Bloc<DashboardEvent, DashboardState>
{
    Q_OBJECT
public:
    // How the background warm-ups pace themselves; tests shorten them.
    struct WarmUpTimes
    {
        std::chrono::milliseconds kLinePauseAfterStore{200};
        std::chrono::milliseconds forecastReplyWait{180000};
    };

    explicit DashboardBloc(std::shared_ptr<DashboardRepository> repository, QObject *parent = nullptr);
    DashboardBloc(std::shared_ptr<DashboardRepository> repository, WarmUpTimes times,
                  QObject *parent = nullptr);

    // Last loaded state per key ("positions_12", "analysis_12_7day", ...).
    const QHash<QString, DashboardState> &stateCache() const { return m_stateCache; }

    // The newest list of kind S (PositionsLoaded, ClosedPositionsLoaded, ReviewDiariesLoaded, ...) loaded
    // for the account; none before its first load and after clearAccountCache. Not the current state nor a
    // record of past ones: loads of several kinds interleave, and the list delivered after a trade may be
    // replaced as the current state by another kind's answer before any later event begins. For drawing
    // what was loaded: it may be from before the last change, so positions to act on are never read here
    // (PositionsWait).
    template<typename S>
    std::optional<S> latestState(qint64 accountId) const;

    // The one place a saved change of an account's data is reported, by whatever part of the main screen
    // saved it (a trade, a transfer, a dividend, an import, a fee correction, a stop-loss, a first buy day,
    // the trade records page): the change is noted, so that a positions list asked for before it counts as
    // read before it; the screens hear of it (tradesChanged: the trades under the rows are read again, the
    // header's figures); then the account's positions are loaded again. The report and the reload are one
    // call, so no part can reload before it reports. The positions to act on after it come through
    // PositionsWait, never from latestState.
    void changeSaved(qint64 accountId);

    // Whether the account's newest positions list was asked for before the last change reported here while no
    // load asked for after it is under way: the reload after the change failed, so the list that stays on screen
    // is not the holding now. Read when a positions load ends (positionsSettled); a screen that keeps drawing
    // the list says so (StaleHoldingsNotice). False before the first list and while the list is current.
    bool positionsBehindChange(qint64 accountId) const;

    // Asks for the account's positions ahead of its holdings tab, as the main screen does while its account
    // list loads: the next positions load takes this answer instead of asking again, if it is for this
    // account and comes within a few seconds. Any positions load ends it, and so does a change reported.
    // It is a part of that load, not a way to read positions.
    void prefetchPositions(qint64 accountId);

    // Forgets every cached list of the account; the current state stays.
    void clearAccountCache(qint64 accountId);
    // Forgets every cached list as well.
    void reset() override;

    // The market of a code as the AI prediction service names it: "a", "us", "hk", "etf" or "fund"
    // (MarketCode's rule, offered where the journal's screens look for it).
    static QString detectMarket(const QString &stockCode);

signals:
    // A change of the account's data was saved on the server (changeSaved): trades of its stocks read
    // before are out of date, and so are its figures.
    void tradesChanged(qint64 accountId);
    // The newest positions load of the account ended: its list is the newest loaded, or it failed.
    void positionsSettled(qint64 accountId);

protected:
    QCoro::Task<> onEvent(DashboardEvent event) override;

private:
    // PositionsWait alone reads the positions as of the last change: every opening asks through it.
    friend class PositionsWait;

    // The newest positions list loaded for the account if it was asked for after the last change of the
    // account's data reported here; none while the newest is from before that change, or none was loaded.
    std::optional<PositionsLoaded> currentPositions(qint64 accountId) const;
    // Whether a positions load of the account asked for after the last change reported is under way.
    bool isLoadingCurrentPositions(qint64 accountId) const;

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
    // A positions load of the account begins; it is current as of the changes noted so far, which it returns.
    quint64 positionsAsked(qint64 accountId);
    // The newest positions load of the account, current as of `asOf`, ended: its list is stored or it failed.
    void positionsEnded(qint64 accountId, quint64 asOf, bool stored);

    std::shared_ptr<DashboardRepository> m_repository;
    KLineWarmUp *m_kLineWarmUp;
    ForecastWarmUp *m_forecastWarmUp;
    QHash<QString, DashboardState> m_stateCache;
    // Per account: the changes of its trades noted, how many of them the positions list in the cache was
    // asked for after, and the newest positions load under way.
    QHash<qint64, quint64> m_tradesNoted;
    QHash<qint64, quint64> m_positionsAsOf;
    QHash<qint64, quint64> m_positionsLoading;

    struct PositionsAhead
    {
        qint64 accountId;
        qint64 askedAtMsecs;
        QCoro::Task<Result<QList<StockPosition>>> answer;
    };
    std::optional<PositionsAhead> m_positionsAhead;
};
