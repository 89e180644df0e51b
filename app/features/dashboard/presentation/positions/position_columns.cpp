/*
 * Builds the column list of the positions table and, for one column and one position, the texts,
 * colours, markers and tooltip of the cell. columns() joins each row of columnSpecs with its
 * header, a painter and a comparison; the painter later calls content(), which passes the position
 * to the function for that column. Those functions read the position and the object's settings at
 * the time of painting, so a changed setting shows at the next paint without building the columns
 * again.
 */
#include "features/dashboard/presentation/positions/position_columns.h"

#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/positions/position_cell.h"
#include "features/dashboard/presentation/positions/position_ordering.h"
#include "core/formatting/money_text.h"

namespace {

using Line = PositionCellContent::Line;
using Marker = PositionCellContent::Marker;

constexpr AppTheme::TextStyle secondLineStyle = AppTheme::TextStyle::Caption;
constexpr AppTheme::TextStyle badgeStyle = AppTheme::TextStyle::Tiny;
// The same four dots for every amount, so the mask does not betray how large the hidden value is.
const QString hiddenAmount = QStringLiteral("••••");
const QString none = QStringLiteral("-");

struct ColumnSpec
{
    qreal width;
    // The key under which PositionOrdering finds the comparison; a key it does not list leaves the
    // column without sorting.
    const char *sortKey;
};

// In the order of PositionColumns::Column.
constexpr ColumnSpec columnSpecs[] = {
    {60, ""},
    {72, ""},
    {135, "code"},
    {135, "marketValue"},
    {130, "todayPl"},
    {130, "cost"},
    {135, "refPl"},
    {130, "quantity"},
    {160, "holdingDays"},
    {90, ""},
    {130, ""},
};
// Bounds the loop in columns() and the check in sortKeyOf(). Rows match the enum by position
// alone: a column added at the end of the enum without a row here would not appear in the table.
constexpr int columnCount = static_cast<int>(std::size(columnSpecs));

QColor profitColour(double value)
{
    return AppTheme::changeColour(value);
}

Line greyLine(const QString &text)
{
    return Line{.text = text, .style = secondLineStyle, .color = AppTheme::secondaryText()};
}

// Expects a value already in percent: 5.25 with two decimals gives "5.25%". A fraction has to be
// multiplied by 100 first, as breakEvenRise() does.
QString percent(double value, int decimals)
{
    return FixedDecimals::text(value, decimals) + QLatin1Char('%');
}

QString price(double value)
{
    return FixedDecimals::text(value, 3);
}

// An unset value counts as 0, so unset, zero and negative all mean that there is none. Either a
// price or a ratio is enough. stopLossCell() and stopLossToolTip() use the same limits; change
// them together, or the marker and the column will disagree.
bool hasStopLoss(const StockPosition &position)
{
    return position.stopLossPrice.value_or(0) > 0 || position.stopLossRatio.value_or(0) > 0;
}

} // namespace

PositionColumns::PositionColumns(bool isFund)
    : m_isFund(isFund)
{
}

QString PositionColumns::header(int column) const
{
    switch (column) {
    case Action:
        return QStringLiteral("操作");
    case Prediction:
        return QStringLiteral("Ai推演");
    case Code:
        return QStringLiteral("代码");
    case MarketValue:
        return QStringLiteral("市值");
    case TodayProfit:
        return m_isFund ? QStringLiteral("昨日盈亏") : QStringLiteral("当日盈亏");
    case CostPrice:
        return QStringLiteral("成本/现价");
    case FloatingProfit:
        return QStringLiteral("盈亏");
    case Quantity:
        return QStringLiteral("持仓数量/仓位");
    case HoldingDays:
        return QStringLiteral("持股天数/回本涨幅");
    case StopLoss:
        return QStringLiteral("止损");
    case Remark:
        return QStringLiteral("备注");
    }
    return {};
}

