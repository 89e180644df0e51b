/*
 * Follows each request for a stock's trades from its start to its answer. startLoading files the
 * stock code under a fresh echo, takePending removes that entry when an answer with the same echo
 * comes, and the take overloads then store either the trades or the failure message. Expanded rows
 * and their scroll places are held apart from this, so what was read can be dropped while the rows
 * stay open.
 */
#include "features/dashboard/presentation/positions/trade_records_by_stock.h"

#include "features/dashboard/bloc/dashboard_state.h"

namespace {

// Shared by every tab of the run, so that no two requests carry the same echo.
qint64 nextEcho()
{
    // Counting starts at 1, so 0 is never handed out. There is no lock: the callers have to share
    // one thread.
    static qint64 last = 0;
    return ++last;
}

} // namespace

bool TradeRecordsByStock::toggle(const QString &stockCode)
{
    // remove() tells whether the code was there, so one lookup both tests and collapses the row.
    if (m_expanded.remove(stockCode)) {
        m_scrolledTo.remove(stockCode);
        return false;
    }
    m_expanded.insert(stockCode);
    return true;
}

void TradeRecordsByStock::setScrolledTo(const QString &stockCode, int place)
{
    // A place reported for a collapsed row is dropped, or the next expansion would start from it.
    if (m_expanded.contains(stockCode))
        m_scrolledTo.insert(stockCode, place);
}

bool TradeRecordsByStock::isLoading(const QString &stockCode) const
{
    // Pending requests are keyed by echo, so finding one by stock means walking the values.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it.value() == stockCode)
            return true;
    }
    return false;
}

std::optional<QList<TradeRecord>> TradeRecordsByStock::trades(const QString &stockCode) const
{
    const auto found = m_trades.constFind(stockCode);
    if (found == m_trades.cend())
        return std::nullopt;
    return *found;
}

std::optional<QString> TradeRecordsByStock::failure(const QString &stockCode) const
{
    const auto found = m_failures.constFind(stockCode);
    if (found == m_failures.cend())
        return std::nullopt;
    return *found;
}

std::optional<qint64> TradeRecordsByStock::startLoading(const QString &stockCode)
{
    // A stock whose load failed passes this check, which is what lets a retry through.
    if (isLoading(stockCode) || m_trades.contains(stockCode))
        return std::nullopt;
    m_failures.remove(stockCode);
    const qint64 echo = nextEcho();
    m_pending.insert(echo, stockCode);
    return echo;
}

std::optional<QString> TradeRecordsByStock::take(const TradeRecordsLoaded &loaded)
{
    const std::optional<QString> code = takePending(loaded.echo);
    if (code)
        m_trades.insert(*code, loaded.records);
    return code;
}

std::optional<QString> TradeRecordsByStock::take(const TradeRecordsError &error)
{
    const std::optional<QString> code = takePending(error.echo);
    if (code)
        m_failures.insert(*code, error.message);
    return code;
}

std::optional<QString> TradeRecordsByStock::takePending(qint64 echo)
{
    const auto found = m_pending.constFind(echo);
    if (found == m_pending.cend())
        return std::nullopt;
    // Copied before the erase, which destroys the string that the iterator points to.
    const QString code = *found;
    m_pending.erase(found);
    return code;
}

void TradeRecordsByStock::clear()
{
    m_expanded.clear();
    m_pending.clear();
    m_trades.clear();
    m_failures.clear();
    m_scrolledTo.clear();
}

void TradeRecordsByStock::forgetRead()
{
    m_pending.clear();
    m_trades.clear();
    m_failures.clear();
}

void TradeRecordsByStock::keepOnly(const QSet<QString> &stockCodes)
{
    m_expanded.intersect(stockCodes);
    // The stock is the value here and the key in the other hashes. An answer still to come for a
    // dropped stock then finds no echo and is ignored.
    m_pending.removeIf([&](auto it) { return !stockCodes.contains(it.value()); });
    m_trades.removeIf([&](auto it) { return !stockCodes.contains(it.key()); });
    m_failures.removeIf([&](auto it) { return !stockCodes.contains(it.key()); });
    m_scrolledTo.removeIf([&](auto it) { return !stockCodes.contains(it.key()); });
}
