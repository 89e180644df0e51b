/*
 * Shows a FluentTableModel's rows and keeps layout, hover and cell widgets in step with it. Around
 * each model reset rememberOffsets runs first and layOutRows afterwards, which sizes the columns,
 * builds the detail blocks and restores the offsets. Scrolling and geometry changes lead to
 * syncCellWidgets, with m_widgetRows recording which rows have their widgets. Mouse events set
 * m_hoveredRow; paintEvent draws the row grounds before the delegate's cells go on top.
 */
#include "shared/widgets/table/fluent_table_view.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/table/fluent_table_delegate.h"
#include "shared/widgets/table/fluent_table_header.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/thin_scroll_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

FluentTableView::FluentTableView(FluentTableModel *model, QWidget *parent)
    : QTableView(parent), m_model(model), m_header(new FluentTableHeader(this))
{
    setHorizontalHeader(m_header);
    setItemDelegate(new FluentTableDelegate(this));
    setModel(m_model);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum could otherwise hold up small row heights.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ThinScrollBar::apply(horizontalScrollBar());
    ThinScrollBar::apply(verticalScrollBar());
    // Without tracking, moves would arrive only while a button is pressed and the hover would not
    // follow the mouse.
    viewport()->setMouseTracking(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, AppTheme::surface());
    viewport()->setPalette(palette);

    // Connected after setModel, so the base view's own reset handling, connected there, runs
    // before layOutRows builds on its result.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &FluentTableView::rememberOffsets);
    connect(m_model, &QAbstractItemModel::modelReset, this, &FluentTableView::layOutRows);
    layOutRows();
}

void FluentTableView::setDataRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    // No model reset happens here, so the offsets must be saved by hand; layOutRows would
    // otherwise restore those of the last reset.
    rememberOffsets();
    layOutRows();
}

void FluentTableView::setDetailBuilder(std::function<QWidget *(int item)> builder)
{
    // Only stored: detail blocks are built with it the next time the rows are laid out.
    m_detailBuilder = std::move(builder);
}

void FluentTableView::rememberOffsets()
{
    m_savedHorizontal = horizontalScrollBar()->value();
    m_savedVertical = verticalScrollBar()->value();
}

// A reset of the model drops spans, section sizes and index widgets: lay everything out again, then
// put the scroll offsets back where they were (limited to the new extent).
void FluentTableView::layOutRows()
{
    // The reset took the cell widgets with it. Rows still listed here would be passed over by
    // syncCellWidgets and stay empty.
    m_widgetRows.clear();
    clearSpans();
    const auto &columns = m_model->columns();
    for (int column = 0; column < columns.size(); ++column)
        m_header->resizeSection(column, columns.at(column).width);
    // Must come before the detail blocks, as it sets every row to the same height and they then
    // resize their own rows.
    verticalHeader()->setDefaultSectionSize(m_rowHeight);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->isDetailRow(row))
            addDetailBlock(row);
    }
    // The hovered row may be past the end now, or have become a detail row, which is never
    // highlighted.
    if (m_hoveredRow >= m_model->rowCount() || m_model->isDetailRow(m_hoveredRow))
        m_hoveredRow = -1;
    // The scroll bars need their new ranges before the offsets go back, since setValue limits a
    // value to the current range.
    executeDelayedItemsLayout();
    updateGeometries();
    horizontalScrollBar()->setValue(m_savedHorizontal);
    verticalScrollBar()->setValue(m_savedVertical);
    // A setValue that changes nothing causes no scroll, so the rows in sight are filled here in
    // any case.
    syncCellWidgets();
    viewport()->update();
}

void FluentTableView::addDetailBlock(int row)
{
    if (!m_detailBuilder || m_model->columnCount() == 0)
        return;
    // Qt refuses a span of a single cell with a warning, so a table of one column sets none.
    if (m_model->columnCount() > 1)
        setSpan(row, 0, 1, m_model->columnCount());
    // The builder may return null; the detail row then stays empty at the default row height.
    QWidget *block = m_detailBuilder(m_model->itemAt(row));
    if (!block)
        return;
    const int width = m_model->totalWidth();
    // A block whose height depends on its width, such as wrapped text, is measured at the columns'
    // full width. One pixel is added for the border: a block 120 high gets a row of 121.
    const int height = block->hasHeightForWidth() ? block->heightForWidth(width) : block->sizeHint().height();
    verticalHeader()->resizeSection(row, std::max(1, height + 1));
    setIndexWidget(m_model->index(row, 0), block);
}

void FluentTableView::scrollContentsBy(int dx, int dy)
{
    // The base scrolls first, so that rowAt already answers for the new position in
    // syncCellWidgets.
    QTableView::scrollContentsBy(dx, dy);
    syncCellWidgets();
}

void FluentTableView::updateGeometries()
{
    QTableView::updateGeometries();
    // A taller viewport brings more rows into sight without any scrolling.
    syncCellWidgets();
}