QList<AdaptiveTableColumn<StockPosition>> PositionColumns::columns() const
{
    QList<AdaptiveTableColumn<StockPosition>> result;
    for (int column = 0; column < columnCount; ++column) {
        AdaptiveTableColumn<StockPosition> spec;
        spec.header = header(column);
        spec.width = columnSpecs[column].width;
        spec.alignment = Qt::AlignCenter;
        // The page puts its own expand button and prediction badge into the first two columns.
        if (column != Action && column != Prediction) {
            // `column` is captured by value because the painter runs after the loop has ended.
            // Each call lays out a new cell and drops it after painting, so no measured text
            // outlives a change of the settings.
            spec.cellPainter = [this, column](QPainter &painter, const QRect &box, const StockPosition &position,
                                              int) { PositionCell(content(column, position), box).paint(painter); };
        }
        // A null comparison means that the column cannot be sorted, and spec.lessThan then keeps
        // its default.
        if (const auto less = PositionOrdering::lessThan(sortKeyOf(column)))
            spec.lessThan = less;
        result.append(spec);
    }
    return result;
}

QString PositionColumns::sortKeyOf(int column)
{
    // Reading columnSpecs outside its rows would be undefined behaviour, so a column such as -1
    // gets an empty key, just like one that does not sort.
    if (column < 0 || column >= columnCount)
        return {};
    return QLatin1String(columnSpecs[column].sortKey);
}

// Action and Prediction have no case here and give an empty cell, as does a number outside the
// enum.
PositionCellContent PositionColumns::content(int column, const StockPosition &position) const
{
    switch (column) {
    case Code:
        return codeCell(position);
    case MarketValue:
        return nameCell(position);
    case TodayProfit:
        return todayProfitCell(position);
    case CostPrice:
        return costCell(position);
    case FloatingProfit:
        return floatingProfitCell(position);
    case Quantity:
        return quantityCell(position);
    case HoldingDays:
        return holdingDaysCell(position);
    case StopLoss:
        return stopLossCell(position);
    case Remark:
        return remarkCell(position);
    }
    return {};
}

PositionCellContent PositionColumns::codeCell(const StockPosition &position) const
{
    PositionCellContent cell;
    // A long code is scaled down rather than cut with an ellipsis, so it stays complete; the name
    // in nameCell() may be cut.
    cell.first = Line{.text = position.stockCode, .color = AppTheme::accent(), .underline = true,
                      .shrinkToFit = true};
    if (position.impulseBuy == 1) {
        cell.second = Line{.text = QStringLiteral("冲动买入"),
                           .style = badgeStyle,
                           .color = AppTheme::caution(),
                           .badge = true};
    }
    return cell;
}

PositionCellContent PositionColumns::nameCell(const StockPosition &position) const
{
    PositionCellContent cell;
    cell.first = Line{.text = position.stockName, .color = AppTheme::accent(), .underline = true};
    // Markers are drawn in the order they are appended: with both set, the dividend marker stands
    // before the stop-loss marker.
    if (m_dividendPositionIds.contains(position.id)) {
        cell.markers.append(Marker{Marker::Kind::Dividend,
                                   QStringLiteral("已有除权记录（分红/送股）\n点击右键 → 录入除权查看详情")});
    }
    if (hasStopLoss(position))
        cell.markers.append(Marker{Marker::Kind::StopLoss, stopLossToolTip(position)});
    // Does not go through amount(), so the market value stays readable while amounts are hidden.
    cell.second = greyLine(MoneyText::fromUnits(position.currentMarketValue));
    return cell;
}

// Only the two profit cells come through here. Their colour and percentage are set apart from this
// text and stay visible while the amount is masked.
QString PositionColumns::amount(double value) const
{
    return m_amountsHidden ? hiddenAmount : MoneyText::fromUnits(value);
}

PositionCellContent PositionColumns::todayProfitCell(const StockPosition &position) const
{
    // Both lines take their colour from the amount, not from the percentage, so they cannot differ
    // from each other.
    const QColor colour = profitColour(position.todayProfitLoss);
    // Only the plus has to be added, since a negative number brings its own minus: 1.5 gives
    // "+1.50%", 0 gives "+0.00%" and -1.5 gives "-1.50%".
    const QString sign = position.todayPctChg >= 0 ? QStringLiteral("+") : QString();
    PositionCellContent cell;
    cell.first = Line{.text = amount(position.todayProfitLoss), .color = colour};
    cell.second
        = Line{.text = sign + percent(position.todayPctChg, 2), .style = secondLineStyle, .color = colour};
    return cell;
}

