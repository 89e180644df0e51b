#pragma once

#include "core/network/ordered_json_object.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class RequestCancel;

// One request of ApiService, written the way the operation tables read:
//
//   ApiRequest::get("/dashboard/accountOverview").query("days", 60).queryIf(force, "force", 1)
//       .waitAtMost(timeouts.accountOverview)
//
// Query pairs keep the order written. Every value is encoded so that it stays one value.
struct ApiRequest
{
    enum class Client { Shared, OneShot };
    // U: UTF-8 whatever the reply declares; C: by the reply's Content-Type.
    enum class Text { Utf8, ByContentType };

    struct FilePart
    {
        QString fileName;
        QByteArray bytes;
    };

    QByteArray method;
    QString path;
    QByteArray encodedQuery;
    std::optional<QByteArray> jsonBody;
    // A body of many items still to be written, on a worker, when the request is sent (body(items, write)).
    std::function<QByteArray()> bodyWriter;
    QList<std::pair<QString, QString>> formFields;
    std::optional<FilePart> file;
    Client client = Client::Shared;
    Text text = Text::ByContentType;
    bool tokenRequired = false;
    std::optional<std::chrono::milliseconds> waitLimit;
    std::optional<std::chrono::milliseconds> stallLimit;
    std::optional<std::chrono::milliseconds> answerLimit;
    std::shared_ptr<RequestCancel> cancel;

    static ApiRequest get(QString path);
    static ApiRequest post(QString path);
    static ApiRequest put(QString path);
    static ApiRequest deleteResource(QString path);

    // A value put into a path, percent-encoded so that it cannot leave its segment.
    static QString segment(const QString &value);

    ApiRequest &query(const QString &key, int value);
    ApiRequest &query(const QString &key, qint64 value);
    // Shortest form that reads back to the same number; whole values with ".0".
    ApiRequest &query(const QString &key, double value);
    // The text as written; only characters a URL cannot carry and the query's delimiters are encoded.
    ApiRequest &query(const QString &key, const QString &value);
    // As a query component (a blank becomes "+").
    ApiRequest &queryComponent(const QString &key, const QString &value);
    // As a URI component (a blank becomes "%20").
    ApiRequest &queryUriComponent(const QString &key, const QString &value);

    template <typename T> ApiRequest &queryIfSet(const QString &key, const std::optional<T> &value)
    {
        return value ? query(key, *value) : *this;
    }

    template <typename T> ApiRequest &queryIf(bool condition, const QString &key, const T &value)
    {
        return condition ? query(key, value) : *this;
    }

    ApiRequest &body(const OrderedJsonObject &json);
    // The body `write` makes of `items` items (a snapshot's positions, a review's plans): written at once
    // for a few, on a worker as the request is sent from `writtenAsideFromItems` on, since tens of thousands
    // of them written on the window's thread held it for a second. `write` runs on another thread: it may
    // use what it holds and pure functions only.
    static constexpr qsizetype writtenAsideFromItems = 1000;
    ApiRequest &body(qsizetype items, std::function<OrderedJsonObject()> write);
    // multipart/form-data: the text fields in order, then the file part "file".
    ApiRequest &multipart(QList<std::pair<QString, QString>> fields, FilePart filePart);

    ApiRequest &utf8Text();
    // Fails before sending when no login token is stored.
    ApiRequest &requireToken();
    // A client made for this request alone, with the platform's own connections.
    ApiRequest &oneShot();
    // The caller stops waiting after `limit`; the request itself is not cancelled.
    ApiRequest &waitAtMost(std::chrono::milliseconds limit);
    // The request is aborted, as timed out, once nothing has moved either way for `limit`.
    ApiRequest &abortWhenStalled(std::chrono::milliseconds limit);
    // The request is aborted, as timed out, when its whole answer has not come within `limit`, counted
    // for an upload from when it has been sent; in place of the server's usual deadline.
    ApiRequest &answerWithin(std::chrono::milliseconds limit);
    // The request is aborted, at whatever stage, once `cancel` is cancelled.
    ApiRequest &cancelledBy(std::shared_ptr<RequestCancel> cancel);

private:
    ApiRequest &appendPair(const QString &key, const QByteArray &encodedValue);
};
