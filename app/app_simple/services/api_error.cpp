#include "app_simple/services/api_error.h"

#include <utility>

ApiError::ApiError(Kind kind, QString message, std::optional<int> status)
    : m_kind(kind),
      m_message(std::move(message)),
      m_status(status)
{
}

ApiError ApiError::conversion(QString message)
{
    return ApiError(Kind::Conversion, std::move(message));
}

QString ApiError::printed() const
{
    if (m_kind == Kind::Refused || m_kind == Kind::Status)
        return QStringLiteral("Exception: ") + m_message;
    return m_message;
}
