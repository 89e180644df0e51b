/*
 * Checks presence before shape, so an absent body ends as a ReadError and a present body of
 * another JSON type as an HttpError of unknown kind.
 */
#include "data/models/envelope_request.h"

std::expected<QJsonObject, RemoteError> EnvelopeRequest::envelopeBody(const HttpResponse &response)
{
    if (!response.hasData())
        return std::unexpected(
            RemoteError(ReadError{QStringLiteral("Null check operator used on a null value")}));
    if (!response.data.isObject()) {
        return std::unexpected(RemoteError(
            HttpError(HttpError::Kind::Unknown, QStringLiteral("The reply body is not a JSON object"))));
    }
    return response.data.toObject();
}
