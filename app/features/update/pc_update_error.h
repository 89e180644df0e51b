#pragma once

#include <QString>

#include <optional>

// Why the last update download failed, as far as the user needs to know.
struct PcUpdateError
{
    // "timeout", "ssl", "server", "network" or "unknown".
    QString kind;
    // The transfer's own message; empty when it has none.
    QString message;
    // The HTTP status of the reply, when there was one.
    std::optional<int> statusCode;

    // The reply's status decides between "server" (400 to 499) and "unknown" (any other).
    static PcUpdateError fromStatus(int status, const QString &message);

    QString userMessage() const;
};
