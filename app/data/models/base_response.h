#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

// The envelope of every reply of the generated clients: {"code", "msg", "data"}. Made only by
// reading a reply.
template <typename T> class BaseResponse
{
public:
    // Reads a present `data`; never called for a missing or null one.
    using PayloadReader = std::function<std::expected<T, ReadError>(const QJsonValue &)>;

    // `code` must be a number (a fraction is dropped), `msg` a text; a missing or null `data`
    // leaves the payload absent.
    static std::expected<BaseResponse, ReadError> fromJson(const QJsonObject &json,
                                                           const PayloadReader &reader)
    {
        const QJsonValue code = json.value(QStringLiteral("code"));
        if (!code.isDouble())
            return std::unexpected(ReadError{QStringLiteral("数据格式错误：字段 code 应为数字")});
        const QJsonValue msg = json.value(QStringLiteral("msg"));
        if (!msg.isString())
            return std::unexpected(ReadError{QStringLiteral("数据格式错误：字段 msg 应为文本")});
        // Beyond the integers a code cannot be one: cutting such a number to an int is undefined.
        const double number = code.toDouble();
        if (!(number > -2147483649.0 && number < 2147483648.0))
            return std::unexpected(ReadError{QStringLiteral("数据格式错误：字段 code 超出范围")});
        BaseResponse response;
        response.m_code = static_cast<int>(number);
        response.m_msg = msg.toString();
        const QJsonValue data = json.value(QStringLiteral("data"));
        if (data.isUndefined() || data.isNull())
            return response;
        std::expected<T, ReadError> payload = reader(data);
        if (!payload)
            return std::unexpected(payload.error());
        response.m_data = std::move(*payload);
        return response;
    }

    int code() const { return m_code; }
    const QString &msg() const { return m_msg; }
    const std::optional<T> &data() const { return m_data; }

private:
    int m_code = 0;
    QString m_msg;
    std::optional<T> m_data;
};
