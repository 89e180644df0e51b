/*
 * Finds a reply's header by scanning the list in its stored order.
 */
#include "core/network/raw_reply.h"

QByteArray RawReply::header(const QByteArray &name) const
{
    for (const Header &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}
