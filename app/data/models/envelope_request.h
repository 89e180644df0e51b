#pragma once

#include "core/network/http_client.h"
#include "core/network/reply_reading.h"
#include "data/models/base_response.h"
#include "data/models/remote_error.h"

#include <QCoro/QCoroTask>

template <typename T> using EnvelopeReply = std::expected<BaseResponse<T>, RemoteError>;

// The request routine of a generated client operation: sends through the given client (the
// shared one, whose chain adds the token and the JSON type) and reads the reply as an envelope, a large
// one on a worker (ReplyReading): the payload readers are pure.
//
//   co_return co_await EnvelopeRequest::send(client, HttpRequest::get("/account/list", query),
//                                            PayloadReaders::listOf<AccountModel>());
class EnvelopeRequest
{
public:
    template <typename T>
    static QCoro::Task<EnvelopeReply<T>> send(HttpClient &client, HttpRequest request,
                                              typename BaseResponse<T>::PayloadReader reader)
    {
        HttpResult result = co_await client.fetch(std::move(request));
        if (!result)
            co_return std::unexpected(RemoteError(result.error()));
        const qsizetype bytes = result->rawBody.size();
        QCoro::Task<EnvelopeReply<T>> reading = ReplyReading::read(
            bytes, [response = std::move(*result), reader = std::move(reader)] { return read<T>(response, reader); });
        co_return co_await reading;
    }

    // The envelope of a reply, its payload read by `reader`; pure, so that a large reply is read on a worker.
    template <typename T>
    static EnvelopeReply<T> read(const HttpResponse &response, const typename BaseResponse<T>::PayloadReader &reader)
    {
        const std::expected<QJsonObject, RemoteError> body = envelopeBody(response);
        if (!body)
            return std::unexpected(body.error());
        std::expected<BaseResponse<T>, ReadError> envelope = BaseResponse<T>::fromJson(*body, reader);
        if (!envelope)
            return std::unexpected(RemoteError(envelope.error()));
        return std::move(*envelope);
    }

    // The reply body as a JSON object. No body is a reading error; a body that is not a JSON
    // object (plain text included) fails as the shared client's error of an unknown kind.
    static std::expected<QJsonObject, RemoteError> envelopeBody(const HttpResponse &response);
};
