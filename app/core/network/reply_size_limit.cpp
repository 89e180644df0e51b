#include "core/network/reply_size_limit.h"

#include <QNetworkReply>

#include <memory>

void ReplySizeLimit::watch(QNetworkReply *reply, qint64 limit, std::function<void()> onPassed)
{
    auto passed = std::make_shared<bool>(false);
    const auto stop = [reply, passed, onPassed = std::move(onPassed)] {
        if (*passed)
            return;
        *passed = true;
        if (onPassed)
            onPassed();
        reply->abort();
    };
    // The declared length comes with the headers, before any of the body.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, stop] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit)
            stop();
    });
    // Every chunk of the body is told by readyRead (downloadProgress only every 100 ms, by which time
    // a fast peer has sent hundreds of megabytes); the clients read the body once it is whole, so what
    // came is what waits to be read.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, stop] {
        if (reply->bytesAvailable() > limit)
            stop();
    });
}
