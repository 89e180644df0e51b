#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Percent-encoding of query values. Every form keeps a value a value: '&', '=', '#', '+' and '%'
// inside it are always encoded, so no text can add a query pair or cut the URL short.
class QueryText
{
public:
    // As a query component: a blank becomes "+", everything but letters, digits and "-._~" is
    // percent-encoded in UTF-8.
    static QByteArray component(const QString &value);
    // As a URI component: a blank becomes "%20"; letters, digits and "-_.!~*'()" stay.
    static QByteArray uriComponent(const QString &value);
    // As the text is written: only what a URL cannot carry (blanks, quotes, non-ASCII letters...)
    // and the query's own delimiters are encoded; "/", ":", ",", "@" and the like stay readable.
    static QByteArray literal(const QString &value);

    // urlText (an absolute URL, parsed leniently) with the already encoded query set as it is.
    static QUrl withQuery(const QString &urlText, const QByteArray &encodedQuery);
};
