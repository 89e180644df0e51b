/*
 * Turns the raw figures of a fund position into the texts and colours of the tab, and works out
 * how long the fund has been held. The texts fall back to "--" where a figure is missing or cannot
 * be meant. needsTradeRows() is the counterpart of the first step in holdDays(): it is true
 * exactly where that step gives no answer, so the two conditions must change together.
 */
#include "features/dashboard/presentation/fund_positions/fund_position_format.h"

#include "core/formatting/chinese_units.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "core/utils/money_units.h"
#include "domain/entities/trade_record.h"
#include "features/fund/domain/fund_hold_days.h"
#include "core/formatting/grouped_number.h"
#include "core/formatting/tolerant_values.h"
#include "core/utils/journal_time.h"

#include <cmath>

namespace {

constexpr qint64 kDayMs = 86'400'000;
constexpr double kHundredMillion = 100'000'000.0;
constexpr double kTenThousand = 10'000.0;

} // namespace

QString FundPositionFormat::money(double value)
{
    // The sign follows the figure as shown, not the raw one: if -0.001 is shown as 0.00, no minus
    // is put before it.
    const double shown = FixedDecimals::shown(value, 2);
    return (shown < 0 ? QStringLiteral("-¥") : QStringLiteral("¥")) + GroupedNumber::text(std::abs(shown), 2);
}

QString FundPositionFormat::signedMoney(double value)
{
    // The absolute value drops the minus, and the sign is chosen from the raw value, just as
    // valueColour() chooses the colour.
    const QString digits = FixedDecimals::text(std::abs(value), 2);
    return (value >= 0 ? QStringLiteral("+¥") : QStringLiteral("¥")) + digits;
}

QString FundPositionFormat::shares(qint64 holdQuantity)
{
    if (holdQuantity <= 0)
        return QStringLiteral("--");
    return FixedDecimals::text(MoneyUnits::toUnits(holdQuantity), 2) + QStringLiteral("份");
}

QString FundPositionFormat::percent(std::optional<double> value)
{
    if (!value)
        return QStringLiteral("--");
    const double shown = FixedDecimals::shown(*value, 2);
    const QString sign = shown >= 0 ? QStringLiteral("+") : QString();
    return sign + FixedDecimals::text(shown, 2) + QStringLiteral("%");
}

QString FundPositionFormat::nav(double value)
{
    return value > 0 ? FixedDecimals::text(value, 4) : QStringLiteral("--");
}

QString FundPositionFormat::scale(std::optional<double> value)
{
    // Written as "not above 0" so that NaN, which fails every comparison, also ends as "--".
    if (!value || !(*value > 0))
        return QStringLiteral("--");
    if (*value >= kHundredMillion)
        return ChineseUnits::hundredMillions(*value, 2);
    // The limits are tested on the unrounded value: 35,000 is written in ten-thousands, and
    // 99,999,999 still is too.
    if (*value >= kTenThousand)
        return ChineseUnits::tenThousands(*value, 2);
    return FixedDecimals::text(*value, 0);
}

QColor FundPositionFormat::valueColour(std::optional<double> value)
{
    if (value && *value > 0)
        return AppTheme::fundTab(AppTheme::FundTab::Gain);
    if (value && *value < 0)
        return AppTheme::fundTab(AppTheme::FundTab::Loss);
    return AppTheme::fundTab(AppTheme::FundTab::Flat);
}

std::optional<qint64> FundPositionFormat::holdDays(const HoldDaysInput &input, const QDateTime &now)
{
    const qint64 elapsed = now.toMSecsSinceEpoch() - input.firstBuyTime;
    // Whole days, rounded down: 36 hours are 129,600,000 ms, which gives 1. The test for a
    // positive time matters because an unset 0 would otherwise count from 1970.
    if (input.firstBuyTime > 0 && elapsed >= kDayMs)
        return std::max<qint64>(1, elapsed / kDayMs);
    if (!input.trades)
        return std::nullopt;
    std::optional<qint64> fromTrades;
    // Rows that may lack the first trade would give too few days, so their earliest day is not
    // used.
    if (!input.tradesMayMissFirst) {
        if (const std::optional<QDate> first = FundHoldDays::earliestDay(*input.trades))
            fromTrades = first->daysTo(JournalTime::at(now).date());
    }
    if (fromTrades && *fromTrades > 0)
        return fromTrades;
    if (input.firstBuyTime > 0)
        return input.holdingDays;
    // A first trade dated after today gives a negative count, which passes neither test and ends
    // as unknown.
    if (fromTrades && *fromTrades == 0)
        return 0;
    return std::nullopt;
}

QString FundPositionFormat::holdDaysText(std::optional<qint64> days)
{
    return QStringLiteral("已持") + (days ? QString::number(*days) : QStringLiteral("--")) + QStringLiteral("天");
}

bool FundPositionFormat::needsTradeRows(qint64 firstBuyTime, const QDateTime &now)
{
    return firstBuyTime < 1 || now.toMSecsSinceEpoch() - firstBuyTime < kDayMs;
}

QString FundPositionFormat::tradeDay(qint64 yyyymmdd)
{
    return TolerantValues::formatDayKey(yyyymmdd);
}
