#include "shared/rich_text/diary_image_urls.h"

#include "app_simple/services/api_service.h"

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
        if (image.isUndefined())
            continue;
        const QString text = image.isString() ? image.toString() : image.toVariant().toString();
        if (text.startsWith(QLatin1String("http")))
            urls.append(text);
    }
    return urls;
}

QCoro::Task<> DiaryImageUrls::deleteDiaryImages(ApiService api, QStringList urls)
{
    if (urls.isEmpty())
        co_return;
    co_await api.deleteDiaryImages(urls);
}
