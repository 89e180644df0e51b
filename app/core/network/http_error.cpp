/*
 * Builds an error, moving its message and optional reply into place.
 */
#include "core/network/http_error.h"

#include <utility>

HttpError::HttpError(Kind kind, QString message, std::optional<HttpResponse> response)
    : m_kind(kind),
      m_message(std::move(message)),
      m_response(std::move(response))
{
}
