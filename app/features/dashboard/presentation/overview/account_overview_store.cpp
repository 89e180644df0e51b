/*
 * Holds the last loaded account list twice, as a process-wide copy in memory and as a text of the
 * day in the preferences, with the saved order and folds beside them. Both copies are matched
 * against the user asking and give nullopt on a mismatch, so a caller can try one after the other.
 * Changed groups go through keepWritten, which parks the value in unsaved() until the preferences
 * return it, and readSavedGroups looks there first. The shared statics have no lock, so calls
 * belong on one thread; only the text of a large reply is built elsewhere.
 */
#include "features/dashboard/presentation/overview/account_overview_store.h"

#include "core/network/reply_reading.h"
#include "core/utils/day_key.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/storage_utils.h"
#include "core/utils/worker_pools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The owner's id is stored with the list, so memoryCopy can refuse it to another user without
// asking the preferences.
struct MemoryCopy
{
    qint64 userId = 0;
    QList<AccountOverview> items;
};

std::optional<MemoryCopy> &memory()
{
    static std::optional<MemoryCopy> copy;
    return copy;
}

// The groups the preferences did not take (a full disk, a folder that has become read-only), kept for the
// run and read before the older ones the preferences still hold: a reload must not undo the user's change.
struct UnsavedGroups
{
    std::optional<QString> order;
    std::optional<QString> collapsed;
    std::optional<bool> tableCollapsed;
    std::optional<QString> columnsCollapsed;
};

// keepWritten holds references to these fields across its wait, which works because the object is
// static and is only assigned over, not replaced.
UnsavedGroups &unsaved()
{
    static UnsavedGroups groups;
    return groups;
}

// Writes a group, kept in `kept` until the file has it: the file is written on the preferences' own thread, and
// one that does not take it gives back the older value, which a reload meanwhile or after must not show. A newer
// change made meanwhile stays kept.
template <typename Value, typename Save, typename Read>
QCoro::Task<> keepWritten(Value value, Save save, Read read, std::optional<Value> &kept)
{
    // Set before the wait, so a read while the file is being written already finds the new value.
    kept = value;
    co_await save(value);
    // Both tests are needed: the file must hold this value, and no later call may have parked
    // another. With "3,5" followed by "5,3" before the first write ends, the first call finds
    // "5,3" parked and leaves it for the second to clear.
    if (read() == value && kept == value)
        kept.reset();
}

QString joined(const QList<qint64> &ids)
{
    QStringList pieces;
    for (const qint64 id : ids)
        pieces.append(QString::number(id));
    return pieces.join(QLatin1Char(','));
}

std::optional<qint64> cacheUser()
{
    if (!StorageUtils::isInitialized())
        return std::nullopt;
    return StorageUtils::getAccountOverviewCacheUser();
}

} // namespace

std::optional<QList<AccountOverview>> AccountOverviewStore::memoryCopy(std::optional<qint64> userId)
{
    // The order matters: the later tests dereference what the earlier ones have checked.
    if (!userId || !memory() || memory()->userId != *userId)
        return std::nullopt;
    return memory()->items;
}

void AccountOverviewStore::keepInMemory(std::optional<qint64> userId, QList<AccountOverview> items)
{
    // A list without an owner could not be matched later, so the old copy is dropped instead of
    // being left for its former user.
    if (!userId) {
        memory().reset();
        return;
    }
    memory() = MemoryCopy{*userId, std::move(items)};
}

void AccountOverviewStore::forgetMemoryCopy()
{
    memory().reset();
    // The groups carry no user id, so they would otherwise be read for the next user.
    unsaved() = UnsavedGroups{};
}

std::optional<QList<AccountOverview>> AccountOverviewStore::dayCache(std::optional<qint64> userId)
{
    if (!userId || !StorageUtils::isInitialized() || cacheUser() != userId)
        return std::nullopt;
    // Compared as the text saveDayCache writes, so yesterday's reply stops matching once the day
    // key changes.
    if (StorageUtils::getAccountOverviewCacheDate() != QString::number(DayKey::today()))
        return std::nullopt;
    const std::optional<QString> text = StorageUtils::getAccountOverviewDataCache();
    if (!text || text->isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isArray())
        return std::nullopt;
    QList<AccountOverview> items;
    for (const QJsonValue &item : document.array()) {
        // One entry of another kind rejects the whole text, since a shortened list would look
        // complete. An empty array passes and gives an empty list.
        if (!item.isObject())
            return std::nullopt;
        items.append(AccountOverview::fromJson(item.toObject()));
    }
    return items;
}

