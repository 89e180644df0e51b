#pragma once

#include <QString>

#include <chrono>

// The journal server an ApiService talks to: the base URL its paths go below, and how long the
// whole reply of an operation may take, however slowly it trickles in.
struct ApiServer
{
    QString baseUrl;
    std::chrono::milliseconds replyDeadline;
};
