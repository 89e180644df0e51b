#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QUrl>

#include <utility>

// A reply of an HttpClient with its body decoded: a body declared JSON is parsed (an empty one
// gives nothing), any other body is a text, possibly empty.
struct HttpResponse
{
    using Header = std::pair<QByteArray, QByteArray>;

    int status = 0;
    QList<Header> headers;
    QByteArray rawBody;
    // Undefined when the reply has no decoded body.
    QJsonValue data = QJsonValue(QJsonValue::Undefined);
    QUrl url;

    // False for an empty JSON body and for JSON null; an empty text is a body.
    bool hasData() const { return !data.isUndefined() && !data.isNull(); }
    QByteArray header(const QByteArray &name) const;
};
