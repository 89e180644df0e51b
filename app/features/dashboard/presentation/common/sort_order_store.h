#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

// The user's own orders of his accounts and of each account's positions. They are stored in the
// preferences under the signed-in user; an order that could not be stored there (no user id can be
// read, or the write did not stick) is kept in memory instead and applies until the program ends, over
// the older one the preferences still hold, and the save says so, so that the screen does not claim it
// was saved.
class SortOrderStore
{
public:
    // True when the order reached the preferences.
    static QCoro::Task<bool> saveAccountOrder(QList<qint64> accountIds);
    // The one kept in memory (newer than any stored), else the stored order, else none.
    static QCoro::Task<std::optional<QList<qint64>>> accountOrder();

    static QCoro::Task<bool> savePositionOrder(qint64 accountId, QStringList stockCodes);
    static QCoro::Task<std::optional<QStringList>> positionOrder(qint64 accountId);

    // A fund account's holdings, stored apart from the stock positions.
    static QCoro::Task<bool> saveFundPositionOrder(qint64 accountId, QStringList fundCodes);
    static QCoro::Task<std::optional<QStringList>> fundPositionOrder(qint64 accountId);

    // Forgets the orders kept in memory (a new sign-in, a test).
    static void forgetUnsaved();
};
