/*
 * Encodes values for a query in three spellings and joins a finished query to a URL.
 */
#include "core/network/query_text.h"

QByteArray QueryText::component(const QString &value)
{
    // A plus in the value is already "%2B" here, so "a +b" becomes "a+%2Bb".
    return QUrl::toPercentEncoding(value).replace("%20", "+");
}

QByteArray QueryText::uriComponent(const QString &value)
{
    return QUrl::toPercentEncoding(value, "!~*'()");
}

QByteArray QueryText::literal(const QString &value)
{
    return QUrl::toPercentEncoding(value, "!$'()*,;:@/?");
}

QUrl QueryText::withQuery(const QString &urlText, const QByteArray &encodedQuery)
{
    QUrl url(urlText, QUrl::TolerantMode);
    if (!encodedQuery.isEmpty())
        url.setQuery(QString::fromLatin1(encodedQuery), QUrl::StrictMode);
    return url;
}
