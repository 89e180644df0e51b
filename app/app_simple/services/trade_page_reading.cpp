/*
 * Decides after each page whether the read goes on, and whether its history is whole.
 */
#include "app_simple/services/trade_page_reading.h"

#include "core/network/reply_size_limit.h"

TradePageReading::TradePageReading() : m_joined(ReplySizeLimit::maxObjects)
{
}

void TradePageReading::take(const QList<QJsonObject> &rows)
{
    // Past a bound a page is asked only to learn whether more trades exist.
    const bool pastABound = m_joined.isFull() || m_nextPage > mostPages;
    // Both tests come before this page is counted: page 100 is within the bound, page 101 past it.
    // Joined first, a page that just filled the list would end the read.
    const bool anyNew = m_joined.add(rows);
    ++m_nextPage;
    m_failure.reset();
    if (rows.size() < pageSize) {
        m_ended = true;
        m_complete = !m_joined.leftOutAny();
        return;
    }
    if (pastABound || !anyNew) {
        m_ended = true;
        m_complete = false;
    }
}

void TradePageReading::fail(ApiError error)
{
    m_failure = std::move(error);
}

TradeHistory TradePageReading::history() const
{
    return TradeHistory{m_joined.records(), m_ended && m_complete};
}
