#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>

// One request of an HttpClient as the interceptors see it: the path is taken below the client's
// base URL unless it is a whole URL; query values are plain texts, encoded when the URL is built.
struct HttpRequest
{
    using Header = std::pair<QByteArray, QByteArray>;
    using QueryItem = std::pair<QString, QString>;

    QByteArray method = "GET";
    QString path;
    QList<QueryItem> query;
    QList<Header> headers;
    // JSON text of the body; none sends no body.
    std::optional<QByteArray> body;
    // Marks that travel with the request through the chain ("_retried").
    QVariantMap extra;

    static HttpRequest get(QString path, QList<QueryItem> query = {});
    static HttpRequest post(QString path, QList<QueryItem> query = {});
    static HttpRequest put(QString path, QList<QueryItem> query = {});
    static HttpRequest deleteResource(QString path, QList<QueryItem> query = {});

    HttpRequest &addQuery(const QString &key, const QString &value);
    HttpRequest &addQuery(const QString &key, qint64 value);
    // Optional keys: a key without value is left out altogether, not sent empty.
    template <typename T> HttpRequest &addQueryIfSet(const QString &key, const std::optional<T> &value)
    {
        if (value)
            addQuery(key, *value);
        return *this;
    }

    // Header names compare without case; setting one replaces every header of that name.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);

    void setJsonBody(const QJsonValue &value);
    void setJsonBody(QByteArray jsonText);
};
