#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

// A reply as it came off the wire: status, headers and body bytes, nothing decoded.
struct RawReply
{
    using Header = std::pair<QByteArray, QByteArray>;

    int status = 0;
    QList<Header> headers;
    QByteArray body;
    // Where the reply came from, after any redirect that was followed.
    QUrl url;

    // First value of the header, the name compared without case; empty when absent.
    QByteArray header(const QByteArray &name) const;
};
