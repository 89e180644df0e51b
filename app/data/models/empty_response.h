#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>

#include <expected>

// The payload of operations that return nothing.
struct EmptyResponse
{
    static std::expected<EmptyResponse, ReadError> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
