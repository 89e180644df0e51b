#pragma once

#include <QString>

// Why a request got no reply.
struct TransportError
{
    enum class Kind {
        ConnectionTimeout, // no connection (or TLS session) within the connect time-out
        ReceiveTimeout, // the server went silent for longer than the receive time-out
        WaitTimeout, // the caller's wait ended; the request itself keeps running
        BadCertificate,
        Cancelled,
        ConnectionFailed, // refused, unreachable, host unknown, closed, proxy refused
        TooManyRedirects,
        ReplyTooLarge, // the reply passed the request's size limit; it was not read on
        Other,
    };

    Kind kind = Kind::Other;
    // The platform's own text.
    QString message;
};