// Today's copy is kept for a signed-in user whose storage is open.
bool AccountOverviewStore::keepsDayCache(std::optional<qint64> userId)
{
    return userId && StorageUtils::isInitialized();
}

QCoro::Task<> AccountOverviewStore::saveDayCache(std::optional<qint64> userId, QList<QJsonObject> data,
                                                qsizetype bytes)
{
    static quint64 latest = 0;
    if (!keepsDayCache(userId))
        co_return;
    // Numbers the saves that got past the check. If a large reply takes 1 and a small one takes 2
    // and saves at once, the first resumes, finds 1 != 2 and drops its text.
    const quint64 saving = ++latest;
    // Captures nothing and owns its list, so it can run on the worker without sharing state with
    // this thread.
    const auto write = [](QList<QJsonObject> data) {
        QJsonArray list;
        for (const QJsonObject &item : std::as_const(data))
            list.append(item);
        data = {};
        return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    };
    QString text;
    if (bytes < ReplyReading::workerFromBytes) {
        text = write(std::move(data));
    } else {
        QFuture<QString> writing = QtConcurrent::run(&WorkerPools::background(), write, std::move(data));
        co_await EndsAtExit::finished(writing);
        text = writing.result();
        // The wait lets other code run, so the storage may have been closed since the first check.
        if (saving != latest || !StorageUtils::isInitialized())
            co_return;
    }
    StorageUtils::saveAccountOverviewDayCache(*userId, std::move(text), QString::number(DayKey::today()));
}

std::optional<QList<qint64>> AccountOverviewStore::parseIds(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QList<qint64> ids;
    for (const QString &piece : text->split(QLatin1Char(','))) {
        bool isNumber = false;
        // "12,x,-3,7" gives 12 and 7. A text such as "x" gives an empty list, which is not the
        // same as none.
        const qint64 id = piece.toLongLong(&isNumber);
        if (isNumber && id > 0)
            ids.append(id);
    }
    return ids;
}

AccountOverviewStore::SavedGroups AccountOverviewStore::readSavedGroups()
{
    SavedGroups groups;
    if (!StorageUtils::isInitialized())
        return groups;
    const UnsavedGroups &kept = unsaved();
    // Presence decides, not content: a kept empty text still hides the older one in the
    // preferences.
    groups.order = parseIds(kept.order ? kept.order : StorageUtils::getAccountOverviewOrder());
    groups.collapsed = parseIds(kept.collapsed ? kept.collapsed : StorageUtils::getAccountOverviewCollapsed());
    // A kept false also wins over a saved true, because value_or looks only at whether there is a
    // value.
    groups.tableCollapsed = kept.tableCollapsed.value_or(StorageUtils::getAccountOverviewTable());
    groups.columnsCollapsed = parseIds(kept.columnsCollapsed ? kept.columnsCollapsed
                                                             : StorageUtils::getAccountOverviewTableColCollapsed());
    return groups;
}

void AccountOverviewStore::saveOrder(const QList<qint64> &ids)
{
    if (!StorageUtils::isInitialized())
        return;
    // The task is not awaited. QCoro runs it at once up to its first suspension, so the order is
    // already parked when this returns, and it finishes on its own.
    keepWritten(joined(ids), StorageUtils::saveAccountOverviewOrder, StorageUtils::getAccountOverviewOrder,
                unsaved().order);
}

void AccountOverviewStore::saveCollapsed(const QList<qint64> &ids)
{
    if (!StorageUtils::isInitialized())
        return;
    keepWritten(joined(ids), StorageUtils::saveAccountOverviewCollapsed, StorageUtils::getAccountOverviewCollapsed,
                unsaved().collapsed);
}

void AccountOverviewStore::saveTableCollapsed(bool collapsed)
{
    if (!StorageUtils::isInitialized())
        return;
    keepWritten(collapsed, StorageUtils::saveAccountOverviewTable, StorageUtils::getAccountOverviewTable,
                unsaved().tableCollapsed);
}

void AccountOverviewStore::saveColumnsCollapsed(const QList<qint64> &ids)
{
    if (!StorageUtils::isInitialized())
        return;
    keepWritten(joined(ids), StorageUtils::saveAccountOverviewTableColCollapsed,
                StorageUtils::getAccountOverviewTableColCollapsed, unsaved().columnsCollapsed);
}
