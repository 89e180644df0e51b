/*
 * Puts the positions in display order, by a column or by a saved list of codes, and returns a new
 * list without changing the given one. setSort() accepts only keys found in the table of
 * comparisons, and sorted() relies on that when it looks the function up again. The last sorted
 * result is kept and handed out while key, direction and input stay the same.
 */
#include "features/dashboard/presentation/positions/position_ordering.h"

#include <QHash>

#include <algorithm>

namespace {

struct SortKey
{
    const char *name;
    PositionOrdering::LessThan lessThan;
};

// One function is generated for each member, so that plain function pointers can fill the table.
// The strict `<` makes equal values compare false both ways, as std::stable_sort requires.
template <auto member>
bool byMember(const StockPosition &a, const StockPosition &b)
{
    return a.*member < b.*member;
}

const SortKey sortKeys[] = {
    {"code", byMember<&StockPosition::stockCode>},
    {"marketValue", byMember<&StockPosition::currentMarketValue>},
    {"todayPl", byMember<&StockPosition::todayProfitLoss>},
    {"cost", byMember<&StockPosition::averageCost>},
    {"refPl", byMember<&StockPosition::floatingProfitLoss>},
    {"quantity", byMember<&StockPosition::holdQuantity>},
    {"holdingDays", byMember<&StockPosition::holdingDays>},
};

} // namespace

PositionOrdering::LessThan PositionOrdering::lessThan(const QString &sortKey)
{
    for (const SortKey &key : sortKeys) {
        if (sortKey == QLatin1String(key.name))
            return key.lessThan;
    }
    return nullptr;
}

void PositionOrdering::setSort(std::optional<QString> sortKey, bool ascending)
{
    // An unknown key clears the sort instead of being stored, so a set m_sortColumn has a
    // comparison that is not null.
    m_sortColumn = lessThan(sortKey.value_or(QString())) ? std::move(sortKey) : std::nullopt;
    m_sortAscending = ascending;
}

QList<StockPosition> PositionOrdering::apply(const QList<StockPosition> &rows)
{
    if (m_sortColumn)
        return sorted(rows);
    if (m_manualOrder && !m_manualOrder->isEmpty())
        return applyManualOrder(rows, *m_manualOrder);
    return rows;
}

// Equal values keep the order they came in.
QList<StockPosition> PositionOrdering::sorted(const QList<StockPosition> &rows)
{
    if (rows.size() < 2)
        return rows;
    const QString key = *m_sortColumn + QStringLiteral("::")
        + (m_sortAscending ? QStringLiteral("true") : QStringLiteral("false"));
    // The same list: the kept copy shares its data, so that no other list can have the same address.
    const bool sameInput
        = rows.constData() == m_sortedInput.constData() && rows.size() == m_sortedInput.size();
    // Before the first sort m_sortedKey is empty and cannot match, since a built key contains at
    // least "::".
    if (key == m_sortedKey && sameInput)
        return m_sortedOutput;
    const LessThan less = lessThan(*m_sortColumn);
    QList<StockPosition> result = rows;
    if (m_sortAscending)
        std::stable_sort(result.begin(), result.end(), less);
    else
        std::stable_sort(result.begin(), result.end(), [less](const auto &a, const auto &b) {
            // Swaps the arguments instead of reversing an ascending result, which would also turn
            // round rows of equal value.
            return less(b, a);
        });
    m_sortedKey = key;
    m_sortedInput = rows;
    m_sortedOutput = result;
    return result;
}

// Rows A1, B, A2, C with the codes C, A give C, A1, B, A2: one row for each code, then the rest as
// they came.
QList<StockPosition> PositionOrdering::applyManualOrder(const QList<StockPosition> &rows,
                                                        const QStringList &codes)
{
    // Each code's rows, first row first, so that every saved code takes the earliest row not taken yet.
    QHash<QString, QList<qsizetype>> rowsOfCode;
    // Runs backwards so that each list ends with the code's earliest row, which takeLast() then
    // removes without shifting the others.
    for (qsizetype index = rows.size() - 1; index >= 0; --index)
        rowsOfCode[rows.at(index).stockCode].append(index);
    QList<bool> taken(rows.size(), false);
    QList<StockPosition> result;
    result.reserve(rows.size());
    for (const QString &code : codes) {
        auto found = rowsOfCode.find(code);
        if (found == rowsOfCode.end() || found->isEmpty())
            continue;
        const qsizetype index = found->takeLast();
        taken[index] = true;
        result.append(rows.at(index));
    }
    for (qsizetype index = 0; index < rows.size(); ++index) {
        if (!taken.at(index))
            result.append(rows.at(index));
    }
    return result;
}
