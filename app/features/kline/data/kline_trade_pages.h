#pragma once

#include "app_simple/services/trade_page_join.h"
#include "features/kline/data/kline_trade_rows.h"

#include <QJsonObject>
#include <QList>

// Where the chart stands in reading a stock's trades a page at a time: the page to ask next, whether there
// is one, and whether the reading reached the server's last page. Pages are joined by the trade's id, so
// that a trade the server sends again (a page repeated, or shifted by a trade added meanwhile) is shown once.
// The reading ends at a page shorter than KLineTradeRows::pageSize (the last page), and before the last page
// at a page that brought no trade not read before (a server that repeats its pages), at the bound of trades
// one reply may hold and after mostPages pages. A full page that reaches a bound exactly does not end it: the
// page after it tells whether more exist.
class KLineTradePages
{
public:
    // As many pages as the every-page reader of the trade list reads (TradePageReading::mostPages).
    static constexpr int mostPages = 100;

    // Nothing read yet: page 1 comes next.
    explicit KLineTradePages(KLineTradeRows::Owner owner = {});
    // Nothing to read at all (the trades were handed over, or none are shown).
    static KLineTradePages finished();

    int nextPage() const { return m_nextPage; }
    bool isComplete() const { return m_complete; }
    // Whether the reading ended at the server's last page with every trade held: the trades read are all
    // the stock has. False while pages are left to read.
    bool holdsEveryTrade() const { return m_complete && m_whole; }
    const KLineTradeRows::Owner &owner() const { return m_owner; }

    // Takes the rows the server sent for nextPage(): those among them not read before, as they came
    // (KLineTradeRows::readRecords makes them trades).
    QList<QJsonObject> take(const QList<QJsonObject> &rows);

private:
    KLineTradeRows::Owner m_owner;
    TradePageJoin m_join;
    int m_nextPage = 1;
    bool m_complete = false;
    bool m_whole = true;
};
