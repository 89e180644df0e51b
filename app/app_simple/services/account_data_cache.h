#pragma once

#include "app_simple/models/account_statistics.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

#include <optional>

// The last statistics fetched for each account, kept for 10 minutes so that switching accounts
// shows figures at once while fresh ones load. Entries leave when found expired, replaced, or forgotten
// because the account's figures changed on the server.
class AccountDataCache
{
public:
    static constexpr qint64 validityMsecs = 600'000;

    struct Entry
    {
        AccountStatistics statistics;
        QList<QJsonObject> rows;
        qint64 savedAt = 0; // epoch milliseconds on the local clock
    };

    static AccountDataCache &instance();

    // Replaces the account's entry, stamped now. The rows are kept as copies: later changes by the
    // caller do not reach them.
    void put(qint64 accountId, const AccountStatistics &statistics, const QList<QJsonObject> &rows = {});
    std::optional<AccountStatistics> statsOf(qint64 accountId);
    // The still valid entry; an expired one is removed on the way.
    std::optional<Entry> get(qint64 accountId);
    // Forgets the account's entry: its figures are no longer the server's.
    void forget(qint64 accountId);
    // Forgets every account's entry.
    void clear();

private:
    AccountDataCache() = default;

    QHash<qint64, Entry> m_entries;
};
