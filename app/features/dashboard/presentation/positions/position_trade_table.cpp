/*
 * Draws the trades as a painted grid in two coordinate systems. The widget paints the header and
 * border itself, while the rows are painted in the viewport, which the margins keep inside them.
 * The column widths and the scroll bar's value drive both painting and hit testing, so the cell
 * found under the pointer is the one drawn there. Pointer moves go through cellAt to the hovered
 * row and repaint just the rows affected; the tooltips use the same lookup.
 */
#include "features/dashboard/presentation/positions/position_trade_table.h"

#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "core/utils/date_utils.h"
#include "core/utils/money_units.h"
#include "core/utils/peer_text.h"
#include "domain/entities/trade_type.h"
#include "features/dashboard/presentation/positions/position_tool_tips.h"
#include "core/formatting/money_text.h"
#include "shared/widgets/table/fluent_table_cell.h"
#include "shared/widgets/thin_scroll_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// The values index kWidths and the list from headers(), so the three must keep the same order and
// length.
enum TradeColumn { TradeKind, TradePrice, TradeQuantity, TradeFee, TradeProfit, TradeProfitRate, TradeDate, TradeMarketConditions,
    TradeStockConditions, TradeRemark };

// The widths add up to 793 pixels. Each includes kInset on both sides, so the 72 pixel price
// column leaves 60 for its text.
constexpr std::array<int, 10> kWidths{42, 72, 55, 62, 75, 72, 160, 85, 85, 85};
constexpr int kInset = 6;
constexpr int kHeaderRule = 2;
constexpr int kBorder = 1;

int tableWidth()
{
    return std::accumulate(kWidths.cbegin(), kWidths.cend(), 0);
}

// The amount passes through MoneyUnits before it becomes text, so every money column of the table
// is rounded and written in one way.
QString money(double thousandths)
{
    return MoneyText::fromUnits(MoneyUnits::toUnits(thousandths));
}

bool isBuy(const TradeRecord &record)
{
    return record.tradeType == TradeType::Buy;
}

// A rate exists for sells with a non-zero amount. The test must come before rateOf, which divides
// by that amount.
bool hasRate(const TradeRecord &record)
{
    return record.tradeType == TradeType::Sell && record.tradeAmount != 0;
}

// The profit as a percentage of the trade amount: 150 on 3000 gives 5. Callers check hasRate
// first.
double rateOf(const TradeRecord &record)
{
    return record.tradeProfit / record.tradeAmount * 100;
}

// A missing list and an empty one look the same in the cell.
QString conditions(const std::optional<QStringList> &list)
{
    if (!list || list->isEmpty())
        return FluentTableCell::emptyText();
    return list->join(QStringLiteral(", "));
}

QFont cellFont(AppTheme::TextStyle style, QFont::Weight weight)
{
    QFont font = AppTheme::font(style);
    font.setWeight(weight);
    return font;
}

} // namespace

