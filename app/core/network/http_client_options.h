#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

// The base options of an HttpClient.
struct HttpClientOptions
{
    using Header = std::pair<QByteArray, QByteArray>;

    // Paths of requests are appended to it.
    QString baseUrl;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // The whole reply, however it trickles in (TransportRequest::replyDeadline).
    std::optional<std::chrono::milliseconds> replyDeadline;
    // A reply is a success when minValidStatus <= status <= maxValidStatus.
    int minValidStatus = 200;
    int maxValidStatus = 299;
    int maxRedirects = 5;
    // Sent with every request, before the request's own headers.
    QList<Header> headers;
    // Trusted in addition to the system's certificate authorities.
    QList<QSslCertificate> extraCaCertificates;
};
