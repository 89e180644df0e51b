#include "core/network/reply_size_limit.h"

#include <QNetworkReply>

std::shared_ptr<QByteArray> ReplySizeLimit::collect(QNetworkReply *reply, qint64 limit,
                                                    std::function<void()> onPassed)
{
    auto body = std::make_shared<QByteArray>();
    auto passed = std::make_shared<bool>(false);
    const auto stop = [reply, body, passed, onPassed = std::move(onPassed)] {
        if (*passed)
            return;
        *passed = true;
        body->clear();
        if (onPassed)
            onPassed();
        reply->abort();
    };
    // Qt hands the buffer's size to its network thread once the request has started, which for a
    // request with a body is on the next turn of the event loop: the size is given again then.
    reply->setReadBufferSize(readBufferBytes);
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(readBufferBytes); }, Qt::QueuedConnection);
    // The declared length comes with the headers, before any of the body.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, stop] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit)
            stop();
    });
    const auto take = [reply, limit, body, passed, stop] {
        if (*passed || !reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        if (chunk.size() > limit - body->size()) {
            stop();
            return;
        }
        body->append(chunk);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    // Connected before any caller waits for the end, so what is left is read first.
    QObject::connect(reply, &QNetworkReply::finished, reply, take);
    return body;
}

bool ReplySizeLimit::holdsMoreThan(const QByteArray &body, qint64 items, qint64 objects)
{
    qint64 itemCount = 0;
    qint64 objectCount = 0;
    bool inText = false;
    bool escaped = false;
    for (const char byte : body) {
        if (inText) {
            if (escaped)
                escaped = false;
            else if (byte == '\\')
                escaped = true;
            else if (byte == '"')
                inText = false;
            continue;
        }
        if (byte == '"') {
            inText = true;
            continue;
        }
        if (byte == '{' && ++objectCount > objects)
            return true;
        if ((byte == ',' || byte == '[' || byte == '{') && ++itemCount > items)
            return true;
    }
    return false;
}
