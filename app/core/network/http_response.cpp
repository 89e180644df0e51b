/*
 * Finds the first reply header of a name, ignoring case; empty when absent.
 */
#include "core/network/http_response.h"

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const Header &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}
