/*
 * Paints a column of day labels under a two-line header that stays in place while the labels
 * scroll. The hidden vertical bar holds the scroll position, and painting derives each label's
 * place from its value. The bar's range follows the label count and the viewport height, so it is
 * set anew whenever either changes.
 */
#include "features/dashboard/presentation/overview/overview_date_column.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_day_cells.h"

#include <QPainter>
#include <QScrollBar>

using Cells = OverviewDayCells;

OverviewDateColumn::OverviewDateColumn(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("overviewDateColumn"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedWidth(Cells::dateColumnWidth);
}

void OverviewDateColumn::setLabels(QStringList labels)
{
    m_labels = std::move(labels);
    updateRange();
    viewport()->update();
}

void OverviewDateColumn::updateRange()
{
    // The header takes 78 pixels of the viewport and does not scroll. With 30 labels in a viewport
    // 478 high, 400 pixels are left for 1200 pixels of lines, so the bar runs from 0 to 800.
    const int linesHeight = std::max(0, viewport()->height() - Cells::headerHeight);
    verticalScrollBar()->setPageStep(linesHeight);
    verticalScrollBar()->setRange(0, std::max(0, int(m_labels.size()) * Cells::lineHeight - linesHeight));
}

void OverviewDateColumn::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

// The whole viewport is repainted rather than shifted, because the header must not move with the
// lines.
void OverviewDateColumn::scrollContentsBy(int, int)
{
    viewport()->update();
}

void OverviewDateColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QSize area = viewport()->size();
    painter.fillRect(viewport()->rect(), AppTheme::surface());
    const int vy = verticalScrollBar()->value();
    painter.save();
    // The top line is often partly scrolled away: at a bar value of 100, day 2 starts at y 58,
    // inside the header. The clip cuts that part off, and `restore()` lifts it again so that the
    // header can be drawn.
    painter.setClipRect(QRect(0, Cells::headerHeight, area.width(), area.height() - Cells::headerHeight));
    painter.setFont(AppTheme::tableCellFont());
    painter.setPen(AppTheme::textColor(AppTheme::TextStyle::Body));
    const int first = std::max(0, vy / Cells::lineHeight);
    const int last = std::min(int(m_labels.size()) - 1, (vy + area.height()) / Cells::lineHeight);
    for (int day = first; day <= last; ++day) {
        const QRect cell(0, Cells::headerHeight + day * Cells::lineHeight - vy, area.width(), Cells::lineHeight);
        painter.fillRect(cell, day % 2 == 0 ? AppTheme::subtleBackground() : AppTheme::surface());
        painter.drawText(cell, Qt::AlignCenter, m_labels.at(day));
    }
    painter.restore();

    painter.fillRect(QRect(0, 0, area.width(), Cells::headerHeight), AppTheme::subtleBackground());
    painter.setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    painter.setPen(AppTheme::secondaryText());
    painter.drawText(QRect(0, 0, area.width(), Cells::headerOneHeight), Qt::AlignCenter,
                     QStringLiteral("共 %1 个交易日").arg(m_labels.size()));
    painter.setFont(AppTheme::tableHeaderFont());
    painter.setPen(AppTheme::textColor(AppTheme::TextStyle::Body));
    painter.drawText(QRect(0, Cells::headerOneHeight, area.width(), Cells::headerTwoHeight), Qt::AlignCenter,
                     QStringLiteral("时间"));
    painter.fillRect(QRect(0, Cells::headerOneHeight, area.width(), 1), AppTheme::divider());
    painter.fillRect(QRect(0, Cells::headerHeight - 1, area.width(), 1), AppTheme::divider());
}
