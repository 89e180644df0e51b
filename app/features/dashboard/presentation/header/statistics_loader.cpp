/*
 * Feeds the selected account's figures from the cache and the server. load() either starts the
 * run() coroutine or leaves its request in the single waiting slot, which run() empties after each
 * reply; m_running is set for as long as that loop lives. finish() stores the reply, and changed()
 * tells listeners to read statistics() and isLoading() again. Preloading is a separate chain with
 * its own queue and flag, so one of its requests can overlap a load.
 */
#include "features/dashboard/presentation/header/statistics_loader.h"

#include "app_simple/services/account_data_cache.h"

#include <QPointer>
#include <QTimer>

#include <utility>

StatisticsLoader::StatisticsLoader(ApiService api, QObject *parent)
    : QObject(parent), m_api(std::move(api))
{
}

void StatisticsLoader::setSelectedAccount(std::optional<qint64> accountId)
{
    m_selected = accountId;
}

void StatisticsLoader::load(qint64 accountId, bool silent)
{
    if (!silent)
        startVisible(accountId);
    if (m_running) {
        queue({accountId, silent});
        return;
    }
    run({accountId, silent});
}

void StatisticsLoader::reloadChanged(qint64 accountId)
{
    // The entry has to go before load(), since startVisible() would otherwise find it, show the
    // outdated figures and mark nothing as loading.
    AccountDataCache::instance().forget(accountId);
    if (accountId == m_selected)
        load(accountId);
}

void StatisticsLoader::reset()
{
    m_statistics.reset();
    m_statisticsAccount.reset();
    emit changed();
}

std::optional<AccountStatistics> StatisticsLoader::statistics() const
{
    if (!m_selected || m_statisticsAccount != m_selected)
        return std::nullopt;
    return m_statistics;
}

bool StatisticsLoader::isLoading() const
{
    // Two empty optionals compare equal, so without the first test no selection and no load would
    // count as loading.
    return m_selected && m_loadingAccount == m_selected;
}

void StatisticsLoader::startVisible(qint64 accountId)
{
    if (const auto cached = AccountDataCache::instance().statsOf(accountId)) {
        m_statistics = *cached;
        m_statisticsAccount = accountId;
        m_loadingAccount.reset();
    } else {
        if (m_statisticsAccount != accountId) {
            m_statistics.reset();
            m_statisticsAccount.reset();
        }
        m_loadingAccount = accountId;
    }
    emit changed();
}

// Requests come for the selected account, so a waiting one for another account is no longer wanted;
// two for the same account merge, visible if either was.
void StatisticsLoader::queue(Request request)
{
    if (m_pending && m_pending->accountId == request.accountId)
        request.silent = request.silent && m_pending->silent;
    m_pending = request;
}

QCoro::Task<> StatisticsLoader::run(Request request)
{
    QPointer guard(this);
    m_running = request;
    while (true) {
        const ApiResult<AccountStatistics> result = co_await m_api.getAccountStatistics(request.accountId);
        // The loader may have been destroyed during the request, so no member is touched before
        // this test.
        if (!guard)
            co_return;
        finish(request, result);
        // Listeners of changed() may call load() from within finish(); m_running is still set
        // then, so their request lands in m_pending and is taken up here.
        if (!m_pending)
            break;
        request = *std::exchange(m_pending, std::nullopt);
        m_running = request;
    }
    m_running.reset();
}

void StatisticsLoader::finish(const Request &request, const ApiResult<AccountStatistics> &result)
{
    const qint64 accountId = request.accountId;
    if (result)
        AccountDataCache::instance().put(accountId, *result);
    if (accountId == m_selected) {
        m_statistics = result ? std::optional(*result) : std::nullopt;
        m_statisticsAccount = result ? std::optional(accountId) : std::nullopt;
    }
    // With a second visible request for the same account waiting, the mark stays until that one is
    // answered.
    if (m_loadingAccount == accountId && !visibleRequestWaits(accountId))
        m_loadingAccount.reset();
    emit changed();
}

bool StatisticsLoader::visibleRequestWaits(qint64 accountId) const
{
    return m_pending && m_pending->accountId == accountId && !m_pending->silent;
}

void StatisticsLoader::preloadOtherAccounts(QList<qint64> accountIds, qint64 selectedId)
{
    accountIds.removeAll(selectedId);
    m_preloadQueue = accountIds;
    if (!m_preloading)
        preloadNext();
}

// The pause between two requests is a timer of the loader's rather than an awaited sleep: a loader
// destroyed during the pause (the application quitting) then leaves no coroutine waiting for ever.
QCoro::Task<> StatisticsLoader::preloadNext()
{
    QPointer guard(this);
    while (!m_preloadQueue.isEmpty()) {
        const qint64 accountId = m_preloadQueue.takeFirst();
        if (AccountDataCache::instance().statsOf(accountId))
            continue;
        // The flag stays set through the request and the pause after it, so a new list only swaps
        // the queue and no second chain starts.
        m_preloading = true;
        const ApiResult<AccountStatistics> result = co_await m_api.getAccountStatistics(accountId);
        if (!guard)
            co_return;
        if (result)
            AccountDataCache::instance().put(accountId, *result);
        QTimer::singleShot(preloadPause, this, &StatisticsLoader::preloadNext);
        co_return;
    }
    m_preloading = false;
}