PositionCellContent PositionColumns::floatingProfitCell(const StockPosition &position) const
{
    const QColor colour = profitColour(position.floatingProfitLoss);
    PositionCellContent cell;
    cell.first = Line{.text = amount(position.floatingProfitLoss), .color = colour};
    // No plus is added here, unlike in todayProfitCell(): a rate of 12.3 reads "12.30%", and the
    // colour tells the direction.
    cell.second = Line{
        .text = percent(position.floatingProfitLossRate, 2), .style = secondLineStyle, .color = colour};
    return cell;
}

PositionCellContent PositionColumns::costCell(const StockPosition &position)
{
    PositionCellContent cell;
    cell.first = Line{.text = MoneyText::fromUnits(position.averageCost)};
    cell.second = greyLine(MoneyText::fromUnits(position.currentPrice));
    return cell;
}

PositionCellContent PositionColumns::quantityCell(const StockPosition &position)
{
    PositionCellContent cell;
    cell.first = Line{.text = QString::number(position.holdQuantity)};
    cell.second = greyLine(percent(position.positionRatio, 1));
    return cell;
}

PositionCellContent PositionColumns::holdingDaysCell(const StockPosition &position)
{
    PositionCellContent cell;
    cell.first = Line{.text = QString::number(position.holdingDays) + QStringLiteral("天")};
    cell.second = greyLine(breakEvenRise(position));
    return cell;
}

// The price wins when both are set: a price of 9.5 with a ratio of 8 shows "9.500", and the ratio
// is then found only in the marker's tooltip.
PositionCellContent PositionColumns::stopLossCell(const StockPosition &position)
{
    PositionCellContent cell;
    if (position.stopLossPrice.value_or(0) > 0)
        cell.first = Line{.text = price(*position.stopLossPrice)};
    else if (position.stopLossRatio.value_or(0) > 0)
        cell.first = Line{.text = percent(*position.stopLossRatio, 2)};
    else
        cell.first = Line{.text = none, .color = AppTheme::secondaryText()};
    return cell;
}

PositionCellContent PositionColumns::remarkCell(const StockPosition &position)
{
    // An unset remark becomes an empty string, so it takes the same path as one made of blanks:
    // simplified() leaves nothing and the cell shows "-".
    const QString remark = position.tradeRemark.value_or(QString());
    PositionCellContent cell;
    // One line in the cell; the tooltip keeps the remark as written.
    const QString oneLine = remark.simplified();
    cell.first = Line{.text = oneLine.isEmpty() ? none : oneLine};
    cell.toolTip = remark;
    return cell;
}

QString PositionColumns::breakEvenRise(const StockPosition &position)
{
    // Written as a negation so that a NaN price is caught too, which `currentPrice <= 0` would let
    // through. The division below therefore has a positive divisor.
    if (position.floatingProfitLoss > 0 || !(position.currentPrice > 0))
        return none;
    // An average cost of 12 at a price of 10 gives 12 / 10 - 1 = 0.2, times 100 is 20, shown as
    // "20.00%".
    return percent((position.averageCost / position.currentPrice - 1) * 100, 2);
}

// A price of 9.5 and a ratio of 8 give "已设止损 价格9.500元 比例8.00%". With neither set only the opening
// words would remain, which is why nameCell() asks hasStopLoss() first.
QString PositionColumns::stopLossToolTip(const StockPosition &position)
{
    QString tip = QStringLiteral("已设止损");
    if (position.stopLossPrice.value_or(0) > 0)
        tip += QStringLiteral(" 价格") + price(*position.stopLossPrice) + QStringLiteral("元");
    if (position.stopLossRatio.value_or(0) > 0)
        tip += QStringLiteral(" 比例") + percent(*position.stopLossRatio, 2);
    return tip;
}
