/*
 * Finds the pictures embedded in a note's Delta JSON and hands their addresses to the image server
 * for deletion.
 */
#include "shared/rich_text/diary_image_urls.h"

#include "core/network/diary_image_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QStringList DiaryImageUrls::extractImageUrlsFromDelta(const QString &content)
{
    const QJsonDocument json = QJsonDocument::fromJson(content.toUtf8());
    QStringList urls;
    for (const QJsonValue &operation : json.array()) {
        const QJsonValue insert = operation.toObject().value(QStringLiteral("insert"));
        const QJsonValue image = insert.toObject().value(QStringLiteral("image"));
        // A text insert is a string, whose toObject() is empty, so its image is undefined and the
        // operation is passed over.
        if (image.isUndefined())
            continue;
        const QString text = image.isString() ? image.toString() : image.toVariant().toString();
        if (text.startsWith(QLatin1String("http")))
            urls.append(text);
    }
    return urls;
}

// Both parameters are taken by value, so they live in the coroutine's frame until the awaited
// removal ends.
QCoro::Task<> DiaryImageUrls::deleteDiaryImages(DiaryImageServer server, QStringList urls)
{
    if (urls.isEmpty())
        co_return;
    co_await server.remove(urls);
}
