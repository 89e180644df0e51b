#pragma once

#include <QJsonObject>
#include <QList>

// An account's trades (of one fund) as read page after page, each trade once. `complete` is false when
// the reading stopped before the server's last page: at its bound, or at a page of trades already read
// (a server that repeats its pages); a screen says then that more exist and were not read.
struct TradeHistory
{
    QList<QJsonObject> records;
    bool complete = true;
};
