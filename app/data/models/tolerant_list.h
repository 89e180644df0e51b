#pragma once

#include "core/utils/diagnostics.h"
#include "data/models/data_format_error.h"
#include "data/models/read_error.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>
#include <utility>

// A list payload read item by item where one unreadable item must not hide the others: the item is left
// out and noted. `received` is how many items the server sent, readable or not (a full page stays full).
// A non-empty list of which no item can be read is, by default, a reply of another form altogether: that
// raises the first item's DataFormatError, so that it is reported instead of shown as an empty list.
template<typename Entity>
struct TolerantList
{
    QList<Entity> items;
    qsizetype received = 0;
    QStringList skipped;

    // What a non-empty list of which no item can be read gives.
    enum class NoneReadable { Refused, Empty };

    // `readOne(object)` gives the entity of one item or raises DataFormatError.
    template<typename ReadOne>
    static TolerantList read(const QJsonArray &array, ReadOne readOne, NoneReadable none = NoneReadable::Refused)
    {
        TolerantList list;
        list.received = array.size();
        list.items.reserve(array.size());
        for (const QJsonValue &element : array) {
            if (!element.isObject()) {
                list.skipped.append(QStringLiteral("数据格式错误：列表项应为对象"));
                continue;
            }
            try {
                list.items.append(readOne(element.toObject()));
            } catch (const DataFormatError &error) {
                list.skipped.append(error.message());
            }
        }
        if (none == NoneReadable::Refused && list.received > 0 && list.items.isEmpty())
            throw DataFormatError(list.skipped.constFirst());
        for (const QString &reason : std::as_const(list.skipped))
            qCDebug(lcDiag).noquote() << QStringLiteral("[Journal] 跳过无法读取的列表项：") + reason;
        return list;
    }

    // The reader of a list payload: an array read as above, anything else an empty list.
    template<typename ReadOne>
    static std::function<std::expected<TolerantList, ReadError>(const QJsonValue &)>
    payload(ReadOne readOne, NoneReadable none = NoneReadable::Refused)
    {
        return [readOne, none](const QJsonValue &data) -> std::expected<TolerantList, ReadError> {
            if (!data.isArray())
                return TolerantList{};
            try {
                return read(data.toArray(), readOne, none);
            } catch (const DataFormatError &error) {
                return std::unexpected(ReadError{error.message()});
            }
        };
    }
};
