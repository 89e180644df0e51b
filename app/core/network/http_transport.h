#pragma once

#include "core/network/raw_reply.h"
#include "core/network/transport_error.h"
#include "core/network/transport_request.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <expected>

class QNetworkAccessManager;

using TransportResult = std::expected<RawReply, TransportError>;

// Sends one request on a QNetworkAccessManager and waits for the whole reply.
//
// Redirects are followed here, not by Qt, so that they stay safe: only GET and HEAD follow
// 301/302/303/307/308, never from https to http (that reply is handed back as it is), and the
// Authorization header is dropped when the next hop is another origin. Connect and receive
// time-outs abort the request and say which one it was: the connect limit covers the connection
// until the server takes the request, the receive limit the silence allowed between bytes, and the
// reply deadline the whole exchange (a receive time-out too). A reply longer than the request's size
// limit is aborted as soon as that shows (ReplyTooLarge), never read whole first; one of more JSON
// items or objects than its limits is refused the same way before anyone parses it.
class HttpTransport
{
public:
    static QCoro::Task<TransportResult> send(QNetworkAccessManager &manager, TransportRequest request);

    // Like send(), but the caller stops waiting after `limit` with a WaitTimeout; the request goes
    // on and its late reply is dropped. `onSettled` runs once the request has really ended (to
    // release a manager made for it), whether or not anyone still waits.
    static QCoro::Task<TransportResult> sendWithin(QNetworkAccessManager &manager, TransportRequest request,
                                                   std::chrono::milliseconds limit,
                                                   std::function<void()> onSettled = {});
};
