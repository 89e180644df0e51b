/*
 * Paints the header strip itself and tracks the section under the mouse. paintEvent hands each
 * section in sight to paintSection, which reads the title, alignment and sort state from the
 * FluentTableModel and has paintSortArrow draw the mark. The sort is not stored here, so the strip
 * shows whatever the model holds when it is painted. Mouse moves and leaving the viewport both go
 * through setHovered, which changes m_hovered and asks for the repaint.
 */
#include "shared/widgets/table/fluent_table_header.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/table/fluent_table_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int kHeaderHeight = 40;
constexpr int kPadding = 8;
constexpr int kArrowBox = 16;
} // namespace

FluentTableHeader::FluentTableHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setFixedHeight(kHeaderHeight);
    // A plain QHeaderView is not clickable by default and would then not report clicks on its
    // sections.
    setSectionsClickable(true);
    setHighlightSections(false);
    // The user cannot drag the widths; they are set from the model's columns by the view's
    // layOutRows.
    setSectionResizeMode(QHeaderView::Fixed);
    setStretchLastSection(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void FluentTableHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect strip = viewport()->rect();
    painter.fillRect(strip, AppTheme::subtleBackground());
    for (int section = 0; section < count(); ++section) {
        const QRect cell(sectionViewportPosition(section), 0, sectionSize(section), strip.height());
        // Positions follow the horizontal scroll: a section at -120 that is 100 wide ends at -21
        // and is skipped.
        if (cell.right() >= 0 && cell.left() <= strip.right())
            paintSection(&painter, cell, section);
    }
    // Drawn last and over the full strip, so the border also runs on past the last column.
    painter.fillRect(QRect(0, strip.height() - 2, strip.width(), 2), AppTheme::divider());
}

void FluentTableHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const auto *source = qobject_cast<const FluentTableModel *>(model());
    if (!source)
        return;
    const bool hovered = logicalIndex == m_hovered;
    const bool sorted = logicalIndex == source->sortColumn();
    if (hovered)
        painter->fillRect(rect.adjusted(0, 0, 0, -2), AppTheme::hoverBackground());

    const bool sortable = source->isSortable(logicalIndex);
    // The arrow's room is kept on every sortable column, sorted or not, so a title does not shift
    // or get cut differently when the sort changes.
    const int arrowSpace = sortable ? kArrowBox : 0;
    const QRect box = rect.adjusted(kPadding, 0, -kPadding, 0);
    const QFont font = AppTheme::tableHeaderFont();
    const QFontMetrics metrics(font);
    const QString title = source->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString text = metrics.elidedText(title, Qt::ElideRight, std::max(0, box.width() - arrowSpace));
    // Title and arrow are aligned as one group. In a right-aligned column 100 wide the box is 84;
    // a 40-pixel title plus 16 for the arrow makes 56, so the group starts 28 pixels into the box.
    const int groupWidth = std::min(box.width(), metrics.horizontalAdvance(text) + arrowSpace);
    const Qt::Alignment alignment = source->columns().at(logicalIndex).alignment;
    int left = box.left();
    if (alignment & Qt::AlignRight)
        left = box.right() + 1 - groupWidth;
    else if (alignment & Qt::AlignHCenter)
        left = box.left() + (box.width() - groupWidth) / 2;

    painter->save();
    painter->setFont(font);
    painter->setPen(hovered || sorted ? AppTheme::accent() : AppTheme::secondaryText());
    const QRect textRect(left, box.top(), groupWidth - arrowSpace, box.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (sortable && sorted) {
        const QRect arrow(textRect.right() + 1, rect.center().y() - kArrowBox / 2, kArrowBox, kArrowBox);
        paintSortArrow(painter, arrow, source->sortOrder());
    }
    painter->restore();
}

// Fills a triangle 8 wide and 5 high around the box's centre, pointing up for ascending as y grows
// downwards. The antialiasing hint set here is undone by the restore in paintSection.
void FluentTableHeader::paintSortArrow(QPainter *painter, const QRect &box, Qt::SortOrder order) const
{
    const QPointF centre = QRectF(box).center();
    QPainterPath arrow;
    if (order == Qt::AscendingOrder) {
        arrow.moveTo(centre + QPointF(-4, 2));
        arrow.lineTo(centre + QPointF(4, 2));
        arrow.lineTo(centre + QPointF(0, -3));
    } else {
        arrow.moveTo(centre + QPointF(-4, -2));
        arrow.lineTo(centre + QPointF(4, -2));
        arrow.lineTo(centre + QPointF(0, 3));
    }
    arrow.closeSubpath();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(arrow, AppTheme::accent());
}

void FluentTableHeader::mouseMoveEvent(QMouseEvent *event)
{
    // Past the last section logicalIndexAt gives -1, which clears the highlight.
    setHovered(logicalIndexAt(event->position().toPoint()));
    QHeaderView::mouseMoveEvent(event);
}

bool FluentTableHeader::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        setHovered(-1);
    return QHeaderView::viewportEvent(event);
}

void FluentTableHeader::setHovered(int section)
{
    // Moves within one section end here, so the strip is repainted only when the highlight changes
    // section.
    if (section == m_hovered)
        return;
    m_hovered = section;
    viewport()->update();
}
