/*
 * Paints the trade rows directly instead of building a widget for each cell. setRows() is the one
 * place that stores rows; it also updates the height that the surrounding scroll area goes by, and
 * addRecords() passes through it. Row positions follow from the index times rowHeight, so painting
 * can work out which rows an exposed area needs.
 */
#include "features/kline/presentation/kline_trade_table.h"

#include "shared/theme/app_theme.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

QFont cellFont(AppTheme::TextStyle style, QFont::Weight weight = QFont::Normal)
{
    QFont font = AppTheme::font(style);
    font.setWeight(weight);
    return font;
}

} // namespace

KLineTradeTable::KLineTradeTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("klineTradeTable"));
    // paintEvent() fills the whole exposed rectangle itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KLineTradeTable::setRows(QList<TradeListRow> rows)
{
    m_rows = std::move(rows);
    // The minimum height makes a resizable scroll area scroll rather than squeeze the rows: 50
    // rows need 50 * 28 = 1400 px.
    setMinimumHeight(int(m_rows.size()) * rowHeight);
    updateGeometry();
    update();
}

void KLineTradeTable::addRecords(const QList<TradeRecord> &records)
{
    // The old rows are moved out, and setRows() puts the merged list back in their place.
    setRows(TradeListRow::merged(std::move(m_rows), records));
}

QSize KLineTradeTable::sizeHint() const
{
    return {400, int(m_rows.size()) * rowHeight};
}

void KLineTradeTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), AppTheme::surface());
    // Only exposed rows are painted. An exposed area from y = 60 to y = 139 gives rows 60 / 28 = 2
    // to 139 / 28 = 4. Without rows, last is -1 and the loop does not run.
    const int first = std::max(0, event->rect().top() / rowHeight);
    const int last = std::min(int(m_rows.size()) - 1, event->rect().bottom() / rowHeight);
    const QFont font = cellFont(AppTheme::TextStyle::Caption);
    for (int i = first; i <= last; ++i) {
        const TradeListRow &row = m_rows.at(i);
        const QRect line(0, i * rowHeight, width(), rowHeight);
        painter.fillRect(line, i % 2 == 0 ? AppTheme::surface() : AppTheme::subtleBackground());
        int left = sidePadding;
        // The type as a small chip in the trade's colour.
        const QColor colour = row.isBuy ? AppTheme::rise() : AppTheme::fall();
        const QRectF chip(left, line.top() + 6, 22, rowHeight - 12);
        QColor ground = colour;
        ground.setAlphaF(0.12);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ground);
        painter.drawRoundedRect(chip, 3, 3);
        painter.setFont(cellFont(AppTheme::TextStyle::Footnote, QFont::DemiBold));
        painter.setPen(colour);
        painter.drawText(chip, Qt::AlignCenter, row.type);
        left += columnWidths[0];
        painter.setFont(font);
        painter.setPen(AppTheme::textColor(AppTheme::TextStyle::Body));
        const QString texts[] = {row.date, row.price, row.amount, row.quantity};
        for (int column = 1; column < 5; ++column) {
            painter.drawText(QRect(left, line.top(), columnWidths[column], rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             texts[column - 1]);
            left += columnWidths[column];
        }
        // The fee gets what the fixed columns leave: at a width of 460 that is 460 - 372 - 12 = 76
        // px. In a narrower widget the width stops at 0 instead of turning negative.
        painter.drawText(QRect(left, line.top(), std::max(0, width() - left - sidePadding), rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, row.fee);
    }
}
