/*
 * Checks that a reply's `data` has the JSON type an operation needs and converts it, or returns a
 * conversion error naming the type expected. The readers build on each other: objectListOrEmpty
 * and optionalInteger settle the absent case themselves and leave the rest to objectList and
 * integer. They keep no state.
 */
#include "app_simple/services/api_data.h"

#include "core/utils/json_values.h"

namespace {

ApiError notA(const QString &what)
{
    return ApiError::conversion(QStringLiteral("数据格式错误：data 应为") + what);
}

} // namespace

ApiError ApiData::refusedWithoutData()
{
    return ApiError(ApiError::Kind::Refused, QString());
}

ApiResult<QJsonObject> ApiData::object(const QJsonValue &data)
{
    if (!data.isObject())
        return std::unexpected(notA(QStringLiteral("对象")));
    return data.toObject();
}

ApiResult<QList<QJsonObject>> ApiData::objectListOrEmpty(const QJsonValue &data)
{
    if (isAbsent(data))
        return QList<QJsonObject>{};
    return objectList(data);
}

ApiResult<QList<QJsonObject>> ApiData::objectList(const QJsonValue &data)
{
    if (!data.isArray())
        return std::unexpected(notA(QStringLiteral("列表")));
    QList<QJsonObject> objects;
    // One item that is not an object fails the whole list, so a caller never takes a shortened
    // list for a complete one.
    for (const QJsonValue &item : data.toArray()) {
        if (!item.isObject())
            return std::unexpected(ApiError::conversion(QStringLiteral("数据格式错误：列表元素应为对象")));
        objects.append(item.toObject());
    }
    return objects;
}

ApiResult<qint64> ApiData::integer(const QJsonValue &data)
{
    if (!data.isDouble())
        return std::unexpected(notA(QStringLiteral("数字")));
    // The type test above comes first, so a text such as "12" fails as not being a number.
    const std::optional<qint64> whole = JsonValues::whole(data);
    if (!whole)
        return std::unexpected(notA(QStringLiteral("整数")));
    return *whole;
}

ApiResult<std::optional<qint64>> ApiData::optionalInteger(const QJsonValue &data)
{
    if (isAbsent(data))
        return std::optional<qint64>();
    const ApiResult<qint64> value = integer(data);
    if (!value)
        return std::unexpected(value.error());
    return std::optional<qint64>(*value);
}

// The value is ignored, because being called is the answer: ApiCall::finish returns before the
// reader on an error, and without a payload it gives the call's empty value, which is false unless
// the caller passes another.
ApiResult<bool> ApiData::succeeded(const QJsonValue &)
{
    return true;
}

ApiResult<Unit> ApiData::nothing(const QJsonValue &)
{
    return Unit{};
}
