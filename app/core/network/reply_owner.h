#pragma once

#include <QNetworkReply>

#include <memory>

// Owns a reply and deletes it through the event loop, so that it may go while one of its own signals
// is being delivered.
struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

using ReplyOwner = std::unique_ptr<QNetworkReply, ReplyDeleter>;
