/*
 * Builds the description of a request step by step: a factory sets method and path, then chained
 * setters fill in query, body, limits and cancel, returning the same object. Nothing is sent here.
 * The query setters differ in how they encode a value and meet in appendPair, which keeps the
 * order of the calls.
 */
#include "app_simple/services/api_request.h"

#include "core/network/json_writer.h"
#include "core/network/query_text.h"

#include <QUrl>

namespace {

ApiRequest make(QByteArray method, QString path)
{
    ApiRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    return request;
}

} // namespace

ApiRequest ApiRequest::get(QString path)
{
    return make("GET", std::move(path));
}

ApiRequest ApiRequest::post(QString path)
{
    return make("POST", std::move(path));
}

ApiRequest ApiRequest::put(QString path)
{
    return make("PUT", std::move(path));
}

ApiRequest ApiRequest::deleteResource(QString path)
{
    return make("DELETE", std::move(path));
}

QString ApiRequest::segment(const QString &value)
{
    // Percent-encoded text is pure ASCII, so Latin-1 reads it back unchanged; a slash in the value
    // becomes %2F and cannot start a new segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

ApiRequest &ApiRequest::query(const QString &key, int value)
{
    return appendPair(key, QByteArray::number(value));
}

ApiRequest &ApiRequest::query(const QString &key, qint64 value)
{
    return appendPair(key, QByteArray::number(value));
}

ApiRequest &ApiRequest::query(const QString &key, double value)
{
    // The text of a decimal number is ASCII, so the conversion loses nothing.
    return appendPair(key, JsonWriter::decimalText(value).toLatin1());
}

ApiRequest &ApiRequest::query(const QString &key, const QString &value)
{
    return appendPair(key, QueryText::literal(value));
}

ApiRequest &ApiRequest::queryComponent(const QString &key, const QString &value)
{
    return appendPair(key, QueryText::component(value));
}

ApiRequest &ApiRequest::queryUriComponent(const QString &key, const QString &value)
{
    return appendPair(key, QueryText::uriComponent(value));
}

ApiRequest &ApiRequest::body(const OrderedJsonObject &json)
{
    jsonBody = json.toJson();
    return *this;
}

ApiRequest &ApiRequest::body(qsizetype items, std::function<OrderedJsonObject()> write)
{
    // 999 items are written now, while 1000 leave a writer behind that runs later, so `write` has
    // to own what it uses.
    if (items < writtenAsideFromItems)
        return body(write());
    // Turning the object into bytes is part of the stored writer, so it is put off together with
    // building the object.
    bodyWriter = [write = std::move(write)] { return write().toJson(); };
    return *this;
}

ApiRequest &ApiRequest::multipart(QList<std::pair<QString, QString>> fields, FilePart filePart)
{
    formFields = std::move(fields);
    file = std::move(filePart);
    return *this;
}

ApiRequest &ApiRequest::utf8Text()
{
    text = Text::Utf8;
    return *this;
}

ApiRequest &ApiRequest::requireToken()
{
    tokenRequired = true;
    return *this;
}

ApiRequest &ApiRequest::oneShot()
{
    client = Client::OneShot;
    return *this;
}

ApiRequest &ApiRequest::waitAtMost(std::chrono::milliseconds limit)
{
    waitLimit = limit;
    return *this;
}

ApiRequest &ApiRequest::abortWhenStalled(std::chrono::milliseconds limit)
{
    stallLimit = limit;
    return *this;
}

ApiRequest &ApiRequest::answerWithin(std::chrono::milliseconds limit)
{
    answerLimit = limit;
    return *this;
}

ApiRequest &ApiRequest::cancelledBy(std::shared_ptr<RequestCancel> requestCancel)
{
    cancel = std::move(requestCancel);
    return *this;
}

ApiRequest &ApiRequest::appendPair(const QString &key, const QByteArray &encodedValue)
{
    // The separator precedes each pair but the first: a=1 and then b=2 give a=1&b=2.
    if (!encodedQuery.isEmpty())
        encodedQuery += '&';
    encodedQuery += QueryText::literal(key) + '=' + encodedValue;
    return *this;
}
