#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>

// Joins the pages of a trade list into one list that holds each trade once, by the trade's id. Pages
// overlap when a trade is added while they are read (each page then begins with the last trade of the
// one before), and a server may send a page again; comparing a page with the one before only missed both.
// A row without an id cannot be matched to another (two alike may be two trades of a daily plan): it is
// kept as it comes, and its page counts as read before only when an earlier page held the same such rows.
class TradePageJoin
{
public:
    explicit TradePageJoin(qsizetype limit);

    // Adds the trades of `page` not held yet, while fewer than the limit are held; whether the page
    // brought anything not read before.
    bool add(const QList<QJsonObject> &page);

    // As many trades held as the limit allows: the next page would add none.
    bool isFull() const { return m_records.size() >= m_limit; }
    // Whether a trade not held yet was left out at the limit.
    bool leftOutAny() const { return m_leftOut; }
    const QList<QJsonObject> &records() const { return m_records; }
    QList<QJsonObject> takeRecords() { return std::move(m_records); }
    // The trades held since the last call, for a reader that shows each page as it comes; all stay held.
    QList<QJsonObject> takeAdded();

private:
    void keep(const QJsonObject &record);

    qsizetype m_limit;
    bool m_leftOut = false;
    QList<QJsonObject> m_records;
    qsizetype m_handedOut = 0;
    QSet<QJsonValue> m_ids;
    // The rows without an id of each page read, a page's as one array.
    QSet<QJsonArray> m_pagesWithoutIds;
};
