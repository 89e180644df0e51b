/*
 * Answers questions about a recorded request from its stored headers, query and body, parsing the
 * body anew at each call.
 */
#include "support/recorded_request.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // An absent header compares equal to one with an empty value; hasHeader() tells them apart.
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RecordedRequest::queryValue(const QString &key) const
{
    // `a%20b` reads as `a b`, but a `+` stays a plus.
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QJsonValue RecordedRequest::jsonBody() const
{
    // QJsonDocument only takes objects and arrays; wrapping the body lets a bare
    // string, number or literal through as well.
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson("[" + body + "]", &error);
    // The count matters too: an empty body parses as `[]` and `1,2` as two elements, both without
    // error. A body of `null` gives Null, not Undefined.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}
