/*
 * Saves the user's sort orders and reads each one back to learn whether it was really stored. An
 * order that does not come back equal goes into a process-wide in-memory record, which the getters
 * prefer to the stored value; a later save that succeeds removes that entry again. Accounts, stock
 * positions and fund positions follow the same steps with separate storage.
 */
#include "features/dashboard/presentation/common/sort_order_store.h"

#include "core/utils/storage_utils.h"

#include <QHash>

namespace {

struct Unsaved
{
    // Optional, so that an empty order that failed to save still differs from having nothing
    // unsaved.
    std::optional<QList<qint64>> accounts;
    QHash<qint64, QStringList> positions;
    QHash<qint64, QStringList> fundPositions;
};

Unsaved &unsaved()
{
    // One instance shared by all the static methods, made on first use.
    static Unsaved orders;
    return orders;
}

} // namespace

// Read back, because saving without a user id stores nothing and says nothing.
QCoro::Task<bool> SortOrderStore::saveAccountOrder(QList<qint64> accountIds)
{
    co_await StorageUtils::saveAccountSortOrder(accountIds);
    const std::optional<QList<qint64>> stored = co_await StorageUtils::getAccountSortOrder();
    // An absent stored order never equals a list, not even an empty one, so it counts as a failed
    // save.
    if (stored == accountIds) {
        // Without this an earlier failed order, say [3, 1, 2], would go on hiding the one just
        // stored.
        unsaved().accounts.reset();
        co_return true;
    }
    unsaved().accounts = accountIds;
    co_return false;
}

// A copy of what is kept: a returned member would be moved out of.
QCoro::Task<std::optional<QList<qint64>>> SortOrderStore::accountOrder()
{
    std::optional<QList<qint64>> stored = co_await StorageUtils::getAccountSortOrder();
    if (unsaved().accounts)
        co_return std::optional<QList<qint64>>(unsaved().accounts);
    co_return stored;
}

QCoro::Task<bool> SortOrderStore::savePositionOrder(qint64 accountId, QStringList stockCodes)
{
    co_await StorageUtils::savePositionSortOrder(accountId, stockCodes);
    const std::optional<QStringList> stored = co_await StorageUtils::getPositionSortOrder(accountId);
    if (stored == stockCodes) {
        unsaved().positions.remove(accountId);
        co_return true;
    }
    unsaved().positions.insert(accountId, stockCodes);
    co_return false;
}

QCoro::Task<std::optional<QStringList>> SortOrderStore::positionOrder(qint64 accountId)
{
    std::optional<QStringList> stored = co_await StorageUtils::getPositionSortOrder(accountId);
    // Looked up after the wait, so an order kept during it is seen and no iterator into the hash
    // is held across a suspension.
    const auto found = unsaved().positions.constFind(accountId);
    if (found != unsaved().positions.cend())
        co_return std::optional<QStringList>(*found);
    co_return stored;
}

QCoro::Task<bool> SortOrderStore::saveFundPositionOrder(qint64 accountId, QStringList fundCodes)
{
    co_await StorageUtils::saveFundSortOrder(accountId, fundCodes);
    const std::optional<QStringList> stored = co_await StorageUtils::getFundSortOrder(accountId);
    if (stored == fundCodes) {
        unsaved().fundPositions.remove(accountId);
        co_return true;
    }
    unsaved().fundPositions.insert(accountId, fundCodes);
    co_return false;
}

QCoro::Task<std::optional<QStringList>> SortOrderStore::fundPositionOrder(qint64 accountId)
{
    std::optional<QStringList> stored = co_await StorageUtils::getFundSortOrder(accountId);
    const auto found = unsaved().fundPositions.constFind(accountId);
    if (found != unsaved().fundPositions.cend())
        co_return std::optional<QStringList>(*found);
    co_return stored;
}

void SortOrderStore::forgetUnsaved()
{
    unsaved() = Unsaved{};
}
