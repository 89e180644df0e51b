/*
 * Joins a table model, its view and an empty widget in a stack that shows the view or, with no
 * items, the empty widget. Columns, item counts, expanded rows and sorting go to the model, row
 * height and the detail builder to the view; each new item count picks the page again. Widgets
 * over the header belong to no layout, so they are placed by hand whenever the header's geometry,
 * a section's width or the horizontal scroll changes. A header click steps the sort on and then
 * reports it.
 */
#include "shared/widgets/table/fluent_table_base.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/right_drag_scroll.h"
#include "shared/widgets/table/fluent_table_header.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>

#include <cmath>

namespace {

QWidget *defaultEmptyWidget()
{
    auto *label = TextLabel::plain(QStringLiteral("暂无数据"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::secondaryText());
    label->setPalette(palette);
    return label;
}

} // namespace

FluentTableBase::FluentTableBase(qreal rowHeight, QWidget *parent)
    : QWidget(parent),
      m_model(new FluentTableModel(this)),
      m_view(new FluentTableView(m_model)),
      m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_view);
    setRowHeight(rowHeight);
    // Null puts the default widget in, so m_emptyWidget is set before any item count can ask for
    // it.
    setEmptyWidget(nullptr);

    auto *drag = new RightDragScroll(m_view->horizontalScrollBar(), m_view->viewport());
    // A right drag begun on the header scrolls the columns too, as one on the rows does.
    drag->addSurface(m_view->header()->viewport());

    connect(m_view, &FluentTableView::rowEntered, this, &FluentTableBase::rowHovered);
    connect(m_view->header(), &QHeaderView::sectionClicked, this, &FluentTableBase::onHeaderClicked);
    connect(m_view->header(), &QHeaderView::geometriesChanged, this, &FluentTableBase::placeHeaderWidgets);
    connect(m_view->header(), &QHeaderView::sectionResized, this, &FluentTableBase::placeHeaderWidgets);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &FluentTableBase::placeHeaderWidgets);
}

void FluentTableBase::setRowHeight(qreal height)
{
    // Rounded to whole pixels: 47.5 becomes 48.
    m_view->setDataRowHeight(static_cast<int>(std::lround(height)));
}

qreal FluentTableBase::rowHeight() const
{
    return m_view->dataRowHeight();
}

void FluentTableBase::setEmptyWidget(QWidget *emptyWidget)
{
    // The table owns its empty widget and deletes it here at once, so a caller must not use the
    // old one after setting another.
    if (m_emptyWidget) {
        m_stack->removeWidget(m_emptyWidget);
        delete m_emptyWidget;
    }
    m_emptyWidget = emptyWidget ? emptyWidget : defaultEmptyWidget();
    m_stack->addWidget(m_emptyWidget);
    showTableOrEmpty();
}

void FluentTableBase::setHeaderWidget(int column, QWidget *widget)
{
    // A column without a widget gives null, which delete ignores. With a null `widget` this
    // removal is all that happens.
    delete m_headerWidgets.take(column);
    if (!widget)
        return;
    // As a child of the viewport it shares the coordinates that sectionViewportPosition gives.
    widget->setParent(m_view->header()->viewport());
    m_headerWidgets.insert(column, widget);
    widget->show();
    placeHeaderWidgets();
}

void FluentTableBase::placeHeaderWidgets()
{
    const FluentTableHeader *header = m_view->header();
    for (auto it = m_headerWidgets.cbegin(); it != m_headerWidgets.cend(); ++it) {
        // The columns may have become fewer since the widget was set. It is kept, hidden, and
        // shown again once its column is back.
        if (it.key() >= header->count()) {
            it.value()->hide();
            continue;
        }
        // The position already counts the scroll: a section that starts at 300 lies at 180 when
        // the header is scrolled by 120.
        it.value()->setGeometry(header->sectionViewportPosition(it.key()), 0, header->sectionSize(it.key()),
                                header->height());
        it.value()->show();
    }
}

void FluentTableBase::setExpandedRows(QHash<int, bool> expandedRows)
{
    m_model->setExpandedRows(std::move(expandedRows));
}

const QHash<int, bool> &FluentTableBase::expandedRows() const
{
    return m_model->expandedRows();
}

void FluentTableBase::setDetailBuilder(std::function<QWidget *(int row)> detailBuilder)
{
    // Read before the move below, which may leave the function empty. The view has the builder
    // before the model turns details on.
    const bool enabled = static_cast<bool>(detailBuilder);
    m_view->setDetailBuilder(std::move(detailBuilder));
    m_model->setDetailsEnabled(enabled);
}

// Emits nothing by itself; only a click on the header reports through sortChanged.
void FluentTableBase::setSort(int column, Qt::SortOrder order)
{
    m_model->setSort(column, order);
    m_view->header()->viewport()->update();
}

int FluentTableBase::sortColumn() const
{
    return m_model->sortColumn();
}

Qt::SortOrder FluentTableBase::sortOrder() const
{
    return m_model->sortOrder();
}

void FluentTableBase::setSortedByCaller(bool sortedByCaller)
{
    m_model->setSortedByCaller(sortedByCaller);
}

void FluentTableBase::setModelColumns(QList<FluentTableModel::Column> columns)
{
    m_model->setColumns(std::move(columns));
    // The new columns may take away sections that have a widget or bring them back.
    placeHeaderWidgets();
}

void FluentTableBase::setItemCount(int count)
{
    m_model->setItemCount(count);
    showTableOrEmpty();
}

void FluentTableBase::setItemCount(int count, QHash<int, bool> expandedRows)
{
    m_model->setItemCount(count, std::move(expandedRows));
    showTableOrEmpty();
}

void FluentTableBase::onHeaderClicked(int column)
{
    if (!m_model->isSortable(column))
        return;
    // Clicks on one column go from descending to ascending to unsorted, which is column -1. With
    // column 1 sorted, a click on column 2 starts over at descending there.
    if (column != m_model->sortColumn())
        setSort(column, Qt::DescendingOrder);
    else if (m_model->sortOrder() == Qt::DescendingOrder)
        setSort(column, Qt::AscendingOrder);
    else
        setSort(-1, Qt::DescendingOrder);
    // Read back from the model after the change, so a listener gets the sort it now holds.
    emit sortChanged(m_model->sortColumn(), m_model->sortOrder());
}

void FluentTableBase::showTableOrEmpty()
{
    // The count is the model's own, so the model must be updated before this is called.
    m_stack->setCurrentWidget(m_model->itemCount() == 0 ? m_emptyWidget : static_cast<QWidget *>(m_view));
}
