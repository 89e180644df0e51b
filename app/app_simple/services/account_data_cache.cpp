/*
 * Keeps one timestamped entry per account in memory. Expiry is checked only on lookup, so an
 * outdated entry that nobody asks for stays until it is replaced, forgotten or cleared. statsOf
 * goes through get and therefore also removes expired entries.
 */
#include "app_simple/services/account_data_cache.h"

#include "core/utils/clock.h"

AccountDataCache &AccountDataCache::instance()
{
    // Never deleted, so it outlives the static objects destroyed at exit.
    static AccountDataCache *cache = new AccountDataCache;
    return *cache;
}

void AccountDataCache::put(qint64 accountId, const AccountStatistics &statistics, const QList<QJsonObject> &rows)
{
    m_entries.insert(accountId, Entry{statistics, rows, Clock::nowMsecs()});
}

std::optional<AccountStatistics> AccountDataCache::statsOf(qint64 accountId)
{
    const auto entry = get(accountId);
    if (!entry)
        return std::nullopt;
    return entry->statistics;
}

std::optional<AccountDataCache::Entry> AccountDataCache::get(qint64 accountId)
{
    const auto found = m_entries.constFind(accountId);
    if (found == m_entries.constEnd())
        return std::nullopt;
    // An entry exactly 600000 ms old is still valid.
    if (Clock::nowMsecs() - found->savedAt > validityMsecs) {
        m_entries.erase(found);
        return std::nullopt;
    }
    return *found;
}

void AccountDataCache::forget(qint64 accountId)
{
    m_entries.remove(accountId);
}

void AccountDataCache::clear()
{
    m_entries.clear();
}
