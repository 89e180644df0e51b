#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

// Picks and orders the demo's JSON lists the way the journal server answers them.
class DemoLists
{
public:
    using Before = std::function<bool(const QJsonObject &, const QJsonObject &)>;

    // The items whose "accountId" is the account's, in their order.
    static QJsonArray ofAccount(const QJsonArray &items, qint64 accountId);
    // The items in the order `before` gives; items that neither precedes keep their order.
    static QJsonArray sorted(const QJsonArray &items, const Before &before);
    // The items by the whole number under `dateKey`, the latest first; equal ones keep their order.
    static QJsonArray newestFirst(const QJsonArray &items, const QString &dateKey);
};
