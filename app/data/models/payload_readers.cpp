#include "data/models/payload_readers.h"

PayloadReaders::Reader<QString> PayloadReaders::text()
{
    return [](const QJsonValue &data) -> std::expected<QString, ReadError> {
        if (!data.isString())
            return std::unexpected(ReadError{QStringLiteral("数据格式错误：data 应为文本")});
        return data.toString();
    };
}

PayloadReaders::Reader<bool> PayloadReaders::boolean()
{
    return [](const QJsonValue &data) -> std::expected<bool, ReadError> {
        if (!data.isBool())
            return std::unexpected(ReadError{QStringLiteral("数据格式错误：data 应为布尔值")});
        return data.toBool();
    };
}

PayloadReaders::Reader<QJsonValue> PayloadReaders::untyped()
{
    return [](const QJsonValue &data) -> std::expected<QJsonValue, ReadError> { return data; };
}

// An operation that returns nothing has done it on code 200, whatever `data` holds: servers answer a
// delete with true, a count or "ok" as well as with nothing.
PayloadReaders::Reader<EmptyResponse> PayloadReaders::empty()
{
    return [](const QJsonValue &) -> std::expected<EmptyResponse, ReadError> { return EmptyResponse{}; };
}
