/*
 * Reduces a stock's trades and its position to the numbers and texts of a panel. The sums run over
 * the records, the holding days fall back from one source to the next, and `panelItems` gathers
 * the results as optional values for `valueText` to write. A value that is not known stays apart
 * from a zero on this whole path.
 */
#include "features/kline/domain/position_figures.h"

#include "domain/entities/trade_type.h"
#include "features/kline/domain/kline_dates.h"
#include "core/formatting/fixed_decimals.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kDayMsecs = 86400000;

} // namespace

double PositionFigures::realizedPL(const QList<TradeRecord> &records)
{
    double sum = 0;
    for (const TradeRecord &record : records) {
        // A profit stored in a record of another type is left out of the sum.
        if (record.tradeType == TradeType::Sell)
            sum += record.tradeProfit;
    }
    return sum;
}

double PositionFigures::totalFee(const QList<TradeRecord> &records)
{
    double sum = 0;
    for (const TradeRecord &record : records) {
        sum += record.totalFee + record.commission + record.managementFee + record.handlingFee
            + record.clearingFee + record.stampDuty;
    }
    return sum;
}

std::optional<qint64> PositionFigures::holdingDays(const std::optional<QList<TradeRecord>> &everyTrade,
                                                   const std::optional<StockPosition> &position,
                                                   qint64 firstBuyOverride, qint64 nowMsecs)
{
    qint64 firstBuy = 0;
    // A time below 1 counts as not set, for the override as for the position.
    if (firstBuyOverride >= 1)
        firstBuy = firstBuyOverride;
    else if (position && position->firstBuyTime >= 1)
        firstBuy = position->firstBuyTime;
    if (firstBuy >= 1) {
        const qint64 elapsed = nowMsecs - firstBuy;
        // Rounds down on both sides of zero, where plain division would round toward it: a first
        // buy 36 hours ago gives 1, and one that lies 1 ms after `nowMsecs` gives -1.
        return elapsed >= 0 ? elapsed / kDayMsecs : -((-elapsed + kDayMsecs - 1) / kDayMsecs);
    }
    // The position's own count is taken even when it is 0, so the trades are consulted only
    // without a position.
    if (position)
        return position->holdingDays;
    if (!everyTrade)
        return std::nullopt;
    const QList<TradeRecord> &records = *everyTrade;
    if (records.isEmpty())
        return 0;
    // Both iterators are dereferenced below, which needs a non-empty list; hence the return above.
    // A single trade is earliest and latest at once and gives 0 days.
    const auto [earliest, latest] = std::minmax_element(
        records.cbegin(), records.cend(),
        [](const TradeRecord &a, const TradeRecord &b) { return a.tradeDate < b.tradeDate; });
    return KLineDates::parseTradeDate(earliest->tradeDate).daysTo(KLineDates::parseTradeDate(latest->tradeDate));
}

QList<PositionFigures::Item> PositionFigures::panelItems(const std::optional<StockPosition> &position,
                                                         bool isFund,
                                                         const std::optional<QList<TradeRecord>> &everyTrade,
                                                         std::optional<qint64> holdingDays)
{
    // Reads one field of the position through a pointer to member, or gives none without a
    // position, so the items below need no check of their own.
    const auto held = [&position](double StockPosition::*field) -> std::optional<double> {
        if (!position)
            return std::nullopt;
        return (*position).*field;
    };
    const QString yuan = QStringLiteral("元");
    std::optional<double> quantity;
    if (position)
        quantity = double(position->holdQuantity);
    std::optional<double> realized;
    std::optional<double> fees;
    if (everyTrade) {
        realized = realizedPL(*everyTrade);
        fees = totalFee(*everyTrade);
    }
    std::optional<double> days;
    if (holdingDays)
        days = double(*holdingDays);
    // The order here is the order of the panel. The trailing flags are `signedColour` and
    // `editsFirstBuy`; the holding days alone set the second.
    return {
        {QStringLiteral("持有盈亏"), held(&StockPosition::floatingProfitLoss), yuan, 2, true},
        {isFund ? QStringLiteral("昨日盈亏") : QStringLiteral("当日盈亏"),
         held(&StockPosition::todayProfitLoss), yuan, 2, true},
        {QStringLiteral("持有市值"), held(&StockPosition::currentMarketValue), yuan, 2, false},
        {QStringLiteral("实现盈亏"), realized, yuan, 2, true},
        {QStringLiteral("持有股数"), quantity, QStringLiteral("股"), 0, false},
        {QStringLiteral("个股仓位"), held(&StockPosition::positionRatio), QStringLiteral("%"), 2, false},
        {QStringLiteral("持仓天数"), days, QStringLiteral("天"), 0, false, true},
        {QStringLiteral("交易费用"), fees, yuan, 2, false},
    };
}

QString PositionFigures::valueText(const Item &item)
{
    if (!item.value)
        return QStringLiteral("--") + item.unit;
    // Without decimals the value is cut toward zero, not rounded: 300.9 is written as 300.
    if (item.decimals == 0)
        return QString::number(qint64(std::trunc(*item.value))) + item.unit;
    return FixedDecimals::text(*item.value, item.decimals) + item.unit;
}

QString PositionFigures::feeText(double fee)
{
    // Whole numbers below 1e15 convert to qint64 exactly. Negative zero takes this path too and
    // comes out as "0".
    if (std::isfinite(fee) && fee == std::floor(fee) && std::abs(fee) < 1e15)
        return QString::number(qint64(fee));
    // Three decimals rounded at the fourth; a fee that shows as zero is written without a sign.
    return FixedDecimals::text(FixedDecimals::text(fee, 4).chopped(1).toDouble(), 3);
}

bool PositionFigures::isFund(const QString &stockCode)
{
    return stockCode.endsWith(QLatin1String(".OF"));
}
