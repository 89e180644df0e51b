#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <utility>

// One HTTP request as a fake server read it off the wire.
struct RecordedRequest
{
    using Header = std::pair<QByteArray, QByteArray>;

    QString method;
    // Percent-decoded path without the query ("/api-trade/account/list").
    QString path;
    // The request target exactly as the client sent it.
    QByteArray rawTarget;
    // Everything after '?', still encoded; '+' is kept as it came.
    QString rawQuery;
    // The pairs of rawQuery in the order sent; read them with QUrl::FullyDecoded.
    QUrlQuery query;
    QByteArray httpVersion;
    // In the order received, names as the client spelled them.
    QList<Header> headers;
    QByteArray body;
    // Requests that share an id came over the same connection.
    quint64 connectionId = 0;

    // First value of the header, the name compared without case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // First value of the query key, fully decoded; empty when absent.
    QString queryValue(const QString &key) const;
    // The body parsed as JSON of any kind; undefined when it is not JSON.
    QJsonValue jsonBody() const;
};
