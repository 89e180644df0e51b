/*
 * Builds the errors that ApiService operations return and keeps two texts apart: a message fit for
 * a label and a detail for diagnostics. The two factories share one fixed message and differ in
 * kind and status.
 */
#include "app_simple/services/api_error.h"

#include "core/errors/error_handler.h"
#include "core/utils/peer_text.h"

#include <utility>

// A refusal carries the server's `msg`: every error holds a message a label can show.
ApiError::ApiError(Kind kind, QString message, std::optional<int> status)
    : m_kind(kind),
      m_message(PeerText::bounded(message)),
      m_status(status)
{
}

ApiError ApiError::conversion(QString detail)
{
    ApiError error(Kind::Conversion, ErrorHandler::unreadableReplyMessage());
    error.m_detail = std::move(detail);
    return error;
}

ApiError ApiError::unreadable(QString detail, std::optional<int> status)
{
    ApiError error(Kind::Parse, ErrorHandler::unreadableReplyMessage(), status);
    error.m_detail = std::move(detail);
    return error;
}

QString ApiError::printed() const
{
    // A Refused error with the message "x" prints as "Exception: x", a Timeout with the same
    // message as "x".
    if (m_kind == Kind::Refused || m_kind == Kind::Status)
        return QStringLiteral("Exception: ") + m_message;
    return m_message;
}
