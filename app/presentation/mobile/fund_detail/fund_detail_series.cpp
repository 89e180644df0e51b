/*
 * Turns the JSON rows of a fund and its trades into the texts, series and percentages the detail
 * page shows. Rows are read through intOf and doubleOf; toNav filters and sorts the NAV rows, and
 * the methods taking a NAV list rely on that order, with last() as the newest day and neighbours
 * as consecutive points. perfSeries supplies the dates that bsIndexes maps trades onto, and
 * profitSeries the points that profitWindow cuts. All methods are static and keep no state; the
 * current time is passed in.
 */
#include "presentation/mobile/fund_detail/fund_detail_series.h"

#include "core/utils/day_key.h"
#include "core/utils/money_units.h"
#include "domain/entities/trade_type.h"
#include "presentation/mobile/fund_detail/poly_painter.h"
#include "core/formatting/fixed_decimals.h"
#include "core/formatting/tolerant_values.h"


#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kDayMsecs = 86400000;

} // namespace

QString FundDetailSeries::dayText(qint64 ymd)
{
    return TolerantValues::formatDayKey(ymd);
}

QString FundDetailSeries::shortDayText(qint64 ymd)
{
    // "2024-03-15" becomes "03-15"; a day text of five characters or fewer becomes empty.
    return dayText(ymd).mid(5);
}