// Cell widgets exist only for the rows on screen; rows that scroll away give theirs up.
void FluentTableView::syncCellWidgets()
{
    if (!m_model->hasWidgetColumns() || m_model->rowCount() == 0)
        return;
    int first = rowAt(0);
    // Below the last row rowAt gives -1. Five rows of 48 fill 240 pixels, so in a viewport 600
    // high the last row becomes 4.
    int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = m_model->rowCount() - 1;
    // A copy, as dropCellWidgets removes rows from m_widgetRows during the loop.
    const QSet<int> shown = m_widgetRows;
    for (int row : shown) {
        if (row < first || row > last)
            dropCellWidgets(row);
    }
    const auto &columns = m_model->columns();
    for (int row = first; row <= last; ++row) {
        // Rows that stay in sight keep their widgets. When the range goes from 0-9 to 3-12, rows 0
        // to 2 lose theirs, 10 to 12 get new ones and 3 to 9 are left alone.
        if (m_model->isDetailRow(row) || m_widgetRows.contains(row))
            continue;
        const int item = m_model->itemAt(row);
        for (int column = 0; column < columns.size(); ++column) {
            if (columns.at(column).widget)
                setIndexWidget(m_model->index(row, column), columns.at(column).widget(item));
        }
        m_widgetRows.insert(row);
    }
}

void FluentTableView::dropCellWidgets(int row)
{
    const auto &columns = m_model->columns();
    for (int column = 0; column < columns.size(); ++column) {
        // Setting a null index widget makes the view remove the one it held.
        if (columns.at(column).widget)
            setIndexWidget(m_model->index(row, column), nullptr);
    }
    m_widgetRows.remove(row);
}

bool FluentTableView::viewportEvent(QEvent *event)
{
    // Only y counts, so the empty space to the right of the columns belongs to the row as well.
    if (event->type() == QEvent::MouseMove)
        setHoveredRow(rowAt(static_cast<QMouseEvent *>(event)->position().toPoint().y()));
    else if (event->type() == QEvent::Leave)
        setHoveredRow(-1);
    return QTableView::viewportEvent(event);
}

void FluentTableView::setHoveredRow(int row)
{
    // A detail row counts as no row, so moving from a data row onto its block ends the highlight
    // and emits nothing.
    if (m_model->isDetailRow(row))
        row = -1;
    if (row == m_hoveredRow)
        return;
    const int previous = m_hoveredRow;
    m_hoveredRow = row;
    // Both the row left behind and the new one need repainting; updateRow ignores -1.
    updateRow(previous);
    updateRow(row);
    if (row >= 0)
        emit rowEntered(m_model->itemAt(row));
}

void FluentTableView::updateRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

void FluentTableView::setExpandedRowGround(const QColor &ground)
{
    m_expandedRowGround = ground;
    viewport()->update();
}

void FluentTableView::paintEvent(QPaintEvent *event)
{
    // The grounds must be down before the base paints, as the delegate draws only content and
    // would be covered.
    paintRowBackgrounds(event->rect());
    QTableView::paintEvent(event);
}

// Data rows span the table's laid-out width (the columns or the viewport, whichever is wider) with
// a 1-pixel border below; detail blocks span the columns only, on a light grey ground.
void FluentTableView::paintRowBackgrounds(const QRect &dirty)
{
    if (m_model->rowCount() == 0)
        return;
    QPainter painter(viewport());
    // The grounds move with the horizontal scroll. Scrolled by 120, with columns 1000 wide in a
    // viewport of 600, a row runs from -120 to 880.
    const int left = -horizontalOffset();
    const int columnsWidth = m_model->totalWidth();
    const int rowWidth = std::max(columnsWidth, viewport()->width());
    int row = std::max(0, rowAt(dirty.top()));
    const int last = rowAt(dirty.bottom()) < 0 ? m_model->rowCount() - 1 : rowAt(dirty.bottom());
    for (; row <= last; ++row) {
        const int top = rowViewportPosition(row);
        const int height = rowHeight(row);
        const bool detail = m_model->isDetailRow(row);
        const int width = detail ? columnsWidth : rowWidth;
        // A row is known to be expanded by the detail row right after it, so the last row never
        // counts.
        const bool expanded = m_expandedRowGround.isValid() && row + 1 < m_model->rowCount()
            && m_model->isDetailRow(row + 1);
        const QColor ground = detail ? AppTheme::subtleBackground()
            : expanded               ? m_expandedRowGround
            : row == m_hoveredRow    ? AppTheme::hoverBackground()
                                     : AppTheme::surface();
        // A row of 48 gets 47 pixels of ground and one of border, the pixel that the delegate's
        // contentBox leaves free.
        painter.fillRect(QRect(left, top, width, height - 1), ground);
        painter.fillRect(QRect(left, top + height - 1, width, 1), AppTheme::divider());
    }
}
