/*
 * Accepts any object, ignoring its members, and writes an empty one.
 */
#include "data/models/empty_response.h"

std::expected<EmptyResponse, ReadError> EmptyResponse::fromJson(const QJsonObject &)
{
    return EmptyResponse{};
}

QJsonObject EmptyResponse::toJson() const
{
    return {};
}
