#pragma once

#include "app_simple/services/trade_page_join.h"
#include "domain/entities/trade_record.h"
#include "features/kline/data/kline_trade_rows.h"

#include <QJsonObject>
#include <QList>

// Where the chart stands in reading a stock's trades a page at a time: the page to ask next and whether
// there is one. Pages are joined by the trade's id, so that a trade the server sends again (a page repeated,
// or shifted by a trade added meanwhile) is shown once. The reading ends at a page shorter than
// KLineTradeRows::pageSize, at a page that brought no trade not read before, and at the bound of trades
// one reply may hold.
class KLineTradePages
{
public:
    // Nothing read yet: page 1 comes next.
    explicit KLineTradePages(KLineTradeRows::Owner owner = {});
    // Nothing to read at all (the trades were handed over, or none are shown).
    static KLineTradePages finished();

    int nextPage() const { return m_nextPage; }
    bool isComplete() const { return m_complete; }
    const KLineTradeRows::Owner &owner() const { return m_owner; }

    // Takes the rows the server sent for nextPage(): the trades among them not read before, normalised
    // (rows that cannot be read left out, deleted ones dropped).
    QList<TradeRecord> take(const QList<QJsonObject> &rows);

private:
    KLineTradeRows::Owner m_owner;
    TradePageJoin m_join;
    int m_nextPage = 1;
    bool m_complete = false;
};
