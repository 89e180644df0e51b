/*
 * Merges pages by two tests of what was read before: a row with an id is matched singly, while
 * rows without one are matched as a page's whole group.
 */
#include "app_simple/services/trade_page_join.h"

namespace {

// The trade's id, or undefined when the row has none to match it by.
QJsonValue idOf(const QJsonObject &record)
{
    // The type counts: the number 7 and the text "7" are different ids.
    const QJsonValue id = record.value(QLatin1String("id"));
    if (id.isDouble() || (id.isString() && !id.toString().isEmpty()))
        return id;
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

TradePageJoin::TradePageJoin(qsizetype limit) : m_limit(limit)
{
}

bool TradePageJoin::add(const QList<QJsonObject> &page)
{
    bool anyNew = false;
    QJsonArray withoutIds;
    for (const QJsonObject &record : page) {
        const QJsonValue id = idOf(record);
        if (id.isUndefined()) {
            withoutIds.append(record);
            continue;
        }
        if (m_ids.contains(id))
            continue;
        // Noted before keep(), so a trade left out at the limit still makes its page new.
        m_ids.insert(id);
        anyNew = true;
        keep(record);
    }
    if (withoutIds.isEmpty() || m_pagesWithoutIds.contains(withoutIds))
        return anyNew;
    m_pagesWithoutIds.insert(withoutIds);
    for (const QJsonValue &record : std::as_const(withoutIds))
        keep(record.toObject());
    return true;
}

QList<QJsonObject> TradePageJoin::takeAdded()
{
    // With 800 held and 500 handed out, this gives the last 300.
    QList<QJsonObject> added = m_records.mid(m_handedOut);
    m_handedOut = m_records.size();
    return added;
}

void TradePageJoin::keep(const QJsonObject &record)
{
    if (m_records.size() >= m_limit) {
        m_leftOut = true;
        return;
    }
    m_records.append(record);
}
