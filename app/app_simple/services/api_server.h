#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <memory>

class RequestCancel;

// The journal server an ApiService talks to: the base URL its paths go below, and how long the
// whole reply of an operation may take, however slowly it trickles in.
struct ApiServer
{
    QString baseUrl;
    std::chrono::milliseconds replyDeadline;
    // Each ends every request of the service it was given to (ApiService::stoppedBy): a screen's reads
    // once the screen has closed.
    QList<std::shared_ptr<RequestCancel>> stops;
};
