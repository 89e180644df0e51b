#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// A JSON object that keeps its members in the order they were added, for request bodies whose
// member order is part of the contract (QJsonObject sorts its keys). Numbers keep their kind:
// an integer is written as 10, a decimal as 10.0.
class OrderedJsonObject
{
public:
    OrderedJsonObject &add(const QString &key, int value);
    OrderedJsonObject &add(const QString &key, qint64 value);
    OrderedJsonObject &add(const QString &key, double value);
    OrderedJsonObject &add(const QString &key, bool value);
    OrderedJsonObject &add(const QString &key, const QString &value);
    // Without this a string literal would silently pick the bool overload.
    OrderedJsonObject &add(const QString &key, const char *value);
    OrderedJsonObject &add(const QString &key, const QStringList &values);
    OrderedJsonObject &add(const QString &key, const QJsonValue &value);
    OrderedJsonObject &add(const QString &key, const OrderedJsonObject &value);
    OrderedJsonObject &add(const QString &key, const QList<OrderedJsonObject> &values);
    OrderedJsonObject &addNull(const QString &key);

    // Left out when none.
    template <typename T> OrderedJsonObject &addIfSet(const QString &key, const std::optional<T> &value)
    {
        if (value)
            add(key, *value);
        return *this;
    }

    // Written as null when none.
    template <typename T> OrderedJsonObject &addOrNull(const QString &key, const std::optional<T> &value)
    {
        return value ? add(key, *value) : addNull(key);
    }

    qsizetype size() const { return static_cast<qsizetype>(m_members.size()); }
    QStringList keys() const;

    QByteArray toJson() const;

private:
    OrderedJsonObject &addRaw(const QString &key, QByteArray jsonText);

    std::vector<std::pair<QString, QByteArray>> m_members;
};
