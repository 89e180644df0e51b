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

QList<TradeRecord> KLineTradePages::take(const QList<QJsonObject> &rows)
{
    const bool anyNew = m_join.add(rows);
    ++m_nextPage;
    m_complete = rows.size() < KLineTradeRows::pageSize || !anyNew || m_join.isFull();
    return KLineTradeRows::records(m_join.takeAdded(), m_owner);
}
