#include "presentation/mobile/widgets/mobile_reorder_list.h"

#include "shared/theme/app_theme.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

MobileReorderList::MobileReorderList(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void MobileReorderList::setRows(const QList<Row> &rows)
{
    m_dragFrom = -1;
    m_dragAt = -1;
    // Later: a drop replaces the rows from within the handle's own release event.
    for (const Row &row : std::as_const(m_rows)) {
        m_layout->removeWidget(row.widget);
        row.widget->hide();
        row.widget->deleteLater();
    }
    m_rows = rows;
    for (int index = 0; index < m_rows.size(); ++index) {
        m_layout->insertWidget(index, m_rows.at(index).widget);
        m_rows.at(index).handle->installEventFilter(this);
        m_rows.at(index).handle->setCursor(Qt::OpenHandCursor);
    }
}

int MobileReorderList::rowOfHandle(const QObject *handle) const
{
    for (int index = 0; index < m_rows.size(); ++index) {
        if (m_rows.at(index).handle == handle)
            return index;
    }
    return -1;
}

// The handle keeps the pointer while the button is down, so its events carry the whole drag.
bool MobileReorderList::eventFilter(QObject *watched, QEvent *event)
{
    const int row = rowOfHandle(watched);
    if (row < 0)
        return QWidget::eventFilter(watched, event);
    auto *handle = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        beginDrag(row);
        return true;
    case QEvent::MouseMove:
        if (m_dragFrom < 0)
            return false;
        dragTo(handle->mapTo(this, static_cast<QMouseEvent *>(event)->position().toPoint()));
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragFrom < 0 || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        endDrag();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void MobileReorderList::beginDrag(int row)
{
    m_dragFrom = row;
    m_dragAt = row;
    m_centres.clear();
    for (const Row &each : std::as_const(m_rows))
        m_centres.append(each.widget->geometry().center().y());
    m_rows.at(row).handle->setCursor(Qt::ClosedHandCursor);
    setDragged(m_rows.at(row).widget, true);
}

// The dragged row goes below every other row whose centre lies above the pointer, measured where the
// rows stood when the drag began.
void MobileReorderList::dragTo(const QPoint &inList)
{
    int target = 0;
    for (int index = 0; index < m_centres.size(); ++index) {
        if (index != m_dragFrom && m_centres.at(index) < inList.y())
            ++target;
    }
    if (auto *scroll
        = qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        scroll->ensureVisible(inList.x(), inList.y(), 0, 24);
    if (target == m_dragAt)
        return;
    const Row moving = m_rows.takeAt(m_dragAt);
    m_rows.insert(target, moving);
    m_layout->removeWidget(moving.widget);
    m_layout->insertWidget(target, moving.widget);
    m_dragAt = target;
}

void MobileReorderList::endDrag()
{
    const int from = m_dragFrom;
    const int to = m_dragAt;
    m_dragFrom = -1;
    m_dragAt = -1;
    m_rows.at(to).handle->setCursor(Qt::OpenHandCursor);
    setDragged(m_rows.at(to).widget, false);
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
