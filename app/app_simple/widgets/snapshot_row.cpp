/*
 * Fills rows and composes their shown text when a row is made or a stock is chosen; writing to the
 * code or name directly leaves that text as it was.
 */
#include "app_simple/widgets/snapshot_row.h"

#include "app_simple/models/stock_search_result.h"

SnapshotRow SnapshotRow::make(const QString &stockCode, const QString &stockName, const QString &quantity,
                              const QString &cost)
{
    SnapshotRow row;
    row.stockCode = stockCode;
    row.stockName = stockName;
    row.displayText = displayTextOf(stockName, stockCode);
    row.quantityText = quantity;
    row.costText = cost;
    return row;
}

QString SnapshotRow::displayTextOf(const QString &stockName, const QString &stockCode)
{
    if (!stockName.isEmpty() && !stockCode.isEmpty())
        return stockName + QStringLiteral(" (") + stockCode + u')';
    return stockName.isEmpty() ? stockCode : stockName;
}

// Quantity, cost and quote price keep their values when the stock changes.
void SnapshotRow::setStock(const StockSearchResult &hit)
{
    stockCode = hit.stockCode;
    stockName = hit.stockName;
    displayText = stockName + QStringLiteral(" (") + stockCode + u')';
}

// Spaces count as nothing typed; the name and the quote price are not looked at.
bool SnapshotRow::isBlank() const
{
    return stockCode.trimmed().isEmpty() && displayText.trimmed().isEmpty() && quantityText.trimmed().isEmpty()
        && costText.trimmed().isEmpty();
}
