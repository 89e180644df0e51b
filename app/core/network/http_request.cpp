/*
 * Builds requests and edits their query, headers and body. The verb functions share one helper,
 * the setters change the request in place, and addQuery() returns the request so that calls can be
 * chained.
 */
#include "core/network/http_request.h"

#include "core/network/json_writer.h"

namespace {

HttpRequest make(QByteArray method, QString path, QList<HttpRequest::QueryItem> query)
{
    HttpRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.query = std::move(query);
    return request;
}

} // namespace

HttpRequest HttpRequest::get(QString path, QList<QueryItem> query)
{
    return make("GET", std::move(path), std::move(query));
}

HttpRequest HttpRequest::post(QString path, QList<QueryItem> query)
{
    return make("POST", std::move(path), std::move(query));
}

HttpRequest HttpRequest::put(QString path, QList<QueryItem> query)
{
    return make("PUT", std::move(path), std::move(query));
}

HttpRequest HttpRequest::deleteResource(QString path, QList<QueryItem> query)
{
    return make("DELETE", std::move(path), std::move(query));
}

HttpRequest &HttpRequest::addQuery(const QString &key, const QString &value)
{
    // An existing key is not replaced: adding it again puts it in the query twice.
    query.append({key, value});
    return *this;
}

HttpRequest &HttpRequest::addQuery(const QString &key, qint64 value)
{
    return addQuery(key, QString::number(value));
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const Header &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    // An absent header looks like one with an empty value here; hasHeader() tells them apart.
    return {};
}

bool HttpRequest::hasHeader(const QByteArray &name) const
{
    for (const Header &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Clearing every spelling of the name first leaves exactly one such header, now last in the
    // list.
    removeHeader(name);
    headers.append({name, value});
}

void HttpRequest::removeHeader(const QByteArray &name)
{
    headers.removeIf(
        [&name](const Header &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void HttpRequest::setJsonBody(const QJsonValue &value)
{
    body = JsonWriter::write(value);
}

void HttpRequest::setJsonBody(QByteArray jsonText)
{
    // Stored as it is, without a check that it is JSON; empty text still counts as a body.
    body = std::move(jsonText);
}
