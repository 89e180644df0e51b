/*
 * Filters and orders JSON arrays without changing the input. The date ordering is the general
 * stable sort run with its own comparison.
 */
#include "demo_lists.h"

#include <QList>

#include <algorithm>

QJsonArray DemoLists::ofAccount(const QJsonArray &items, qint64 accountId)
{
    QJsonArray mine;
    for (const auto &item : items) {
        if (item.toObject().value("accountId").toInteger() == accountId)
            mine.append(item);
    }
    return mine;
}

QJsonArray DemoLists::sorted(const QJsonArray &items, const Before &before)
{
    QList<QJsonObject> objects;
    for (const auto &item : items)
        objects.append(item.toObject());
    // The comparison must return false for equal items, as newestFirst does with a strict
    // greater-than; a missing date reads as 0 there.
    std::stable_sort(objects.begin(), objects.end(), before);
    QJsonArray ordered;
    for (const auto &object : objects)
        ordered.append(object);
    return ordered;
}

QJsonArray DemoLists::newestFirst(const QJsonArray &items, const QString &dateKey)
{
    return sorted(items, [&dateKey](const QJsonObject &a, const QJsonObject &b) {
        return a.value(dateKey).toInteger() > b.value(dateKey).toInteger();
    });
}
