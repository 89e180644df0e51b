/*
 * Builds the label and value texts for one candle of the display series, together with a row for
 * each trade marker standing on it. Figures that compare with the candle before travel as
 * optionals, so a missing or zero previous close reaches percent as no value and is written as a
 * dash. The text helpers pick the unit from the size of the number.
 */
#include "features/kline/domain/kline_info_box.h"

#include "core/utils/date_utils.h"
#include "core/formatting/chinese_units.h"
#include "core/formatting/fixed_decimals.h"

#include <cmath>

namespace {

const QString kNone = QStringLiteral("—");

QString price(double value)
{
    return FixedDecimals::text(value, 2);
}

// The change in percent, 5 for 10 to 10.5. A previous value of 0 gives none, as it cannot be
// divided by.
std::optional<double> changeFrom(std::optional<double> previous, double value)
{
    if (!previous || *previous == 0)
        return std::nullopt;
    return (value - *previous) / *previous * 100;
}

QString markerLabel(const QString &letter)
{
    if (letter == QLatin1String("B"))
        return QStringLiteral("买入价:");
    if (letter == QLatin1String("X"))
        return QStringLiteral("分红:");
    // Any letter other than B and X counts as a sale, matching KLineMarkers::letterOf, which gives
    // S for the remaining trade types.
    return QStringLiteral("卖出价:");
}

} // namespace

std::optional<KLineInfoBox> KLineInfoBox::of(const KLineSeries &display, KLinePeriod period, int index,
                                             const QList<TradeMarker> &markers, const QString &stockName)
{
    if (index < 0 || index >= display.size())
        return std::nullopt;
    const KLineCandle &candle = display.candles.at(index);
    std::optional<double> previousClose;
    if (index > 0)
        previousClose = display.candles.at(index - 1).close;
    // The amplitude is measured against the previous close, or the candle's own open when there is
    // none or it is 0. A high of 11 and a low of 10.4 after a close of 10 give 6 %. The two change
    // rows use previousClose itself, so the first candle shows a dash there but still has an
    // amplitude.
    const double base = previousClose && *previousClose != 0 ? *previousClose : candle.open;
    const std::optional<double> amplitude
        = base == 0 ? std::nullopt : std::optional<double>((candle.high - candle.low) / base * 100);
    // The volumes may be shorter than the candles, and a missing one counts as 0. The dates are
    // read below without such a check, so they must reach the index.
    const qint64 volume = index < display.volumes.size() ? display.volumes.at(index) : 0;

    KLineInfoBox box;
    box.title = titleOf(display.dates.at(index), period);
    box.stockName = stockName;
    box.rows = {{QStringLiteral("开盘:"), price(candle.open)},
                {QStringLiteral("最高:"), price(candle.high)},
                {QStringLiteral("最低:"), price(candle.low)},
                {QStringLiteral("收盘:"), price(candle.close), true},
                {QStringLiteral("涨幅:"), percent(changeFrom(previousClose, candle.close))},
                {QStringLiteral("振幅:"), percent(amplitude)},
                {QStringLiteral("成交量:"), volumeText(volume)},
                {QStringLiteral("成交额:"), turnoverText(double(volume) * candle.close)},
                {QStringLiteral("换手:"), kNone},
                {QStringLiteral("开盘涨幅:"), percent(changeFrom(previousClose, candle.open))}};
    for (const TradeMarker &marker : markers) {
        // x holds the candle index as a double and is rounded back for the comparison; several
        // trades on one candle give several rows, in marker order.
        if (std::llround(marker.x) == index)
            box.markerRows.append({markerLabel(marker.letter), marker.priceText, true});
    }
    return box;
}

QString KLineInfoBox::titleOf(const QDate &date, KLinePeriod period)
{
    switch (period) {
    case KLinePeriod::Day: {
        static const QString weekdays[] = {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"),
                                           QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
                                           QStringLiteral("六")};
        // dayOfWeek gives 7 for Sunday, which the remainder turns into 0, the first entry; Monday
        // to Saturday keep 1 to 6.
        return date.toString(DateUtils::dayFormat) + QLatin1Char(',') + weekdays[date.dayOfWeek() % 7];
    }
    case KLinePeriod::Week: {
        const qint64 days = QDate(date.year(), 1, 1).daysTo(date);
        const qint64 week = (days + 6) / 7;
        return QStringLiteral("%1年第%2周").arg(date.year()).arg(week);
    }
    case KLinePeriod::Month:
        return date.toString(QStringLiteral("yyyy-MM"));
    }
    return {};
}

QString KLineInfoBox::percent(std::optional<double> value)
{
    if (!value)
        return kNone;
    // The sign is chosen from the value as shown, not the raw one, so that sign and digits come
    // from the same number.
    const double shown = FixedDecimals::shown(*value, 2);
    return (shown >= 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(shown, 2) + QLatin1Char('%');
}

QString KLineInfoBox::volumeText(qint64 volume)
{
    // The largest unit is tested first: 100000000 is written in 亿, 99999999 still in 万, and 9999
    // as a plain number.
    if (volume > 99999999)
        return ChineseUnits::hundredMillions(double(volume), 2);
    if (volume < 10000)
        return QString::number(volume);
    return ChineseUnits::tenThousands(double(volume), 2);
}

QString KLineInfoBox::turnoverText(double turnover)
{
    // The limits match those of volumeText, but an amount below 10000 keeps two decimals because
    // it is money and not a count.
    if (turnover >= 1e8)
        return ChineseUnits::hundredMillions(turnover, 2);
    if (turnover >= 1e4)
        return ChineseUnits::tenThousands(turnover, 2);
    return FixedDecimals::text(turnover, 2);
}
