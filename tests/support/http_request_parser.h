#pragma once

#include "support/recorded_request.h"

#include <QByteArray>

// Cuts HTTP/1.1 requests out of the bytes of one connection. Bodies are framed by
// Content-Length only: the application's clients never send chunked requests.
class HttpRequestParser
{
public:
    enum class Result { NeedMore, Complete, Malformed, Unsupported };

    void append(const QByteArray &bytes);
    // Takes the next whole request off the buffer into `request` when it is complete.
    Result next(RecordedRequest &request);

private:
    Result parseHead(const QByteArray &head, RecordedRequest &request) const;
    static bool parseTarget(const QByteArray &target, RecordedRequest &request);

    QByteArray m_buffer;
};
