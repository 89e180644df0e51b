/*
 * Turns a column number into everything the table needs for it: header, width and the runs of text
 * a cell shows. Header and width come from one table indexed by column; content() picks the
 * figures from a position, and small helpers give them their text, colour and weight. Nothing is
 * kept between calls, so painting and hit testing get equal content from equal arguments.
 */
#include "features/dashboard/presentation/fund_positions/fund_position_columns.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/fund_positions/fund_position_format.h"

#include <array>

namespace {

struct ColumnSpec
{
    // UTF-8 bytes, which header() decodes with fromUtf8().
    const char *header;
    int width;
};

// Indexed by the Column enum, so the entries must keep its order; a missing one would compile and
// leave a null header and width 0 at the end. The widths add up to tableWidth, 71 + 153 + 5 × 130
// + 6 × 88 + 103 = 1505, so a changed width needs that constant changed too.
constexpr std::array<ColumnSpec, FundPositionColumns::count> kColumns{{
    {"操作", 71},
    {"名称", 153},
    {"持有金额/份额", 130},
    {"昨日盈亏/率", 130},
    {"持有收益/率", 130},
    {"昨日净值/涨幅", 130},
    {"规模/时间", 130},
    {"近一周", 88},
    {"近一月", 88},
    {"近3月", 88},
    {"近6月", 88},
    {"近一年", 88},
    {"近3年", 88},
    {"成立以来", 103},
}};

using Run = FundPositionCell::Run;
using Content = FundPositionCell::Content;

QColor title()
{
    return AppTheme::fundTab(AppTheme::FundTab::Title);
}

QColor muted()
{
    return AppTheme::fundTab(AppTheme::FundTab::Muted);
}

// Text and colour both take the optional, so a missing rate becomes a flat-coloured "--".
Run percentRun(std::optional<double> value)
{
    return {FundPositionFormat::percent(value), FundPositionFormat::valueColour(value), false};
}

Content twoLines(Run first, Run second)
{
    return {{std::move(first)}, {std::move(second)}};
}

Content profit(double amount, double rate)
{
    return twoLines({FundPositionFormat::signedMoney(amount), FundPositionFormat::valueColour(amount), true},
                    percentRun(rate));
}

QString establishedText(const std::optional<QString> &date)
{
    return date && !date->isEmpty() ? *date : QStringLiteral("--");
}

// One bold line: percentRun() makes the run light, for use under an amount, and here it stands
// alone.
Content periodReturn(std::optional<double> value)
{
    Run run = percentRun(value);
    run.bold = true;
    return {{run}, {}};
}

} // namespace

QString FundPositionColumns::header(int column)
{
    if (column < 0 || column >= count)
        return {};
    return QString::fromUtf8(kColumns.at(static_cast<std::size_t>(column)).header);
}

int FundPositionColumns::width(int column)
{
    if (column < 0 || column >= count)
        return 0;
    return kColumns.at(static_cast<std::size_t>(column)).width;
}

FundPositionCell::Content FundPositionColumns::content(int column, const StockPosition &position,
                                                       const QString &holdDaysText)
{
    switch (column) {
    case Name:
        return {{{position.stockName, title(), true}},
                {{position.stockCode + QStringLiteral(" · "), muted(), false},
                 {holdDaysText, AppTheme::fundTab(AppTheme::FundTab::Gain), true}}};
    case MarketValue:
        return twoLines({FundPositionFormat::money(position.currentMarketValue), title(), true},
                        {FundPositionFormat::shares(position.holdQuantity), muted(), false});
    // Its rate, todayPctChg, is also the second line under Nav, so the two cells of a row agree.
    case YesterdayProfit:
        return profit(position.todayProfitLoss, position.todayPctChg);
    case HoldingProfit:
        return profit(position.floatingProfitLoss, position.floatingProfitLossRate);
    case Nav:
        return twoLines({FundPositionFormat::nav(position.currentPrice), title(), true},
                        percentRun(position.todayPctChg));
    case Scale:
        return twoLines({FundPositionFormat::scale(position.fundScale), title(), true},
                        {establishedText(position.establishedDate), muted(), false});
    case Week:
        return periodReturn(position.fundPct1W);
    case Month:
        return periodReturn(position.fundPct1M);
    case ThreeMonths:
        return periodReturn(position.fundPct3M);
    case SixMonths:
        return periodReturn(position.fundPct6M);
    case Year:
        return periodReturn(position.fundPct1Y);
    case ThreeYears:
        return periodReturn(position.fundPct3Y);
    case Inception:
        return periodReturn(position.fundPctInception);
    // Action has no text of its own and lands here with any number outside the enum.
    default:
        return {};
    }
}
