/*
 * Works out the texts and tones of the header cells from one load, without touching widgets.
 * Holdings figures come from the position, changes from the NAV list, and the hold days from the
 * first buy time, trades, NAV days and clock. The order of the returned list is the layout,
 * because the card places cells by index.
 */
#include "presentation/mobile/fund_detail/fund_header_figures.h"

#include "core/utils/money_units.h"
#include "presentation/mobile/fund_detail/fund_detail_data.h"
#include "shared/compact/md.h"
#include "core/formatting/fixed_decimals.h"

namespace {

using Cell = FundHeaderFigures::Cell;
using Tone = FundHeaderFigures::Tone;

Tone signTone(double value)
{
    if (value > 0)
        return Tone::Rise;
    return value < 0 ? Tone::Fall : Tone::Flat;
}

// A NAV change: its percent text coloured by its sign, or a plain "--".
Cell change(const QString &label, std::optional<double> value)
{
    // The remaining fields keep their defaults, so a missing change is plain and not clickable.
    if (!value)
        return {label, QStringLiteral("--")};
    return {label, FundDetailSeries::percentText(*value), signTone(*value)};
}

// A profit figure: a plain "--" at exactly 0, else signed, red or green.
Cell signedFigure(const QString &label, double value, QString (*format)(double))
{
    // FundDetailData gives 0 when there is no position, so a fund that is not held shows dashes
    // here.
    if (value == 0)
        return {label, QStringLiteral("--")};
    return {label, format(value), value > 0 ? Tone::Rise : Tone::Fall};
}

} // namespace

QList<FundHeaderFigures::Cell> FundHeaderFigures::cells(const FundDetailData &data, qint64 nowMsecs,
                                                        const QDate &today)
{
    // The last NAV day is appended to both labels that name a day; without NAV days they end in
    // "--".
    const QString day = data.nav.isEmpty() ? QStringLiteral("--") : FundDetailSeries::shortDayText(data.nav.last().day);
    const double marketValue = data.positionMoney("currentMarketValue");
    // The quantity is in thousandths: 1234500 stands for 1234.5 shares.
    const double shares
        = MoneyUnits::toUnits(data.position ? FundDetailSeries::intOf(*data.position, "holdQuantity") : 0);
    const double ratio = data.positionRate("positionRatio");
    const double cost = data.positionMoney("averageCost");
    // Without a position this is 0, which sends holdDays to the trade dates.
    const qint64 firstBuy = data.position ? FundDetailSeries::intOf(*data.position, "firstBuyTime") : 0;
    const qint64 holdDays = FundDetailSeries::holdDays(firstBuy, data.trades, data.nav, nowMsecs, today);
    // Three entries make a row. Amount and shares fall back to a zero text, the ratio and cost to
    // dashes. The last cell is editable even when it shows "--", so a first buy time can be picked
    // when none is known.
    return {
        change(QStringLiteral("近一周涨幅"), FundDetailSeries::changeOver(data.nav, 7)),
        change(QStringLiteral("近1年"), FundDetailSeries::changeOver(data.nav, 365)),
        {QStringLiteral("持有天数排名"), QStringLiteral("--")},
        {QStringLiteral("持有金额"), marketValue > 0 ? FixedDecimals::text(marketValue, 2) : QStringLiteral("0.00")},
        {QStringLiteral("持有份额"), shares > 0 ? FixedDecimals::text(shares, 2) : QStringLiteral("0.0")},
        {QStringLiteral("持仓占比"), ratio > 0 ? FixedDecimals::text(ratio, 2) + QLatin1Char('%') : QStringLiteral("--")},
        signedFigure(QStringLiteral("持有收益"), data.positionMoney("floatingProfitLoss"), &MD::signedMoney),
        signedFigure(QStringLiteral("持有收益率"), data.positionRate("floatingProfitLossRate"), &MD::signedPct),
        {QStringLiteral("持仓成本"), cost > 0 ? FixedDecimals::text(cost, 4) : QStringLiteral("--")},
        signedFigure(QStringLiteral("昨日收益 ") + day, data.positionMoney("todayProfitLoss"), &MD::signedMoney),
        change(QStringLiteral("昨日涨幅 ") + day, FundDetailSeries::dailyChgPct(data.nav)),
        {QStringLiteral("持有天数"), holdDays >= 1 ? QString::number(holdDays) : QStringLiteral("--"), Tone::Plain, true},
    };
}
