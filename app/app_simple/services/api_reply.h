#pragma once

#include <QByteArray>

// A reply of the journal server to an ApiService request, bytes as received.
struct ApiReply
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};
