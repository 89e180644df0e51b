/*
 * Passes on the rows of each page that were not read before, and decides when the reading ends and
 * whether every trade is held.
 */
#include "features/kline/data/kline_trade_pages.h"

#include "core/network/reply_size_limit.h"

KLineTradePages::KLineTradePages(KLineTradeRows::Owner owner)
    : m_owner(std::move(owner)),
      m_join(ReplySizeLimit::maxObjects)
{
}

KLineTradePages KLineTradePages::finished()
{
    KLineTradePages pages;
    pages.m_complete = true;
    return pages;
}

QList<QJsonObject> KLineTradePages::take(const QList<QJsonObject> &rows)
{
    const bool anyNew = m_join.add(rows);
    const int page = m_nextPage++;
    if (rows.size() < KLineTradeRows::pageSize) {
        m_complete = true;
        m_whole = !m_join.leftOutAny();
    } else if (!anyNew || m_join.leftOutAny() || page > mostPages) {
        m_complete = true;
        m_whole = false;
    }
    return m_join.takeAdded();
}
