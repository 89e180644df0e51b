#pragma once

#include "features/dashboard/presentation/overview/account_overview.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What the overview keeps between page instances: a copy in memory for the whole run and the last
// server reply of the day in the preferences, both only for the user who loaded them, and the user's
// saved order and folds (ids joined by ","); a group the preferences did not take is kept in memory for
// the run instead, and read before the older one they still hold.
class AccountOverviewStore
{
public:
    AccountOverviewStore() = delete;

    // The saved groups as read; a missing or empty text reads as none and leaves the page's own as it is.
    struct SavedGroups
    {
        std::optional<QList<qint64>> order;
        std::optional<QList<qint64>> collapsed;
        bool tableCollapsed = false;
        std::optional<QList<qint64>> columnsCollapsed;
    };

    // The memory copy of the last list loaded for this user; none for another user or without one.
    static std::optional<QList<AccountOverview>> memoryCopy(std::optional<qint64> userId);
    static void keepInMemory(std::optional<qint64> userId, QList<AccountOverview> items);
    // Sign-out: the next user starts without it, nor with the groups kept in memory.
    static void forgetMemoryCopy();

    // The list of today's server reply saved for this user, in the server's order; none when there is
    // none, it is of another day or user, or it cannot be read.
    static std::optional<QList<AccountOverview>> dayCache(std::optional<qint64> userId);
    // Whether a reply would be saved as today's for this user: not without a user or the store.
    static bool keepsDayCache(std::optional<qint64> userId);
    // Saves a server reply, written in about `bytes` bytes, as today's for this user (nothing without a
    // user). The text of a large one is written on a worker (seconds at the bounds) and saved once it is
    // made, unless a later reply was saved meanwhile.
    static QCoro::Task<> saveDayCache(std::optional<qint64> userId, QList<QJsonObject> data, qsizetype bytes);

    static SavedGroups readSavedGroups();
    // Ids above 0 of a text split at ","; a piece that is no integer is left out. None for a missing
    // or empty text.
    static std::optional<QList<qint64>> parseIds(const std::optional<QString> &text);

    static void saveOrder(const QList<qint64> &ids);
    static void saveCollapsed(const QList<qint64> &ids);
    static void saveTableCollapsed(bool collapsed);
    static void saveColumnsCollapsed(const QList<qint64> &ids);
};
