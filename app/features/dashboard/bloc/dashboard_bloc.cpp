/*
 * Answers the dashboard's events with coroutines that ask the repository and emit states. The six
 * list events share loadList, which takes the cache key, request and state types from a Kind
 * struct; trade records have a handler of their own and are not cached. Loaded lists sit in
 * m_stateCache, and a load overtaken by a newer one for the same key is dropped. For positions, a
 * per-account count of saved changes is compared with the count at the time a list was asked for,
 * which tells whether that list is current.
 */
#include "features/dashboard/bloc/dashboard_bloc.h"

#include "core/utils/clock.h"
#include "domain/entities/market_code.h"
#include "features/dashboard/bloc/forecast_warm_up.h"
#include "features/dashboard/bloc/kline_warm_up.h"

#include <QPointer>

#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// Stands in for the failure's own text in every list error state.
const QString unknownError = QStringLiteral("未知错误");
// A prefetched answer older than this is not shown: the holdings may have changed since.
constexpr qint64 kPositionsAheadLifeMsecs = 10'000;
// Used in the analysis request, its cache key and its loaded state; clearAccountCache cuts it off
// the key again by its length.
const QString sevenDays = QStringLiteral("7day");

// accountKey("positions", 12) gives "positions_12". clearAccountCache relies on the id standing
// behind an underscore.
QString accountKey(const char *kind, qint64 accountId)
{
    return QLatin1String(kind) + QLatin1Char('_') + QString::number(accountId);
}

// One list kind of the main screen: its states, cache key and repository call.
struct PositionsKind
{
    using Loading = PositionsLoading;
    using Loaded = PositionsLoaded;
    using Error = PositionsError;
    static QString key(qint64 id) { return accountKey("positions", id); }
    static auto fetch(DashboardRepository &repository, qint64 id) { return repository.getPositions(id); }
    static Loaded loaded(qint64 id, QList<StockPosition> list) { return {id, std::move(list)}; }
};

struct AnalysisKind
{
    using Loading = AnalysisLoading;
    using Loaded = AnalysisLoaded;
    using Error = AnalysisError;
    // The one key that does not end with the account id: account 12 gives "analysis_12_7day".
    static QString key(qint64 id) { return accountKey("analysis", id) + QLatin1Char('_') + sevenDays; }
    static auto fetch(DashboardRepository &repository, qint64 id)
    {
        return repository.getAccountAnalysis(id, sevenDays);
    }
    static Loaded loaded(qint64 id, QList<AccountAnalysis> list) { return {id, std::move(list), sevenDays}; }
};

struct AdjustmentsKind
{
    using Loading = AdjustmentsLoading;
    using Loaded = AdjustmentsLoaded;
    using Error = AdjustmentsError;
    static QString key(qint64 id) { return accountKey("adjustments", id); }
    static auto fetch(DashboardRepository &repository, qint64 id) { return repository.getAdjustments(id); }
    static Loaded loaded(qint64 id, QList<PositionAdjustment> list) { return {id, std::move(list)}; }
};

struct FundRecordsKind
{
    using Loading = FundRecordsLoading;
    using Loaded = FundRecordsLoaded;
    using Error = FundRecordsError;
    static QString key(qint64 id) { return accountKey("fundRecords", id); }
    static auto fetch(DashboardRepository &repository, qint64 id) { return repository.getFundRecords(id); }
    static Loaded loaded(qint64 id, QList<FundRecord> list) { return {id, std::move(list)}; }
};

struct ClosedPositionsKind
{
    using Loading = ClosedPositionsLoading;
    using Loaded = ClosedPositionsLoaded;
    using Error = ClosedPositionsError;
    static QString key(qint64 id) { return accountKey("closedPositions", id); }
    static auto fetch(DashboardRepository &repository, qint64 id)
    {
        return repository.getClosedPositions(id);
    }
    static Loaded loaded(qint64 id, QList<ClosedPosition> list) { return {id, std::move(list)}; }
};

