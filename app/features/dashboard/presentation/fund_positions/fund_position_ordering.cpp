/*
 * Puts the positions in the order the tab shows them. apply() tries the column sort, then the
 * manual order, then leaves the list as it came; sorted() does the first of these and keeps its
 * last result. Columns and comparisons meet in the sort keys: sortKeyOf() gives the key of a
 * column, and compare() finds the field for that key.
 */
#include "features/dashboard/presentation/fund_positions/fund_position_ordering.h"

#include "features/dashboard/presentation/positions/position_ordering.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by column number, in the order of FundPositionColumns::Column. The same strings are
// matched in compare(), amountField() and returnField(), so a key changed in one place alone would
// compare every pair as equal.
constexpr std::array<const char *, 14> kSortKeys{
    "",       "name",  "marketValue", "todayPl", "floatPl", "nav",  "scale",
    "pct1w",  "pct1m", "pct3m",       "pct6m",   "pct1y",   "pct3y", "pctInception"};

template<typename T>
int threeWay(T left, T right)
{
    if (left < right)
        return -1;
    return right < left ? 1 : 0;
}

// Gives the member to compare rather than its value, so one lookup serves both positions; null
// tells compare() that the key is not of this kind.
std::optional<double> StockPosition::*returnField(const QString &key)
{
    if (key == QLatin1String("scale"))
        return &StockPosition::fundScale;
    if (key == QLatin1String("pct1w"))
        return &StockPosition::fundPct1W;
    if (key == QLatin1String("pct1m"))
        return &StockPosition::fundPct1M;
    if (key == QLatin1String("pct3m"))
        return &StockPosition::fundPct3M;
    if (key == QLatin1String("pct6m"))
        return &StockPosition::fundPct6M;
    if (key == QLatin1String("pct1y"))
        return &StockPosition::fundPct1Y;
    if (key == QLatin1String("pct3y"))
        return &StockPosition::fundPct3Y;
    if (key == QLatin1String("pctInception"))
        return &StockPosition::fundPctInception;
    return nullptr;
}

double StockPosition::*amountField(const QString &key)
{
    if (key == QLatin1String("marketValue"))
        return &StockPosition::currentMarketValue;
    if (key == QLatin1String("todayPl"))
        return &StockPosition::todayProfitLoss;
    if (key == QLatin1String("floatPl"))
        return &StockPosition::floatingProfitLoss;
    if (key == QLatin1String("nav"))
        return &StockPosition::currentPrice;
    return nullptr;
}

} // namespace

QString FundPositionOrdering::sortKeyOf(int column)
{
    if (column < 0 || column >= static_cast<int>(kSortKeys.size()))
        return {};
    return QLatin1String(kSortKeys.at(static_cast<std::size_t>(column)));
}

void FundPositionOrdering::setSort(const QString &sortKey, bool ascending)
{
    m_sortColumn = sortKey;
    m_ascending = ascending;
}

int FundPositionOrdering::compare(const QString &sortKey, const StockPosition &left, const StockPosition &right)
{
    if (sortKey == QLatin1String("name")) {
        // By code point: Chinese names do not sort by pronunciation.
        return threeWay(left.stockName.toLower(), right.stockName.toLower());
    }
    if (const auto field = amountField(sortKey))
        return threeWay(left.*field, right.*field);
    // A missing figure counts as 0, so ascending order puts it between losses and gains: -1.2,
    // missing, 0.5.
    if (const auto field = returnField(sortKey))
        return threeWay((left.*field).value_or(0.0), (right.*field).value_or(0.0));
    return 0;
}

QList<StockPosition> FundPositionOrdering::apply(const QList<StockPosition> &positions)
{
    if (m_sortColumn)
        return sorted(positions);
    if (m_manualOrder && !m_manualOrder->isEmpty())
        return PositionOrdering::applyManualOrder(positions, *m_manualOrder);
    return positions;
}

QList<StockPosition> FundPositionOrdering::sorted(const QList<StockPosition> &positions)
{
    const QString key = *m_sortColumn;
    // Lists share their data until written to, and m_cachedInput holds on to the buffer, so its
    // address cannot be reused for another list and a write elsewhere goes to a new copy. Equal
    // address and size therefore mean equal contents.
    const bool sameList = positions.constData() == m_cachedInput.constData()
        && positions.size() == m_cachedInput.size();
    if (sameList && key == m_cachedKey && m_ascending == m_cachedAscending && !m_cachedOutput.isEmpty())
        return m_cachedOutput;
    QList<StockPosition> copy = positions;
    const bool ascending = m_ascending;
    // Descending order swaps the arguments instead of reversing the result, so positions with
    // equal figures keep their incoming order in both directions.
    std::stable_sort(copy.begin(), copy.end(), [&key, ascending](const StockPosition &a, const StockPosition &b) {
        return ascending ? compare(key, a, b) < 0 : compare(key, b, a) < 0;
    });
    m_cachedKey = key;
    m_cachedAscending = ascending;
    m_cachedInput = positions;
    m_cachedOutput = copy;
    return copy;
}
