#pragma once

#include "core/network/http_response.h"

#include <QString>

#include <optional>

// Why a request of an HttpClient failed. A reply whose status is outside the client's window is a
// BadResponse that carries the reply.
class HttpError
{
public:
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse,
        Cancel,
        ConnectionError,
        Unknown,
    };

    HttpError(Kind kind, QString message, std::optional<HttpResponse> response = std::nullopt);

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    const std::optional<HttpResponse> &response() const { return m_response; }

private:
    Kind m_kind;
    QString m_message;
    std::optional<HttpResponse> m_response;
};