struct ReviewDiariesKind
{
    using Loading = ReviewDiariesLoading;
    using Loaded = ReviewDiariesLoaded;
    using Error = ReviewDiariesError;
    static QString key(qint64 id) { return accountKey("reviewDiaries", id); }
    static auto fetch(DashboardRepository &repository, qint64 id) { return repository.getReviewDiaries(id); }
    static Loaded loaded(qint64 id, QList<ReviewDiary> list) { return {id, std::move(list)}; }
};

using ListKinds = std::tuple<PositionsKind, AnalysisKind, AdjustmentsKind, FundRecordsKind,
                             ClosedPositionsKind, ReviewDiariesKind>;

// The cache key of the list kind whose loaded state is S.
template<typename S>
QString keyOfLoaded(qint64 accountId)
{
    QString key;
    // Called for every kind, but the assignment is compiled only where Loaded is S. The six Loaded
    // types differ, so at most one call sets the key.
    const auto keyIfItsKind = [&key, accountId]<typename Kind>(Kind) {
        if constexpr (std::is_same_v<typename Kind::Loaded, S>)
            key = Kind::key(accountId);
    };
    // The kinds are empty structs; the tuple's values serve only to carry their types into the
    // fold.
    std::apply([&keyIfItsKind](auto... kinds) { (keyIfItsKind(kinds), ...); }, ListKinds{});
    return key;
}

// Holds the repository until the answer is in, also when the bloc goes first.
QCoro::Task<Result<QList<StockPosition>>> positionsOf(std::shared_ptr<DashboardRepository> repository,
                                                      qint64 accountId)
{
    co_return co_await repository->getPositions(accountId);
}

} // namespace

DashboardBloc::DashboardBloc(std::shared_ptr<DashboardRepository> repository, QObject *parent)
    : DashboardBloc(std::move(repository), WarmUpTimes(), parent)
{
}

DashboardBloc::DashboardBloc(std::shared_ptr<DashboardRepository> repository, WarmUpTimes times,
                             QObject *parent)
    : Bloc(DashboardInitial{}, parent),
      m_repository(std::move(repository)),
      m_kLineWarmUp(new KLineWarmUp(times.kLinePauseAfterStore, this)),
      m_forecastWarmUp(new ForecastWarmUp(times.forecastReplyWait, this))
{
}

QCoro::Task<> DashboardBloc::onEvent(DashboardEvent event)
{
    // The overload of handle is chosen by the event's type, so an event added to the variant
    // without its own handle does not compile.
    co_await std::visit([this](auto &e) { return handle(std::move(e)); }, event);
}