PositionTradeTable::PositionTradeTable(QList<TradeRecord> records, QWidget *parent)
    : QAbstractScrollArea(parent), m_records(std::move(records))
{
    setObjectName(QStringLiteral("PositionTradeTable"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Read from m_records because the parameter has been moved from. The policy has to be set
    // before sizeHint() is called below, which adds the bar's width when the policy is on.
    setVerticalScrollBarPolicy(m_records.size() > maxShownRows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    ThinScrollBar::apply(verticalScrollBar());
    // The header and the border lie around the rows' view, which scrolls.
    setViewportMargins(kBorder, headerHeight + kHeaderRule, kBorder, kBorder);
    // Without tracking, move events would arrive only while a button is held, and no row would
    // light up under a resting hand.
    viewport()->setMouseTracking(true);
    setFixedSize(sizeHint());
    // resizeEvent repeats this when the widget gets its size, since the range depends on the
    // viewport's height.
    updateBar();
    // The tooltip asks with a point in the viewport, but cellAt expects one in this widget, hence
    // the mapping. The header's row of -1 must be turned away before m_records.at(). This table is
    // the helper's parent, so the captured pointer stays valid as long as the helper lives.
    new PositionToolTips(viewport(), [this](QPoint position) {
        const auto cell = cellAt(viewport()->mapTo(this, position));
        if (!cell || cell->first < 0)
            return QString();
        return cellToolTip(m_records.at(cell->first), cell->second);
    }, this);
}

QStringList PositionTradeTable::headers()
{
    return {QStringLiteral("类型"),     QStringLiteral("成交价"),   QStringLiteral("数量"),
            QStringLiteral("费用"),     QStringLiteral("盈亏"),     QStringLiteral("盈亏比例"),
            QStringLiteral("调仓日期"), QStringLiteral("大盘条件"), QStringLiteral("个股条件"),
            QStringLiteral("备注")};
}

QString PositionTradeTable::cellText(const TradeRecord &record, int column)
{
    switch (column) {
    case TradeKind:
        return isBuy(record) ? QStringLiteral("买入") : QStringLiteral("卖出");
    case TradePrice:
        return money(record.tradePrice);
    case TradeQuantity:
        return QString::number(record.tradeQuantity);
    case TradeFee:
        return money(record.totalFee);
    case TradeProfit:
        return isBuy(record) ? FluentTableCell::emptyText() : money(record.tradeProfit);
    // The sign is chosen from the figure prepared for two decimals, not from the raw rate, so that
    // sign and digits come from the same value. Zero gets a plus as well.
    case TradeProfitRate: {
        if (!hasRate(record))
            return FluentTableCell::emptyText();
        const double rate = FixedDecimals::shown(rateOf(record), 2);
        return (rate >= 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(rate, 2)
            + QLatin1Char('%');
    }
    case TradeDate:
        return DateUtils::formatUnixTimestamp(record.tradeDate);
    case TradeMarketConditions:
        return conditions(record.marketIndicators);
    case TradeStockConditions:
        return conditions(record.stockIndicators);
    case TradeRemark:
        return record.tradeRemark.value_or(FluentTableCell::emptyText());
    }
    return {};
}

QString PositionTradeTable::cellToolTip(const TradeRecord &record, int column)
{
    // For columns other than the two condition columns this picks the stock list too; the check
    // below turns those columns away before the list is used.
    const std::optional<QStringList> &list =
        column == TradeMarketConditions ? record.marketIndicators : record.stockIndicators;
    if ((column != TradeMarketConditions && column != TradeStockConditions) || !list || list->isEmpty())
        return {};
    return list->join(QLatin1Char('\n'));
}

// Buys have no profit and some sells have no rate; their placeholder falls through to the body
// colour instead of being coloured as a gain or loss.
QColor PositionTradeTable::cellColour(const TradeRecord &record, int column) const
{
    switch (column) {
    case TradeKind:
        return isBuy(record) ? AppTheme::rise() : AppTheme::fall();
    case TradeProfit:
        if (!isBuy(record))
            return AppTheme::changeColour(record.tradeProfit);
        break;
    case TradeProfitRate:
        if (hasRate(record))
            return AppTheme::changeColour(rateOf(record));
        break;
    default:
        break;
    }
    return AppTheme::textColor(AppTheme::TextStyle::Body);
}

std::optional<std::pair<int, int>> PositionTradeTable::cellAt(QPoint position) const
{
    // Columns start after the border. A point at x 120 becomes 119 and falls in the quantity
    // column, which covers 114 to 168. A point on the border or over the scroll bar matches no
    // column.
    const int x = position.x() - kBorder;
    int column = -1;
    for (int left = 0, index = 0; index < int(kWidths.size()); left += kWidths[index], ++index) {
        if (x >= left && x < left + kWidths[index])
            column = index;
    }
    if (column < 0 || position.y() < 0 || position.y() >= height())
        return std::nullopt;
    // A negative y here means the point is above the viewport, on the header or its rule. Below
    // the viewport lies just the border, which belongs to no cell.
    const QPoint inRows = position - viewport()->geometry().topLeft();
    if (inRows.y() < 0)
        return std::pair(-1, column);
    if (inRows.y() >= viewport()->height())
        return std::nullopt;
    // The scrolled distance is added before dividing: y 50 in the viewport with the bar at 72
    // gives 122 / 36, row 3.
    const int row = (inRows.y() + verticalScrollBar()->value()) / rowHeight;
    if (row >= m_records.size())
        return std::nullopt;
    return std::pair(row, column);
}

// The inverse of cellAt. Unscrolled, row 2 of the price column starts at (42, 72) in the viewport
// and at (43, 106) in this widget, after the border, header and rule.
QRect PositionTradeTable::cellRect(int row, int column) const
{
    if (row < 0 || row >= m_records.size() || column < 0 || column >= int(kWidths.size()))
        return {};
    const int left = std::accumulate(kWidths.cbegin(), kWidths.cbegin() + column, 0);
    return QRect(left, rowTop(row), kWidths[column], rowHeight).translated(viewport()->geometry().topLeft());
}

// Three trades give 32 + 2 + 108 + 1 = 143 pixels in height; any number above ten stops at 395.
// The bar's width is added outside the columns so that it takes no room from them.
QSize PositionTradeTable::sizeHint() const
{
    const int shown = int(std::min<qsizetype>(m_records.size(), maxShownRows));
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? verticalScrollBar()->sizeHint().width() : 0;
    return {tableWidth() + 2 * kBorder + bar, headerHeight + kHeaderRule + shown * rowHeight + kBorder};
}

int PositionTradeTable::rowTop(int row) const
{
    return row * rowHeight - verticalScrollBar()->value();
}

// The range ends where the last row touches the viewport's bottom: 25 trades are 900 pixels, so a
// 360 pixel view scrolls up to 540. One step is one row.
void PositionTradeTable::updateBar()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, int(m_records.size()) * rowHeight - viewport()->height()));
    bar->setSingleStep(rowHeight);
    bar->setPageStep(viewport()->height());
}

void PositionTradeTable::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateBar();
}

