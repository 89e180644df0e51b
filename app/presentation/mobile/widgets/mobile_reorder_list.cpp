/*
 * Shows a list whose rows can be dragged to a new place by a handle. WidgetWindow asks makeRow()
 * for row widgets, and makeRow() puts this object's event filter on each handle; press, move and
 * release then run beginDrag(), dragTo() and endDrag(). m_dragFrom and m_dragAt hold the starting
 * and the current place, both -1 when nothing is dragged. The owner's order is untouched during
 * the drag and is told of the result once, through reordered().
 */
#include "presentation/mobile/widgets/mobile_reorder_list.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/widget_window.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

MobileReorderList::MobileReorderList(QWidget *parent)
    : QWidget(parent), m_window(new WidgetWindow(Qt::Vertical, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_window);
}

void MobileReorderList::setRows(int total, MakeRow make)
{
    // Cleared before the reset, because makeRow() reads both through itemAt() and must not apply
    // an old drag to the new rows.
    m_dragFrom = -1;
    m_dragAt = -1;
    m_make = std::move(make);
    m_window->resetUniform(total, [this](int place, QWidget *parent) { return makeRow(place, parent); });
}

int MobileReorderList::rowCount() const
{
    return m_window->count();
}

QList<QWidget *> MobileReorderList::madeRows() const
{
    return m_window->widgets();
}

QAbstractScrollArea *MobileReorderList::scrollArea() const
{
    return m_window;
}

int MobileReorderList::itemAt(int place) const
{
    // A row made during a drag stands in the new order, while m_make still knows the order from
    // before it, so its place is translated back first.
    return WidgetWindow::placeBeforeMove(place, m_dragFrom, m_dragAt);
}

QWidget *MobileReorderList::makeRow(int place, QWidget *parent)
{
    const Row row = m_make(itemAt(place), parent);
    row.handle->installEventFilter(this);
    row.handle->setCursor(Qt::OpenHandCursor);
    return row.widget;
}

int MobileReorderList::placeOfHandle(const QObject *handle) const
{
    const QWidget *row = qobject_cast<const QWidget *>(handle);
    // The handle may sit at any depth inside its row; the row is the ancestor directly below the
    // viewport. A handle outside the viewport ends in null and gives -1.
    while (row && row->parentWidget() != m_window->viewport())
        row = row->parentWidget();
    return row ? m_window->placeOf(row) : -1;
}

// The handle keeps the pointer while the button is down, so its events carry the whole drag.
bool MobileReorderList::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const int place = placeOfHandle(watched);
    if (place < 0)
        return QWidget::eventFilter(watched, event);
    auto *handle = static_cast<QWidget *>(watched);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        // A further press during a drag is refused, so the starting place cannot be overwritten.
        if (mouse->button() != Qt::LeftButton || m_dragFrom >= 0)
            return false;
        beginDrag(place, handle);
        return true;
    case QEvent::MouseMove:
        if (m_dragFrom < 0)
            return false;
        // The handle travels with its row, so its own coordinates would not do; the point is
        // mapped to the viewport and the scroll value added to get a place along the whole list.
        dragTo(handle->mapTo(m_window->viewport(), mouse->position().toPoint()).y() + m_window->bar()->value());
        return true;
    default:
        if (m_dragFrom < 0 || mouse->button() != Qt::LeftButton)
            return false;
        endDrag(handle);
        return true;
    }
}

void MobileReorderList::beginDrag(int place, QWidget *handle)
{
    m_dragFrom = place;
    m_dragAt = place;
    m_window->setHeld(place);
    handle->setCursor(Qt::ClosedHandCursor);
    setDragged(m_window->widget(place), true);
}

// The dragged row goes below every other row whose centre lies above the pointer; rows of one height
// keep their places' measures while another passes them. `y` is the pointer's place along the whole
// list, which scrolls to keep it in view.
void MobileReorderList::dragTo(int y)
{
    int target = 0;
    for (int place = 0; place < m_window->count(); ++place) {
        if (place == m_dragFrom)
            continue;
        // With rows of 50, the first one dragged and y at 130, the centres 75 and 125 lie above
        // the pointer and 175 does not, so the target is 2.
        if (m_window->start(place) + m_window->extent(place) / 2 >= y)
            break;
        ++target;
    }
    // Comes before the early return, so the list goes on scrolling while the target stays the
    // same.
    m_window->ensureShown(y, 24);
    if (target == m_dragAt)
        return;
    const int from = m_dragAt;
    m_dragAt = target;
    m_window->movePlace(from, target);
}

void MobileReorderList::endDrag(QWidget *handle)
{
    const int from = m_dragFrom;
    const int to = m_dragAt;
    handle->setCursor(Qt::OpenHandCursor);
    setDragged(m_window->widget(to), false);
    // The drag is cleared before the signal, so a slot that calls setRows() or itemAt() finds no
    // drag under way.
    m_dragFrom = -1;
    m_dragAt = -1;
    m_window->setHeld(-1);
    // A row dropped where it started emits nothing. Otherwise `to` is the index it has once taken
    // out and put back in.
    if (from != to)
        emit reordered(from, to);
}

void MobileReorderList::setDragged(QWidget *row, bool dragged)
{
    row->setAutoFillBackground(dragged);
    QPalette palette = row->palette();
    palette.setColor(QPalette::Window, dragged ? AppTheme::hoverBackground() : AppTheme::surface());
    row->setPalette(palette);
}