// Returns a copy, so the caller's list is unaffected by later loads or by clearing the cache.
template<typename S>
std::optional<S> DashboardBloc::latestState(qint64 accountId) const
{
    const auto found = m_stateCache.constFind(keyOfLoaded<S>(accountId));
    if (found == m_stateCache.cend())
        return std::nullopt;
    const S *loaded = std::get_if<S>(&*found);
    if (!loaded)
        return std::nullopt;
    return *loaded;
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new list kind needs its line as well as its place in ListKinds.
template std::optional<PositionsLoaded> DashboardBloc::latestState(qint64) const;
template std::optional<AnalysisLoaded> DashboardBloc::latestState(qint64) const;
template std::optional<AdjustmentsLoaded> DashboardBloc::latestState(qint64) const;
template std::optional<FundRecordsLoaded> DashboardBloc::latestState(qint64) const;
template std::optional<ClosedPositionsLoaded> DashboardBloc::latestState(qint64) const;
template std::optional<ReviewDiariesLoaded> DashboardBloc::latestState(qint64) const;

std::optional<PositionsLoaded> DashboardBloc::currentPositions(qint64 accountId) const
{
    // An account without noted changes counts as 0. A first list asked for at 0 is current; after
    // one changeSaved the count is 1 and nothing is returned until a list asked for at 1 is
    // stored.
    const auto asOf = m_positionsAsOf.constFind(accountId);
    if (asOf == m_positionsAsOf.cend() || *asOf != m_tradesNoted.value(accountId))
        return std::nullopt;
    return latestState<PositionsLoaded>(accountId);
}

bool DashboardBloc::isLoadingCurrentPositions(qint64 accountId) const
{
    const auto loading = m_positionsLoading.constFind(accountId);
    return loading != m_positionsLoading.cend() && *loading == m_tradesNoted.value(accountId);
}

bool DashboardBloc::positionsBehindChange(qint64 accountId) const
{
    // Needs all three: a list exists, it was asked for before the last change, and no load asked
    // for since that change is under way.
    return latestState<PositionsLoaded>(accountId) && !currentPositions(accountId)
        && !isLoadingCurrentPositions(accountId);
}

void DashboardBloc::changeSaved(qint64 accountId)
{
    // Counted before the signal goes out, so a slot that asks for the positions already finds the
    // old list outdated.
    ++m_tradesNoted[accountId];
    // Asked for before the change.
    if (m_positionsAhead && m_positionsAhead->accountId == accountId)
        m_positionsAhead.reset();
    // A slot of tradesChanged may delete the bloc; the reload is added only if it still exists.
    QPointer guard(this);
    emit tradesChanged(accountId);
    if (guard)
        add(FetchPositions{accountId});
}

// A newer load overwrites the entry of an older one. The count is taken here even when the answer
// was prefetched earlier, which holds because changeSaved drops a prefetched answer for its
// account.
quint64 DashboardBloc::positionsAsked(qint64 accountId)
{
    const quint64 asOf = m_tradesNoted.value(accountId);
    m_positionsLoading.insert(accountId, asOf);
    return asOf;
}

void DashboardBloc::positionsEnded(qint64 accountId, quint64 asOf, bool stored)
{
    // After a failed load m_positionsAsOf keeps the older count, so a list from before a change
    // still reads as behind it.
    m_positionsLoading.remove(accountId);
    if (stored)
        m_positionsAsOf.insert(accountId, asOf);
}

// Shows the cached list or a loading state, waits for the answer, then stores and emits it. The
// same key names the cache entry and the request, so loads of different kinds or accounts do not
// overtake each other.
template<typename Kind>
QCoro::Task<> DashboardBloc::loadList(qint64 accountId)
{
    const Guard guard = requestGuard();
    // The repository outlives this handler even when the bloc goes first.
    const auto repository = m_repository;
    const QString key = Kind::key(accountId);
    // An older load may have been read before a change the user made since (a trade, a stop-loss).
    const quint64 load = askNewest(key);
    // Of positions: after how many noted changes of the account's trades the load was asked for.
    [[maybe_unused]] const quint64 positionsAsOf
        = std::is_same_v<Kind, PositionsKind> ? positionsAsked(accountId) : 0;
    // What was cached when the event came decides, whatever another handler stores meanwhile.
    const std::optional<DashboardState> cached =
        m_stateCache.contains(key) ? std::optional(m_stateCache.value(key)) : std::nullopt;
    if (cached && std::holds_alternative<typename Kind::Loaded>(*cached))
        emitState(*cached);
    else
        emitState(typename Kind::Loading{accountId});

    auto result = co_await fetch<Kind>(*repository, accountId);
    // From here the bloc may be gone, so the guard is tested before anything of the bloc is used.
    // An overtaken load ends without a state, a store or positionsSettled; the newer one reports
    // instead.
    if (!guard || !isNewest(key, load))
        co_return;
    // Done before the state is emitted, so that a slot reading currentPositions on the new list
    // finds the matching count.
    if constexpr (std::is_same_v<Kind, PositionsKind>)
        positionsEnded(accountId, positionsAsOf, bool(result));
    if (!result) {
        // A list loaded before stays on screen; the failure's own text is not shown.
        if (!cached)
            emitState(typename Kind::Error{accountId, unknownError});
    } else {
        if constexpr (std::is_same_v<Kind, PositionsKind>)
            startWarmUps(*result);
        const DashboardState loaded = Kind::loaded(accountId, std::move(*result));
        // Stored before it is emitted, so latestState already gives this list to whoever reacts to
        // the state. The warm-ups had to come first, as the list has been moved out of the result.
        m_stateCache.insert(key, loaded);
        emitState(loaded);
    }
    if constexpr (std::is_same_v<Kind, PositionsKind>) {
        // Tested again because the slots run by emitState may have ended the bloc. The signal
        // follows failures too, so a waiting screen learns of both outcomes.
        if (guard)
            emit positionsSettled(accountId);
    }
}

template<typename Kind>
auto DashboardBloc::fetch(DashboardRepository &repository, qint64 accountId)
{
    if constexpr (std::is_same_v<Kind, PositionsKind>) {
        // Taken out whatever its account: an answer prefetched for account 12 is dropped when
        // positions of account 7 are loaded first.
        std::optional<PositionsAhead> ahead = std::exchange(m_positionsAhead, std::nullopt);
        // The age counts from the asking, not from the answer's arrival: asked at 5,000 ms, it is
        // used up to 15,000 ms and asked for anew at 15,001.
        if (ahead && ahead->accountId == accountId
            && Clock::nowMsecs() - ahead->askedAtMsecs <= kPositionsAheadLifeMsecs)
            return std::move(ahead->answer);
    }
    return Kind::fetch(repository, accountId);
}

void DashboardBloc::prefetchPositions(qint64 accountId)
{
    // A second call replaces the earlier answer; only one account's is held.
    m_positionsAhead = PositionsAhead{accountId, Clock::nowMsecs(), positionsOf(m_repository, accountId)};
}

QCoro::Task<> DashboardBloc::handle(FetchPositions event)
{
    co_await loadList<PositionsKind>(event.accountId);
}

QCoro::Task<> DashboardBloc::handle(FetchAnalysis event)
{
    co_await loadList<AnalysisKind>(event.accountId);
}

QCoro::Task<> DashboardBloc::handle(FetchAdjustments event)
{
    co_await loadList<AdjustmentsKind>(event.accountId);
}

QCoro::Task<> DashboardBloc::handle(FetchFundRecords event)
{
    co_await loadList<FundRecordsKind>(event.accountId);
}

QCoro::Task<> DashboardBloc::handle(FetchClosedPositions event)
{
    co_await loadList<ClosedPositionsKind>(event.accountId);
}

QCoro::Task<> DashboardBloc::handle(FetchReviewDiaries event)
{
    co_await loadList<ReviewDiariesKind>(event.accountId);
}

QCoro::Task<> DashboardBloc::handle(FetchTradeRecords event)
{
    const Guard guard = requestGuard();
    const auto repository = m_repository;
    // No cache and no newest-request check here: every answer is emitted while the guard holds,
    // and the echo tells the askers apart.
    emitState(TradeRecordsLoading{});
    const auto result = co_await repository->getTradeRecordsByStock(event.accountId, event.stockCode);
    if (!guard)
        co_return;
    if (result)
        emitState(TradeRecordsLoaded{*result, event.echo});
    else
        emitState(TradeRecordsError{result.error().msg(), event.echo});
}

void DashboardBloc::startWarmUps(const QList<StockPosition> &positions)
{
    m_kLineWarmUp->preloadKLineForPositions(positions);
    m_forecastWarmUp->preloadPredictionsForPositions(positions);
}

void DashboardBloc::clearAccountCache(qint64 accountId)
{
    const QString suffix = QLatin1Char('_') + QString::number(accountId);
    // "analysis_12_7day" without its last four characters is "analysis_12_", which does not match
    // account 120. Likewise the suffix "_12" matches "positions_12" but not "positions_112".
    const QString analysisPrefix = AnalysisKind::key(accountId).chopped(sevenDays.size());
    m_stateCache.removeIf([&](const QHash<QString, DashboardState>::iterator it) {
        return it.key().endsWith(suffix) || it.key().startsWith(analysisPrefix);
    });
    // The count of noted changes stays, and so does the entry of a load under way: that load still
    // stores its list when it ends, and its count must remain comparable.
    m_positionsAsOf.remove(accountId);
    if (m_positionsAhead && m_positionsAhead->accountId == accountId)
        m_positionsAhead.reset();
}

void DashboardBloc::reset()
{
    // The counts go together with the lists they describe, since they mean something only when
    // compared with each other; all are emptied before the base class's reset runs.
    m_stateCache.clear();
    m_tradesNoted.clear();
    m_positionsAsOf.clear();
    m_positionsLoading.clear();
    m_positionsAhead.reset();
    Bloc::reset();
}

QString DashboardBloc::detectMarket(const QString &stockCode)
{
    return MarketCode::detect(stockCode);
}
