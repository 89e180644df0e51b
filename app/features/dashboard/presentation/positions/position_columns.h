#pragma once

#include "domain/entities/stock_position.h"
#include "features/dashboard/presentation/positions/position_cell_content.h"
#include "shared/widgets/table/adaptive_table_column.h"

#include <QList>
#include <QSet>
#include <QString>

// The eleven columns of the positions table and what each of their cells shows.
class PositionColumns
{
public:
    enum Column {
        Action,
        Prediction,
        Code,
        MarketValue,
        TodayProfit,
        CostPrice,
        FloatingProfit,
        Quantity,
        HoldingDays,
        StopLoss,
        Remark,
    };

    // A fund account's day-profit column is yesterday's.
    explicit PositionColumns(bool isFund);

    // Cells made from then on show "••••" for today's profit and the floating profit.
    void setAmountsHidden(bool hidden) { m_amountsHidden = hidden; }
    // Positions that have dividend records carry the dividend marker.
    void setDividendPositionIds(QSet<qint64> ids) { m_dividendPositionIds = std::move(ids); }

    // The cells read this object's settings when the table makes them: keep it as long as the table.
    QList<AdaptiveTableColumn<StockPosition>> columns() const;
    // Empty for a column that does not sort.
    static QString sortKeyOf(int column);

    PositionCellContent content(int column, const StockPosition &position) const;

    // How far the price must rise to get back to the average cost; "-" when in profit or without a price.
    static QString breakEvenRise(const StockPosition &position);
    // "已设止损" with the price and the ratio that are set.
    static QString stopLossToolTip(const StockPosition &position);

private:
    QString header(int column) const;
    // An amount that hiding masks.
    QString amount(double value) const;
    PositionCellContent codeCell(const StockPosition &position) const;
    PositionCellContent nameCell(const StockPosition &position) const;
    PositionCellContent todayProfitCell(const StockPosition &position) const;
    PositionCellContent floatingProfitCell(const StockPosition &position) const;
    static PositionCellContent costCell(const StockPosition &position);
    static PositionCellContent quantityCell(const StockPosition &position);
    static PositionCellContent holdingDaysCell(const StockPosition &position);
    static PositionCellContent stopLossCell(const StockPosition &position);
    static PositionCellContent remarkCell(const StockPosition &position);

    bool m_isFund;
    bool m_amountsHidden = false;
    QSet<qint64> m_dividendPositionIds;
};
