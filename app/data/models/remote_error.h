#pragma once

#include "core/network/http_error.h"
#include "data/models/read_error.h"

#include <variant>

// Why a generated client operation gave no envelope: the shared client's error, or a reply that
// could not be read.
class RemoteError
{
public:
    RemoteError(HttpError error) : m_error(std::move(error)) { }
    RemoteError(ReadError error) : m_error(std::move(error)) { }

    bool isHttpError() const { return std::holds_alternative<HttpError>(m_error); }
    const HttpError &httpError() const { return std::get<HttpError>(m_error); }
    const ReadError &readError() const { return std::get<ReadError>(m_error); }

private:
    std::variant<HttpError, ReadError> m_error;
};
