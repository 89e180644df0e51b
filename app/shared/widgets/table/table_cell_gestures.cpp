/*
 * Turns the raw mouse events of a table's viewport into taps, long presses and context-menu
 * requests on data cells. A left press records its cell and starts a one-shot timer. The timeout,
 * a release, a drag, the pointer leaving or a menu request then clears m_pressActive, so one press
 * gives a tap or a long press but not both. Positions go through cellAt(), which answers with item
 * -1 where there is no data cell.
 */
#include "shared/widgets/table/table_cell_gestures.h"

#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"

#include <QApplication>
#include <QMouseEvent>

TableCellGestures::TableCellGestures(FluentTableView *view, QObject *parent)
    : QObject(parent), m_view(view), m_viewport(view->viewport())
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(defaultHoldTime);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // Cleared before the signal goes out, so the release that follows finds no active press
        // and is no tap.
        m_pressActive = false;
        if (m_pressed.item >= 0)
            emit longPressed(m_pressed.item, m_pressed.column, m_pressed.inCell);
    });
    view->viewport()->installEventFilter(this);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives this signal's position in viewport coordinates, which is what
    // cellAt() takes.
    connect(view, &QWidget::customContextMenuRequested, this, &TableCellGestures::onContextMenu);
}

void TableCellGestures::setHotSpot(std::function<bool(int, int, QPoint)> hotSpot)
{
    m_hotSpot = std::move(hotSpot);
}

void TableCellGestures::setHoldTime(std::chrono::milliseconds holdTime)
{
    m_hold.setInterval(holdTime);
}

TableCellGestures::Cell TableCellGestures::cellAt(QPoint viewportPosition) const
{
    if (!m_view)
        return {};
    const QModelIndex index = m_view->indexAt(viewportPosition);
    const auto *model = qobject_cast<const FluentTableModel *>(m_view->model());
    // Empty space and detail rows end as the default cell, whose item is -1.
    if (!index.isValid() || !model || model->isDetailRow(index.row()))
        return {};
    const QRect rect = m_view->visualRect(index);
    // The model turns the view's row into the item's index. The point is taken from the cell's
    // corner: (130, 45) in a cell starting at (100, 40) gives (30, 5).
    return {model->itemAt(index.row()), index.column(), viewportPosition - rect.topLeft()};
}

bool TableCellGestures::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport still sends events while it is destroyed, when the view around it is no view any
    // more: which events are ours is told by the viewport alone.
    if (!m_viewport || watched != m_viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            pressed(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            released(mouse->position().toPoint());
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        moved(mouse->position().toPoint(), mouse->buttons() & Qt::LeftButton);
        break;
    }
    case QEvent::Leave:
        m_hold.stop();
        m_pressActive = false;
        m_viewport->unsetCursor();
        break;
    default:
        break;
    }
    // No event is consumed here, so the view still gets its presses and moves for its own
    // handling.
    return QObject::eventFilter(watched, event);
}

void TableCellGestures::pressed(QPoint viewportPosition)
{
    m_pressed = cellAt(viewportPosition);
    m_pressPosition = viewportPosition;
    // A press outside the data cells also replaces the one before, so no old cell can be tapped
    // later.
    m_pressActive = m_pressed.item >= 0;
    if (m_pressActive)
        m_hold.start();
}

void TableCellGestures::released(QPoint viewportPosition)
{
    m_hold.stop();
    if (!m_pressActive)
        return;
    m_pressActive = false;
    const Cell cell = cellAt(viewportPosition);
    // A release over another cell is no tap, though the pointer may move within the pressed one.
    if (cell.item == m_pressed.item && cell.column == m_pressed.column)
        emit tapped(cell.item, cell.column, cell.inCell);
}

void TableCellGestures::moved(QPoint viewportPosition, bool leftHeld)
{
    // Measured from where the press began, so a slow drift adds up. With a drag distance of 10, a
    // move by (6, 4) ends the press, and coming back does not revive it.
    if (leftHeld && m_pressActive
        && (viewportPosition - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        m_hold.stop();
        m_pressActive = false;
    }
    if (!m_hotSpot)
        return;
    const Cell cell = cellAt(viewportPosition);
    // The hot spot function is asked about data cells only, so it need not handle an index of -1.
    const bool hot = cell.item >= 0 && m_hotSpot(cell.item, cell.column, cell.inCell);
    if (hot)
        m_view->viewport()->setCursor(Qt::PointingHandCursor);
    else
        m_view->viewport()->unsetCursor();
}

void TableCellGestures::onContextMenu(QPoint viewportPosition)
{
    // The hold ends before the signal, so no long press can fire while a menu is open.
    m_hold.stop();
    m_pressActive = false;
    const Cell cell = cellAt(viewportPosition);
    if (cell.item >= 0)
        emit contextMenuRequested(cell.item, cell.column, cell.inCell,
                                  m_view->viewport()->mapToGlobal(viewportPosition));
}
