#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One day of a fund's unit net value; `day` is yyyymmdd.
struct FundNavPoint
{
    qint64 day = 0;
    double unitNav = 0;
    bool operator==(const FundNavPoint &) const = default;
};

// The user's profit of one day and the running sum since his first counted trade, in yuan.
struct FundProfitPoint
{
    qint64 day = 0;
    double dailyProfit = 0;
    double cumProfit = 0;
    bool operator==(const FundProfitPoint &) const = default;
};

// The NAV days of a range, oldest first, as two parallel lists.
struct FundPerfWindow
{
    QList<qint64> dates;
    QList<double> navs;
};

// Indexes into a performance window of the days with subscriptions (and reinvested dividends),
// redemptions and cash dividends; a day with two trades is listed twice.
struct FundTradeMarks
{
    QList<int> buys;
    QList<int> sells;
    QList<int> dividends;
};

// The figures of the fund detail page worked out from its rows, without widgets. Trade rows are the
// trade list's maps (tradeType 1 subscription, 2 redemption, 5 cash dividend, 6 reinvested dividend;
// tradeDate yyyymmdd; tradeQuantity and tradeAmount in thousandths; navPrice plain).
class FundDetailSeries
{
public:
    // "yyyy-MM-dd" for eight digits, else the plain digits.
    static QString dayText(qint64 ymd);
    // The day text from its sixth character on ("MM-dd").
    static QString shortDayText(qint64 ymd);
    // "+" above 0, two decimals, "%".
    static QString percentText(double value);

    static qint64 intOf(const QJsonObject &row, const char *key);
    static double doubleOf(const QJsonObject &row, const char *key);

    // NAV rows of the k-line reply ({tradeDate, close}) with a positive day and NAV, by day.
    static QList<FundNavPoint> toNav(const QList<QJsonObject> &rows);
    // The NAV points of the last `days` days before the last NAV day.
    static FundPerfWindow perfSeries(const QList<FundNavPoint> &nav, int days);
    static FundTradeMarks bsIndexes(const QList<qint64> &dates, const QList<QJsonObject> &trades);
    // The tooltip lines of each trade day, in the order of the trades.
    static QMap<qint64, QStringList> tradeDetailByDate(const QList<QJsonObject> &trades);
    static QString tradeLine(const QJsonObject &trade);
    // The change of a day's NAV against the point before it, in percent.
    static std::optional<double> dailyChgAt(const QList<FundNavPoint> &nav, qint64 day);
    // A trade brought in by an import: its remark begins "[导入]".
    static bool isImported(const QJsonObject &trade);
    // NAV change times the shares held, day by day from the first counted trade on.
    static QList<FundProfitPoint> profitSeries(const QList<FundNavPoint> &nav, const QList<QJsonObject> &trades);
    // The points of the last `days` days before the last NAV day; 0 keeps them all.
    static QList<FundProfitPoint> profitWindow(const QList<FundProfitPoint> &series,
                                               const QList<FundNavPoint> &nav, int days);

    // The change of the last NAV against the last NAV on or before `spanDays` earlier.
    static std::optional<double> changeOver(const QList<FundNavPoint> &nav, int spanDays);
    static std::optional<double> dailyChgPct(const QList<FundNavPoint> &nav);
    // Whole days since the first buy time, else from the earliest trade day to the last NAV day (or today).
    static qint64 holdDays(qint64 firstBuyTime, const QList<QJsonObject> &trades,
                           const QList<FundNavPoint> &nav, qint64 nowMsecs, const QDate &today);

    // The performance chart's point nearest to `x` on a chart `width` wide holding `count` points; none
    // when there is nothing to point at.
    static std::optional<int> crossIndex(double x, double width, int count);
};
