#pragma once

#include "data/models/empty_response.h"
#include "data/models/read_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <expected>
#include <functional>

// The readers of an envelope's `data`, one per payload type. A model M provides
// `static std::expected<M, ReadError> M::fromJson(const QJsonObject &)`.
class PayloadReaders
{
public:
    template <typename T> using Reader = std::function<std::expected<T, ReadError>(const QJsonValue &)>;

    // A JSON array of objects read one by one; `data` that is not an array gives an empty list.
    template <typename M> static Reader<QList<M>> listOf()
    {
        return [](const QJsonValue &data) -> std::expected<QList<M>, ReadError> {
            QList<M> items;
            if (!data.isArray())
                return items;
            for (const QJsonValue &element : data.toArray()) {
                if (!element.isObject())
                    return std::unexpected(ReadError{QStringLiteral("数据格式错误：列表元素应为对象")});
                std::expected<M, ReadError> item = M::fromJson(element.toObject());
                if (!item)
                    return std::unexpected(item.error());
                items.append(std::move(*item));
            }
            return items;
        };
    }

    template <typename M> static Reader<M> model() { return object<M>(&M::fromJson); }

    // An object read by `read`.
    template <typename T> static Reader<T> object(std::expected<T, ReadError> (*read)(const QJsonObject &))
    {
        return [read](const QJsonValue &data) -> std::expected<T, ReadError> {
            if (!data.isObject())
                return std::unexpected(ReadError{QStringLiteral("数据格式错误：data 应为对象")});
            return read(data.toObject());
        };
    }

    static Reader<QString> text();
    static Reader<bool> boolean();
    static Reader<QJsonValue> untyped();
    // Any `data`: what an operation that returns nothing is answered with is not read.
    static Reader<EmptyResponse> empty();
};
