#pragma once

#include "domain/entities/stock_position.h"
#include "features/dashboard/presentation/fund_positions/fund_position_cell.h"

#include <QString>

// The fourteen columns of the fund positions table (1505 px together) and what their cells show.
class FundPositionColumns
{
public:
    enum Column {
        Action,
        Name,
        MarketValue,
        YesterdayProfit,
        HoldingProfit,
        Nav,
        Scale,
        Week,
        Month,
        ThreeMonths,
        SixMonths,
        Year,
        ThreeYears,
        Inception,
    };
    static constexpr int count = 14;
    static constexpr int tableWidth = 1505;

    static QString header(int column);
    static int width(int column);
    // The cells of the data columns; the hold-days text is the tab's ("已持12天").
    static FundPositionCell::Content content(int column, const StockPosition &position,
                                             const QString &holdDaysText);
};
