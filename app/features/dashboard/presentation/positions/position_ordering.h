#pragma once

#include "domain/entities/stock_position.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The display order of the positions tab: the column sort when one is chosen, else the user's saved
// order, else the server's. A column sort therefore hides the saved order until it is cleared.
//
// The last column sort is kept with its key and the list it was made from, so that redrawing the same
// list under the same sort (amounts hidden, markers loaded) does not sort again.
class PositionOrdering
{
public:
    using LessThan = bool (*)(const StockPosition &left, const StockPosition &right);

    // The sort keys: "code", "marketValue", "todayPl", "cost", "refPl", "quantity" and "holdingDays".
    // Null for any other key.
    static LessThan lessThan(const QString &sortKey);

    // No key: no column sort.
    void setSort(std::optional<QString> sortKey, bool ascending);
    const std::optional<QString> &sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    // The saved stock codes; none until they were read.
    void setManualOrder(std::optional<QStringList> codes) { m_manualOrder = std::move(codes); }
    const std::optional<QStringList> &manualOrder() const { return m_manualOrder; }

    QList<StockPosition> apply(const QList<StockPosition> &rows);

    // For each saved code the first row of that code, then the rows no code named, in their own order.
    static QList<StockPosition> applyManualOrder(const QList<StockPosition> &rows, const QStringList &codes);

private:
    QList<StockPosition> sorted(const QList<StockPosition> &rows);

    std::optional<QString> m_sortColumn;
    bool m_sortAscending = true;
    std::optional<QStringList> m_manualOrder;

    QString m_sortedKey;
    QList<StockPosition> m_sortedInput;
    QList<StockPosition> m_sortedOutput;
};
