#pragma once

#include "domain/entities/stock_position.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The display order of the fund positions tab: the column sort when one is chosen, else the user's
// saved order, else the server's.
//
// The last column sort is kept with the list it was made from: every hover redraws the tab, and the
// same list under the same sort is not sorted again.
class FundPositionOrdering
{
public:
    // The sort key of each column, empty for "操作".
    static QString sortKeyOf(int column);

    void setSort(const QString &sortKey, bool ascending);
    void clearSort() { m_sortColumn.reset(); }
    const std::optional<QString> &sortColumn() const { return m_sortColumn; }
    bool ascending() const { return m_ascending; }

    void setManualOrder(std::optional<QStringList> codes) { m_manualOrder = std::move(codes); }
    const std::optional<QStringList> &manualOrder() const { return m_manualOrder; }

    QList<StockPosition> apply(const QList<StockPosition> &positions);

    // Below zero when `left` comes first by the key; 0 for any key that is not a column's.
    static int compare(const QString &sortKey, const StockPosition &left, const StockPosition &right);

private:
    QList<StockPosition> sorted(const QList<StockPosition> &positions);

    std::optional<QString> m_sortColumn;
    bool m_ascending = true;
    std::optional<QStringList> m_manualOrder;

    QString m_cachedKey;
    bool m_cachedAscending = true;
    QList<StockPosition> m_cachedInput;
    QList<StockPosition> m_cachedOutput;
};