// Rows are placed from the bar's value whenever they are painted, so a repaint is all that
// scrolling needs.
void PositionTradeTable::scrollContentsBy(int, int)
{
    viewport()->update();
}

// The area around the rows' view: the header on its light ground over its rule, and the border.
bool PositionTradeTable::event(QEvent *event)
{
    // Paint events of the viewport arrive through viewportEvent and end in paintEvent, so this
    // branch handles the widget's own surface alone.
    if (event->type() != QEvent::Paint)
        return QAbstractScrollArea::event(event);
    paintFrame();
    return true;
}

void PositionTradeTable::paintFrame()
{
    QPainter painter(this);
    const int width = tableWidth();
    painter.fillRect(QRect(kBorder, 0, width, headerHeight), AppTheme::subtleBackground());
    painter.fillRect(QRect(kBorder, headerHeight, width, kHeaderRule), AppTheme::divider());
    painter.setFont(cellFont(AppTheme::TextStyle::Footnote, QFont::DemiBold));
    painter.setPen(AppTheme::secondaryText());
    const QStringList titles = headers();
    for (int column = 0, x = kBorder; column < titles.size(); x += kWidths[column], ++column) {
        const QRect box(x + kInset, 0, kWidths[column] - 2 * kInset, headerHeight);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, titles.at(column));
    }
    // Drawn last, because the header's ground starts at y 0 and would cover the top line. The one
    // pixel pen draws the right and bottom lines at the rectangle's far edges, hence the width and
    // height reduced by one.
    painter.setPen(AppTheme::divider());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, width + kBorder, height() - 1));
}

// Only the rows in the dirty rectangle are painted: a stock may have tens of thousands of trades, of which
// a few are in view.
void PositionTradeTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int width = tableWidth();
    const int offset = verticalScrollBar()->value();
    // With the bar at 100, a dirty rectangle from y 40 to 80 covers content 140 to 180, so rows 3
    // to 5 are painted. The bottom edge is inclusive and end is not, hence the added one.
    const int first = std::max(0, (event->rect().top() + offset) / rowHeight);
    const int end = std::min(int(m_records.size()), (event->rect().bottom() + offset) / rowHeight + 1);
    const QFont plain = cellFont(AppTheme::TextStyle::Caption, QFont::Normal);
    const QFont bold = cellFont(AppTheme::TextStyle::Caption, QFont::Bold);
    for (int row = first; row < end; ++row) {
        const int top = rowTop(row);
        painter.fillRect(QRect(0, top, width, rowHeight),
                         row == m_hoveredRow ? AppTheme::hoverBackground() : AppTheme::surface());
        // The divider takes the row's own last pixel line. The last row goes without, as the
        // border follows it.
        if (row + 1 < m_records.size())
            painter.fillRect(QRect(0, top + rowHeight - 1, width, 1), AppTheme::divider());
        const TradeRecord &record = m_records.at(row);
        for (int column = 0, x = 0; column < int(kWidths.size()); x += kWidths[column], ++column) {
            painter.setFont(column == TradeKind ? bold : plain);
            painter.setPen(cellColour(record, column));
            const QRect box(x + kInset, top, kWidths[column] - 2 * kInset, rowHeight);
            // The font must already be set, since the painter's metrics follow its current font.
            // The text is bounded before it is measured, so eliding does not have to work through
            // an overlong remark.
            const QString text = painter.fontMetrics().elidedText(PeerText::bounded(cellText(record, column)),
                                                                  Qt::ElideRight, box.width());
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
}

void PositionTradeTable::mouseMoveEvent(QMouseEvent *event)
{
    const auto cell = cellAt(viewport()->mapTo(this, event->position().toPoint()));
    // The header gives row -1 as well, so pointing at it or at nothing clears the highlight.
    setHoveredRow(cell ? cell->first : -1);
    QAbstractScrollArea::mouseMoveEvent(event);
}

// Leaving clears only the row still pointed at.
bool PositionTradeTable::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        setHoveredRow(-1);
    return QAbstractScrollArea::viewportEvent(event);
}

void PositionTradeTable::setHoveredRow(int row)
{
    // Moves within one row end here and cause no repaint.
    if (row == m_hoveredRow)
        return;
    // Both rows need repainting: the old one to lose the highlight, the new one to gain it. A row
    // of -1 is skipped by updateRow.
    updateRow(m_hoveredRow);
    m_hoveredRow = row;
    updateRow(m_hoveredRow);
}

void PositionTradeTable::updateRow(int row)
{
    if (row >= 0)
        viewport()->update(QRect(0, rowTop(row), tableWidth(), rowHeight));
}
