#include "shared/widgets/scroll_feed.h"

#include "core/utils/batches_per_turn.h"
#include "shared/widgets/height_keeping_box.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// The most rows a block holds. A box sums its parts' greatest lengths in an int: past 128 rows that may
// grow without end, the sum ran over and the block took its rows' least length, squeezing every row.
constexpr int kBlockRows = 50;

} // namespace

ScrollFeed::ScrollFeed(QWidget *parent) : ScrollFeed(Qt::Vertical, parent) {}

ScrollFeed::ScrollFeed(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent),
      m_orientation(orientation),
      m_blocks(new HeightKeepingBox(orientation, this, 0)),
      m_batches(new BatchesPerTurn(defaultBatch, [this](qsizetype rows) { return nextBatch(int(rows)); }, this))
{
    // The feed grows to the length of its blocks as soon as one is added, before the scroll area around it
    // follows: squeezed for a turn into the old length, every row made before was laid out twice a step.
    m_blocks->setSizeConstraint(QLayout::SetMinimumSize);
}

void ScrollFeed::setSpacing(int spacing)
{
    m_spacing = spacing;
    m_blocks->setSpacing(spacing);
    for (int index = 0; index < m_blocks->count(); ++index) {
        if (QWidget *block = m_blocks->itemAt(index)->widget())
            block->layout()->setSpacing(spacing);
    }
}

void ScrollFeed::setBatch(int rows)
{
    m_batches->setSize(rows);
}

void ScrollFeed::reset(int total, MakeRow make)
{
    m_toLastRowAt = -1;
    m_madeRows.clear();
    while (QLayoutItem *item = m_blocks->takeAt(0)) {
        // Later: a reset may come from a click on one of these rows.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_make = std::move(make);
    m_total = std::max(0, total);
    m_made = 0;
    makeUpTo(std::min(m_total, int(m_batches->size())));
    follow();
    m_batches->startNextTurn();
}

void ScrollFeed::reach(int index)
{
    makeUpTo(std::min(m_total, index + 1));
}

QWidget *ScrollFeed::row(int index) const
{
    return m_madeRows.value(index);
}

void ScrollFeed::toFirstRow()
{
    m_toLastRowAt = -1;
    if (QScrollBar *along = bar())
        along->setValue(along->minimum());
}

void ScrollFeed::toLastRow()
{
    if (!bar())
        return;
    m_toLastRowAt = bar()->value();
    m_batches->start();
}

// Home and End that reach the scroll area: no part of a row took them (a text box keeps its own). The kind
// of event is asked first: the area also sends events while it is destroyed, when it is no scroll area any
// more and the guarded pointer to it must not be read.
bool ScrollFeed::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != m_area)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier)) != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_Home) {
        toFirstRow();
        return true;
    }
    if (key->key() == Qt::Key_End) {
        toLastRow();
        return true;
    }
    return false;
}

void ScrollFeed::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
    m_batches->startNextTurn();
}

// The nearest scroll area around the feed: its range changes as rows are laid out and as its view is
// resized, and its value as the user scrolls (the bar along the feed).
void ScrollFeed::follow()
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(up);
    if (area == m_area)
        return;
    if (m_area) {
        m_area->verticalScrollBar()->disconnect(m_batches);
        m_area->horizontalScrollBar()->disconnect(m_batches);
        m_area->removeEventFilter(this);
    }
    m_area = area;
    if (!area)
        return;
    area->installEventFilter(this);
    connect(bar(), &QScrollBar::valueChanged, m_batches, &BatchesPerTurn::startNextTurn);
    connect(bar(), &QScrollBar::rangeChanged, m_batches, &BatchesPerTurn::startNextTurn);
}

// The bar of the scroll area that runs along the feed.
QScrollBar *ScrollFeed::bar() const
{
    if (!m_area)
        return nullptr;
    return m_orientation == Qt::Horizontal ? m_area->horizontalScrollBar() : m_area->verticalScrollBar();
}

