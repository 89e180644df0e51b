#pragma once

#include "core/network/reply_size_limit.h"

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QHttpMultiPart;
class RequestCancel;

// One request for HttpTransport, with its own limits.
struct TransportRequest
{
    using Header = std::pair<QByteArray, QByteArray>;

    QByteArray method = "GET";
    QUrl url;
    QList<Header> headers;
    std::optional<QByteArray> body;
    // Builds a multipart body instead of `body`; the transport parents it to the reply.
    std::function<QHttpMultiPart *()> multipart;

    // None: the platform's own behaviour.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // No byte sent or received for this long, from the start to the end of the reply, aborts the
    // request as a receive time-out: an upload that stopped moving ends instead of hanging.
    std::optional<std::chrono::milliseconds> stallTimeout;
    // The whole exchange, redirects included, must have ended within this long or it is aborted as a
    // receive time-out: the receive limit alone lets a server that sends a byte now and then hold the
    // caller forever. A multipart upload counts from when it has been sent, so a slow line can take
    // as long as the upload needs.
    std::optional<std::chrono::milliseconds> replyDeadline;
    int maxRedirects = 5;
    // A reply longer than this, or of more JSON items or objects, is refused unread as ReplyTooLarge
    // (see ReplySizeLimit).
    qint64 maxReplyBytes = ReplySizeLimit::maxBytes;
    qint64 maxReplyItems = ReplySizeLimit::maxItems;
    qint64 maxReplyObjects = ReplySizeLimit::maxObjects;
    // Ends the request as Cancelled when it is cancelled, at whatever stage.
    std::shared_ptr<RequestCancel> cancel;
    // None: the platform's default configuration. Optional rather than null: Qt's QSslConfiguration
    // loads the TLS library as soon as one is made, even an empty one, which a plain request must not.
    std::optional<QSslConfiguration> sslConfiguration;
};
