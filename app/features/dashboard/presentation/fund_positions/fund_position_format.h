#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct TradeRecord;

// The texts and colours of the fund positions tab. Amounts are shown in full: the tab ignores the
// application's amount hiding.
class FundPositionFormat
{
public:
    // "¥1,234,567.89"; a negative value is led by "-" before the symbol ("-¥5.00"). Written by hand:
    // QLocale::toCurrencyString puts negative amounts in parentheses on Qt 6.4.
    static QString money(double value);
    // A profit: "+¥12.30" from zero up; a loss has no sign ("¥12.30"), its colour marks it.
    static QString signedMoney(double value);
    // Thousandths of a share as "12.35份"; "--" for nothing held.
    static QString shares(qint64 holdQuantity);
    // "+1.23%" from zero up, "-0.50%" below; "--" when missing.
    static QString percent(std::optional<double> value);
    // Four decimals; "--" when not above 0.
    static QString nav(double value);
    // "25.00亿", "3.50万", "9000"; "--" when missing or not above 0.
    static QString scale(std::optional<double> value);
    // Red above 0, green below, grey at 0 or when missing.
    static QColor valueColour(std::optional<double> value);

    // The days a fund has been held: from the first buy time (the override first) when it lies a day
    // or more back; else from the earliest trade day of its rows when that gives more than 0; else, for
    // a first buy less than a day old, the position's own figure, and without one 0 when the rows begin
    // today. None while the rows are not read, and where they cannot tell (none, or a page that came back
    // full and may miss the first trade): a figure the tab does not know is never shown as one.
    struct HoldDaysInput
    {
        qint64 firstBuyTime = 0;
        // None until the fund's trades were read.
        const QList<TradeRecord> *trades = nullptr;
        bool tradesMayMissFirst = false;
        qint64 holdingDays = 0;
    };
    static std::optional<qint64> holdDays(const HoldDaysInput &input, const QDateTime &now);
    // "已持12天"; "已持--天" when the days are not known.
    static QString holdDaysText(std::optional<qint64> days);
    // True when only the trade rows can give the hold days: no first buy time, or one less than a day
    // old.
    static bool needsTradeRows(qint64 firstBuyTime, const QDateTime &now);
    // "2024-01-15" from 20240115.
    static QString tradeDay(qint64 yyyymmdd);
};
