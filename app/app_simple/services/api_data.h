#pragma once

#include "app_simple/services/api_error.h"
#include "core/errors/result.h"
#include "data/models/read_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// Readers of a reply's `data` (or, for Raw operations, of the whole reply object) into an
// operation's result. A reader that does not find the shape it needs returns a conversion error.
class ApiData
{
public:
    template <typename T> using Reader = std::function<ApiResult<T>(const QJsonValue &)>;

    // Missing or null counts as absent where a reader says so.
    static bool isAbsent(const QJsonValue &data) { return data.isUndefined() || data.isNull(); }

    // "Fails like another code": an operation that needs `data` and got none.
    static ApiError refusedWithoutData();

    static ApiResult<QJsonObject> object(const QJsonValue &data);
    // A list of objects; absent gives an empty list.
    static ApiResult<QList<QJsonObject>> objectListOrEmpty(const QJsonValue &data);
    // A list of objects; anything else, absent included, fails.
    static ApiResult<QList<QJsonObject>> objectList(const QJsonValue &data);
    // A number cut toward zero.
    static ApiResult<qint64> integer(const QJsonValue &data);
    static ApiResult<std::optional<qint64>> optionalInteger(const QJsonValue &data);
    static ApiResult<bool> succeeded(const QJsonValue &data);
    static ApiResult<Unit> nothing(const QJsonValue &data);

    // A list read with the model's fromJson; absent gives an empty list when `absentIsEmpty`.
    template <typename M> static ApiResult<QList<M>> modelList(const QJsonValue &data, bool absentIsEmpty)
    {
        if (absentIsEmpty && isAbsent(data))
            return QList<M>{};
        const ApiResult<QList<QJsonObject>> objects = objectList(data);
        if (!objects)
            return std::unexpected(objects.error());
        QList<M> models;
        for (const QJsonObject &item : *objects) {
            std::expected<M, ReadError> model = M::fromJson(item);
            if (!model)
                return std::unexpected(ApiError::conversion(model.error().message));
            models.append(std::move(*model));
        }
        return models;
    }

    // A list read with the model's fromJson, leaving out each item it cannot read; anything but a
    // list fails.
    template <typename M> static ApiResult<QList<M>> readableModels(const QJsonValue &data)
    {
        if (!data.isArray())
            return std::unexpected(ApiError::conversion(QStringLiteral("数据格式错误：data 应为列表")));
        QList<M> models;
        for (const QJsonValue &item : data.toArray()) {
            if (!item.isObject())
                continue;
            std::expected<M, ReadError> model = M::fromJson(item.toObject());
            if (model)
                models.append(std::move(*model));
        }
        return models;
    }

    template <typename M> static ApiResult<M> model(const QJsonValue &data)
    {
        const ApiResult<QJsonObject> json = object(data);
        if (!json)
            return std::unexpected(json.error());
        std::expected<M, ReadError> model = M::fromJson(*json);
        if (!model)
            return std::unexpected(ApiError::conversion(model.error().message));
        return std::move(*model);
    }
};
