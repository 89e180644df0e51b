#pragma once

#include "app_simple/services/api_data.h"
#include "app_simple/services/api_reply.h"
#include "app_simple/services/api_request.h"
#include "app_simple/services/api_server.h"
#include "app_simple/services/reply_rule.h"

#include "core/network/reply_reading.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// The steps every ApiService operation shares: read the token, send, test the status, decode the
// text (U or C), parse the JSON, test `code`, then hand `data` to the operation's reader, with
// failures and empty values as the operation's ReplyRule says. A large reply is decoded, parsed and
// read on a worker (ReplyReading): the readers are pure.
class ApiCall
{
public:
    // What came of the shared steps.
    struct Outcome
    {
        // `data` (the whole reply for Raw) to read; none when the rule gives the empty value.
        std::optional<QJsonValue> payload;
        QJsonObject reply;
        std::optional<ApiError> error;
        // The size of the reply the payload came in.
        qsizetype replyBytes = 0;
    };

    template <typename T>
    static QCoro::Task<ApiResult<T>> call(ApiServer server, ApiRequest request, ReplyRule rule,
                                          ApiData::Reader<T> read, T empty = T{})
    {
        Outcome outcome = co_await run(std::move(server), std::move(request), rule);
        const qsizetype bytes = outcome.payload ? outcome.replyBytes : 0;
        QCoro::Task<ApiResult<T>> reading = ReplyReading::read(
            bytes, [outcome = std::move(outcome), rule = std::move(rule), read = std::move(read),
                    empty = std::move(empty)]() mutable { return finish<T>(outcome, rule, read, std::move(empty)); });
        co_return co_await reading;
    }

    static QCoro::Task<Outcome> run(ApiServer server, ApiRequest request, ReplyRule rule);

    // The reply bytes as text (U or C) and then as a JSON object, on the calling thread.
    static ApiResult<QJsonValue> replyJson(const ApiReply &reply, ApiRequest::Text text);
    static ApiResult<QJsonObject> replyObject(const ApiReply &reply, ApiRequest::Text text);
    // `code` is the number 200 (200.0 too; the text "200" is not).
    static bool isSuccessCode(const QJsonObject &reply);

private:
    template <typename T>
    static ApiResult<T> finish(const Outcome &outcome, const ReplyRule &rule, const ApiData::Reader<T> &read,
                               T empty)
    {
        if (outcome.error)
            return std::unexpected(*outcome.error);
        if (!outcome.payload)
            return empty;
        ApiResult<T> value = read(*outcome.payload);
        if (value)
            return value;
        const std::optional<ApiError> failure = readFailure(value.error(), outcome.reply, rule);
        if (!failure)
            return empty;
        return std::unexpected(*failure);
    }

    // How a reader's failure ends the operation; none for the empty value.
    static std::optional<ApiError> readFailure(const ApiError &error, const QJsonObject &reply,
                                               const ReplyRule &rule);
};
