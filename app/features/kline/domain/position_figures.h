#pragma once

#include "domain/entities/stock_position.h"
#include "domain/entities/trade_record.h"

#include <QList>
#include <QString>

#include <optional>

// The figures of the chart dialog's position panel and trade list.
class PositionFigures
{
public:
    // One item of the panel: its label small above the value, the unit right after the value.
    struct Item
    {
        QString label;
        std::optional<double> value;
        QString unit;
        int decimals = 2;
        bool signedColour = false;
        bool editsFirstBuy = false;

        bool operator==(const Item &) const = default;
    };

    // Sum of the profit of the sells (type 2).
    static double realizedPL(const QList<TradeRecord> &records);
    // Sum of every fee of every record.
    static double totalFee(const QList<TradeRecord> &records);
    // Days since the first buy (the user's override first, then the position's), else the position's
    // own count, else the days from the earliest to the latest of every trade (0 without trades). None when
    // they come from the trades and `everyTrade` is none (not every trade of the stock is read).
    static std::optional<qint64> holdingDays(const std::optional<QList<TradeRecord>> &everyTrade,
                                             const std::optional<StockPosition> &position,
                                             qint64 firstBuyOverride, qint64 nowMsecs);

    // The two rows of four items; values are none without a position, and the trade figures none while not
    // every trade of the stock is read (`everyTrade` none): a sum of some of them is no figure of the
    // position.
    static QList<Item> panelItems(const std::optional<StockPosition> &position, bool isFund,
                                  const std::optional<QList<TradeRecord>> &everyTrade,
                                  std::optional<qint64> holdingDays);
    // "1234.50元", "300股", "--元".
    static QString valueText(const Item &item);
    // A whole fee as an integer, else three decimals rounded at the fourth ("5", "5.123", "0.100").
    static QString feeText(double fee);
    // Funds are codes ending in ".OF".
    static bool isFund(const QString &stockCode);
};