QString FundDetailSeries::percentText(double value)
{
    // The sign is chosen before rounding, so 0.001 still gets its plus. A minus comes with the
    // number's own text, and 0 has no sign.
    return (value > 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(value, 2) + QLatin1Char('%');
}

qint64 FundDetailSeries::intOf(const QJsonObject &row, const char *key)
{
    // A missing key arrives at TolerantValues as an invalid variant, so the fallback is decided
    // there.
    return TolerantValues::toInt(row.value(QLatin1String(key)).toVariant());
}

double FundDetailSeries::doubleOf(const QJsonObject &row, const char *key)
{
    return TolerantValues::toDouble(row.value(QLatin1String(key)).toVariant());
}

QList<FundNavPoint> FundDetailSeries::toNav(const QList<QJsonObject> &rows)
{
    QList<FundNavPoint> points;
    for (const QJsonObject &row : rows) {
        const FundNavPoint point{intOf(row, "tradeDate"), doubleOf(row, "close")};
        // Dropping NAVs of 0 or less here keeps unusable divisors out of the later percentage
        // changes.
        if (point.day > 0 && point.unitNav > 0)
            points.append(point);
    }
    // A stable sort leaves two rows of the same day in the order they came.
    std::stable_sort(points.begin(), points.end(),
                     [](const FundNavPoint &left, const FundNavPoint &right) { return left.day < right.day; });
    return points;
}

FundPerfWindow FundDetailSeries::perfSeries(const QList<FundNavPoint> &nav, int days)
{
    FundPerfWindow window;
    if (nav.isEmpty())
        return window;
    // The cut-off is a calendar day and is itself included: with a last day of 20240315 and 7
    // days, points from 20240308 on are kept, however few NAV days that is.
    const qint64 cutOff = DayKey::of(DayKey::toDate(nav.last().day).addDays(-days));
    for (const FundNavPoint &point : nav) {
        if (point.day < cutOff)
            continue;
        window.dates.append(point.day);
        window.navs.append(point.unitNav);
    }
    return window;
}

FundTradeMarks FundDetailSeries::bsIndexes(const QList<qint64> &dates, const QList<QJsonObject> &trades)
{
    FundTradeMarks marks;
    if (dates.isEmpty() || trades.isEmpty())
        return marks;
    // A date listed twice keeps its last index, since insert replaces the earlier value. Trades on
    // a day absent from the window get no mark.
    QMap<qint64, int> indexOf;
    for (int i = 0; i < dates.size(); ++i)
        indexOf.insert(dates.at(i), i);
    for (const QJsonObject &trade : trades) {
        const auto found = indexOf.constFind(intOf(trade, "tradeDate"));
        if (found == indexOf.cend())
            continue;
        switch (intOf(trade, "tradeType")) {
        case TradeType::Buy:
        case TradeType::DividendReinvestment:
            marks.buys.append(*found);
            break;
        case TradeType::Sell:
            marks.sells.append(*found);
            break;
        case TradeType::CashDividend:
            marks.dividends.append(*found);
            break;
        default:
            break;
        }
    }
    return marks;
}

QMap<qint64, QStringList> FundDetailSeries::tradeDetailByDate(const QList<QJsonObject> &trades)
{
    QMap<qint64, QStringList> details;
    for (const QJsonObject &trade : trades) {
        const qint64 day = intOf(trade, "tradeDate");
        // Trades without a usable day are left out, as they have no point to hang a tooltip on.
        if (day >= 1)
            details[day].append(tradeLine(trade));
    }
    return details;
}

QString FundDetailSeries::tradeLine(const QJsonObject &trade)
{
    // navPrice is used as it stands while the quantity is scaled down: 1500000 on the wire is 1500
    // shares.
    const double nav = doubleOf(trade, "navPrice");
    const QString shares = FixedDecimals::text(MoneyUnits::toUnits(doubleOf(trade, "tradeQuantity")), 2);
    switch (intOf(trade, "tradeType")) {
    case TradeType::Buy:
        return QStringLiteral("申购 %1 ×%2份").arg(FixedDecimals::text(nav, 4), shares);
    case TradeType::Sell:
        return QStringLiteral("赎回 %1 ×%2份").arg(FixedDecimals::text(nav, 4), shares);
    case TradeType::CashDividend:
        return QStringLiteral("现金分红 ×%1元")
            .arg(FixedDecimals::text(MoneyUnits::toUnits(doubleOf(trade, "tradeAmount")), 2));
    case TradeType::DividendReinvestment:
        return QStringLiteral("红利再投 ×%1份").arg(shares);
    default:
        // Other trade types still get a line here, although bsIndexes draws no mark for them.
        return QStringLiteral("交易 ×%1份").arg(shares);
    }
}

std::optional<double> FundDetailSeries::dailyChgAt(const QList<FundNavPoint> &nav, qint64 day)
{
    // Starting at 1 means the first point, which has nothing before it, yields no change.
    for (qsizetype i = 1; i < nav.size(); ++i) {
        if (nav.at(i).day != day)
            continue;
        if (nav.at(i - 1).unitNav > 0)
            return (nav.at(i).unitNav / nav.at(i - 1).unitNav - 1) * 100;
        return std::nullopt;
    }
    return std::nullopt;
}

bool FundDetailSeries::isImported(const QJsonObject &trade)
{
    return trade.value(QLatin1String("tradeRemark")).toString().startsWith(QStringLiteral("[导入]"));
}

QList<FundProfitPoint> FundDetailSeries::profitSeries(const QList<FundNavPoint> &nav,
                                                     const QList<QJsonObject> &trades)
{
    if (nav.size() < 2)
        return {};
    // The net share change of each day; several trades on one day add up, and the map keeps the
    // days in ascending order for the walk below.
    QMap<qint64, double> changeByDay;
    for (const QJsonObject &trade : trades) {
        if (isImported(trade))
            continue;
        const qint64 day = intOf(trade, "tradeDate");
        const double shares = MoneyUnits::toUnits(doubleOf(trade, "tradeQuantity"));
        // The negated test also rejects NaN, which a plain "<= 0" would let through.
        if (day < 1 || !(shares > 0))
            continue;
        const qint64 type = intOf(trade, "tradeType");
        // Cash dividends and other types leave the share count alone, so they neither enter the
        // map nor start the series.
        if (type == TradeType::Buy || type == TradeType::DividendReinvestment)
            changeByDay[day] += shares;
        else if (type == TradeType::Sell)
            changeByDay[day] -= shares;
    }
    if (changeByDay.isEmpty())
        return {};
    const qint64 firstTradeDay = changeByDay.firstKey();
    QList<FundProfitPoint> points;
    double held = 0;
    double sum = 0;
    auto pending = changeByDay.cbegin();
    // With 1000 shares held throughout and NAVs of 1.00, 1.02 and 1.01, the daily profits are 0,
    // 20 and -10 and the sums 0, 20 and 10.
    for (qsizetype j = 0; j < nav.size(); ++j) {
        const qint64 day = nav.at(j).day;
        // A trade dated on a day without a NAV is taken in at the next NAV day.
        for (; pending != changeByDay.cend() && pending.key() <= day; ++pending)
            held += pending.value();
        if (day < firstTradeDay)
            continue;
        const double profit = j >= 1 ? (nav.at(j).unitNav - nav.at(j - 1).unitNav) * held : 0;
        sum += profit;
        points.append({day, profit, sum});
    }
    return points;
}

QList<FundProfitPoint> FundDetailSeries::profitWindow(const QList<FundProfitPoint> &series,
                                                     const QList<FundNavPoint> &nav, int days)
{
    const qint64 lastDay = nav.isEmpty() ? 0 : nav.last().day;
    const qint64 cutOff = days != 0 ? DayKey::of(DayKey::toDate(lastDay).addDays(-days)) : 0;
    QList<FundProfitPoint> window;
    // The points are copied unchanged, so cumProfit still counts from the first counted trade and
    // not from the start of the window.
    for (const FundProfitPoint &point : series) {
        if (point.day >= cutOff)
            window.append(point);
    }
    return window;
}

std::optional<double> FundDetailSeries::changeOver(const QList<FundNavPoint> &nav, int spanDays)
{
    if (nav.isEmpty())
        return std::nullopt;
    const qint64 target = DayKey::of(DayKey::toDate(nav.last().day).addDays(-spanDays));
    // Starting from the first point lets a fund younger than the span be measured from its oldest
    // NAV. Later matches overwrite earlier ones, which is why the order matters.
    FundNavPoint base = nav.first();
    for (const FundNavPoint &point : nav) {
        if (point.day <= target)
            base = point;
    }
    if (!(base.unitNav > 0))
        return std::nullopt;
    return (nav.last().unitNav / base.unitNav - 1) * 100;
}

std::optional<double> FundDetailSeries::dailyChgPct(const QList<FundNavPoint> &nav)
{
    if (nav.size() < 2 || !(nav.at(nav.size() - 2).unitNav > 0))
        return std::nullopt;
    return (nav.last().unitNav / nav.at(nav.size() - 2).unitNav - 1) * 100;
}

qint64 FundDetailSeries::holdDays(qint64 firstBuyTime, const QList<QJsonObject> &trades,
                                  const QList<FundNavPoint> &nav, qint64 nowMsecs, const QDate &today)
{
    if (firstBuyTime > 0) {
        // Only full days count: 36 hours give 1, while 12 hours or a time in the future fall
        // through to the trade dates.
        const qint64 days = qint64(std::floor(double(nowMsecs - firstBuyTime) / kDayMsecs));
        if (days > 0)
            return days;
    }
    qint64 start = 0;
    for (const QJsonObject &trade : trades) {
        const qint64 day = intOf(trade, "tradeDate");
        if (day > 0 && (start == 0 || day < start))
            start = day;
    }
    if (start == 0)
        return 0;
    const QDate end = nav.isEmpty() ? today : DayKey::toDate(nav.last().day);
    const qint64 days = DayKey::toDate(start).daysTo(end);
    // A first trade later than the last NAV day would count negative, so it gives 0.
    return days > 0 ? days : 0;
}

std::optional<int> FundDetailSeries::crossIndex(double x, double width, int count)
{
    if (count <= 0)
        return std::nullopt;
    const double plotWidth = width - PolyPainter::perfLeft - PolyPainter::perfRight;
    if (!(plotWidth > 0))
        return std::nullopt;
    if (count == 1)
        return 0;
    // The points divide the plot into count - 1 equal steps: 140 px into a 300 px plot of 4 points
    // is 1.4, so index 1. The clamp gives positions over the margins the first or last point.
    const double index = std::round((x - PolyPainter::perfLeft) / plotWidth * (count - 1));
    return int(std::clamp(index, 0.0, double(count - 1)));
}
