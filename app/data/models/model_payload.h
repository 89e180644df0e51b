#pragma once

#include "data/models/data_format_error.h"
#include "data/models/read_error.h"

#include <QJsonValue>

#include <expected>
#include <functional>

// The reader of a payload that is one object, made into an entity by `readOne(object)`, which raises
// DataFormatError for an object it cannot read.
class ModelPayload
{
public:
    template<typename Entity, typename ReadOne>
    static std::function<std::expected<Entity, ReadError>(const QJsonValue &)> of(ReadOne readOne)
    {
        return [readOne](const QJsonValue &data) -> std::expected<Entity, ReadError> {
            if (!data.isObject())
                return std::unexpected(ReadError{QStringLiteral("数据格式错误：data 应为对象")});
            try {
                return readOne(data.toObject());
            } catch (const DataFormatError &error) {
                return std::unexpected(ReadError{error.message()});
            }
        };
    }
};
