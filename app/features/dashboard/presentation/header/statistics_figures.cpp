#include "features/dashboard/presentation/header/statistics_figures.h"

#include "core/formatting/fixed_decimals.h"
#include "domain/entities/account_type.h"

#include <cmath>

namespace {

QString figureMoney(double value)
{
    return FixedDecimals::text(value, 3);
}

QString percent(double value)
{
    return FixedDecimals::text(value, 2) + QLatin1Char('%');
}

// A margin account's own rate counts borrowed money out: the day's profit over what the net asset
// was before it. The server's rate stands when that base is not positive.
double todayRateOf(const AccountStatistics &s, qint64 accountType)
{
    if (!AccountType::isMarginCapable(accountType) || s.netAsset == 0)
        return s.todayIncreaseRate;
    const double base = s.netAsset - s.todayProfitLoss;
    return base > 0 ? s.todayProfitLoss / base * 100 : s.todayIncreaseRate;
}

// The total return as the header shows it ("+0.00%" for -0.004): the drawdown's words and colour go
// by the same rounded value, so that no loss is told beside a return of zero.
double shownTotalReturn(double totalReturnRate)
{
    return FixedDecimals::shown(totalReturnRate, 2);
}

double yesterdayReturnOf(const AccountStatistics &s)
{
    const double base = s.totalAsset - s.todayProfitLoss;
    return base > 0 ? s.todayProfitLoss / base * 100 : 0;
}

} // namespace

StatisticsFigures StatisticsFigures::fromStatistics(const AccountStatistics &s, qint64 accountType)
{
    StatisticsFigures f;
    f.todayRateValue = todayRateOf(s, accountType);
    f.yesterdayReturn = yesterdayReturnOf(s);
    f.todayProfit = figureMoney(s.todayProfitLoss);
    f.todayRate = percent(f.todayRateValue);
    f.totalProfit = figureMoney(s.totalProfitLoss);
    f.holdingProfit = figureMoney(s.holdingProfitLoss);
    f.netAsset = figureMoney(s.netAsset);
    f.positionRatio = percent(s.positionRatio);
    f.totalAsset = figureMoney(s.totalAsset);
    f.totalMarketValue = figureMoney(s.totalMarketValue);
    f.cashBalance = figureMoney(s.cashBalance);
    f.tradeFees = figureMoney(s.totalTradeFee);
    f.netValue = FixedDecimals::text(s.netValue, 4);
    f.totalDebt = figureMoney(s.marginAmount);
    f.marginFee = figureMoney(s.marginFee);
    f.availableCash = s.cashBalance;
    f.totalDebtAmount = s.marginAmount;
    f.drawdownRate = s.drawdownRate;
    f.totalReturnRate = s.totalProfitRate;
    f.isNewHigh = s.isNewHigh;
    return f;
}

QString StatisticsFigures::signedRate(double rate)
{
    const double shown = FixedDecimals::shown(rate, 2);
    return (shown >= 0 ? QStringLiteral("+") : QString()) + percent(shown);
}

QString StatisticsFigures::drawdownText() const
{
    if (isNewHigh)
        return QStringLiteral("账户今日上涨") + percent(todayRateValue);
    if (shownTotalReturn(totalReturnRate) >= 0) {
        // The fall from the high, led by "-" only when there is one to show.
        const double fall = std::abs(FixedDecimals::shown(drawdownRate, 2));
        return (fall > 0 ? QStringLiteral("-") : QString()) + percent(fall);
    }
    return QStringLiteral("账户总亏损") + percent(std::abs(shownTotalReturn(totalReturnRate)));
}

StatisticsFigures::Tone StatisticsFigures::drawdownTone() const
{
    if (isNewHigh)
        return Tone::Gain;
    return shownTotalReturn(totalReturnRate) < 0 ? Tone::Loss : Tone::Neutral;
}

QString StatisticsFigures::yesterdayReturnText() const
{
    return todayProfit.isEmpty() ? QStringLiteral("--") : signedRate(yesterdayReturn);
}

QString StatisticsFigures::totalReturnText() const
{
    return totalProfit.isEmpty() ? QStringLiteral("--") : signedRate(totalReturnRate);
}