// A turn's batch: a step of End while it runs, else the next rows when the view nears the last one made.
// Whether another turn is due at once; otherwise the next comes when the scroll area's range or value
// changes, once the rows just made have been laid out, so that no batch is made on a stale measure.
bool ScrollFeed::nextBatch(int rows)
{
    if (m_toLastRowAt >= 0)
        return stepToLastRow(rows);
    check(rows);
    return false;
}

// Makes the next `rows` rows when the last row made lies less than a view's length beyond the view (below
// it, or to its right for a row).
void ScrollFeed::check(int rows)
{
    if (m_made >= m_total || !m_area || !isVisible())
        return;
    QWidget *view = m_area->viewport();
    const QPoint start = mapTo(view, QPoint(0, 0));
    const bool across = m_orientation == Qt::Horizontal;
    const int end = (across ? start.x() : start.y()) + rowsLength();
    const int length = across ? view->width() : view->height();
    if (end - length > length)
        return;
    makeUpTo(std::min(m_total, m_made + rows));
}

// One step of End: the next `rows` rows, and the bar at the end of what is laid out. The next step comes at the
// next turn, once the batch is laid out, and with every row made, as the range follows the last ones; a bar
// that is no longer where the last step put it was moved by the user. Whether rows were made.
bool ScrollFeed::stepToLastRow(int rows)
{
    QScrollBar *along = bar();
    if (!along || !isVisible() || along->value() != m_toLastRowAt || (m_made >= m_total && lastRowShown())) {
        m_toLastRowAt = -1;
        return false;
    }
    const bool more = m_made < m_total;
    makeUpTo(std::min(m_total, m_made + rows));
    along->setValue(along->maximum());
    m_toLastRowAt = along->value();
    return more;
}

// Whether the last row is laid out at the feed's end and lies whole in the view (the view's length at most, when
// it is longer). A row whose block is not laid out yet still has the place it was made at.
bool ScrollFeed::lastRowShown() const
{
    const QWidget *last = row(m_total - 1);
    if (!last || !last->isVisible())
        return m_total == 0;
    const QPoint end = last->mapTo(this, QPoint(last->width(), last->height()));
    if ((m_orientation == Qt::Horizontal ? end.x() : end.y()) != rowsLength())
        return false;
    const QWidget *view = m_area->viewport();
    const QRect place(last->mapTo(view, QPoint(0, 0)), last->size());
    if (m_orientation == Qt::Horizontal)
        return place.right() < view->width() && place.left() >= std::min(0, view->width() - place.width());
    return place.bottom() < view->height() && place.top() >= std::min(0, view->height() - place.height());
}

// Measured by what the rows ask of the layout rather than by the feed's size: the rows just made may not be
// laid out yet, and a stale size would make the next batch at once. Rows that wrap (chips that flow,
// word-wrapped text) are measured at the feed's width: their size hints speak of one line and would make
// batch after batch for a view they already fill.
int ScrollFeed::rowsLength() const
{
    if (m_orientation == Qt::Horizontal)
        return m_blocks->sizeHint().width();
    return m_blocks->hasHeightForWidth() ? m_blocks->heightForWidth(width()) : m_blocks->sizeHint().height();
}

// The rows go into blocks of their own, not shown while they are added and shown with them at once: added
// to a shown column one by one, each row's showing laid the column out again.
void ScrollFeed::makeUpTo(int end)
{
    const int from = m_made;
    if (end <= from || !m_make)
        return;
    for (int first = from; first < end; first += kBlockRows)
        addBlock(first, std::min(end, first + kBlockRows));
    m_made = end;
    emit rowsMade(from, end - from);
}

// A block of the rows from `from` to before `to`. It is as long as its rows ask, never squeezed below (a
// block of rows that wrap is laid out at their height for its width by its column).
void ScrollFeed::addBlock(int from, int to)
{
    auto *block = new QWidget(this);
    auto *column = new HeightKeepingBox(m_orientation, block, m_spacing);
    for (int index = from; index < to; ++index) {
        QWidget *row = m_make(index);
        column->addWidget(row);
        m_madeRows.append(row);
    }
    if (m_orientation == Qt::Horizontal)
        block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    else if (!column->hasHeightForWidth())
        block->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_blocks->addWidget(block);
    block->setVisible(true);
}
