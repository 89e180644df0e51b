#include "shared/widgets/scroll_feed.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QBoxLayout>

#include <algorithm>

ScrollFeed::ScrollFeed(QWidget *parent) : ScrollFeed(Qt::Vertical, parent) {}

ScrollFeed::ScrollFeed(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent),
      m_orientation(orientation),
      m_rows(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                            this)),
      m_check(new QTimer(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // One batch per turn of the event loop: the check runs once the rows just made have been laid out
    // and the scroll area's range follows them, so it never makes a second batch on a stale measure.
    m_check->setSingleShot(true);
    m_check->setInterval(0);
    connect(m_check, &QTimer::timeout, this, &ScrollFeed::check);
}

void ScrollFeed::setSpacing(int spacing)
{
    m_rows->setSpacing(spacing);
}

void ScrollFeed::setBatch(int rows)
{
    m_batch = std::max(1, rows);
}

void ScrollFeed::reset(int total, MakeRow make)
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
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
    makeUpTo(std::min(m_total, m_batch));
    follow();
    m_check->start();
}

void ScrollFeed::reach(int index)
{
    makeUpTo(std::min(m_total, index + 1));
}

QWidget *ScrollFeed::row(int index) const
{
    if (index < 0 || index >= m_made)
        return nullptr;
    return m_rows->itemAt(index)->widget();
}

void ScrollFeed::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
    m_check->start();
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
        m_area->verticalScrollBar()->disconnect(m_check);
        m_area->horizontalScrollBar()->disconnect(m_check);
    }
    m_area = area;
    if (!area)
        return;
    QScrollBar *bar = m_orientation == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, m_check, qOverload<>(&QTimer::start));
    connect(bar, &QScrollBar::rangeChanged, m_check, qOverload<>(&QTimer::start));
}

// Makes the next batch when the last row made lies less than a view's length beyond the view (below it,
// or to its right for a row).
void ScrollFeed::check()
{
    if (m_made >= m_total || !m_area || !isVisible())
        return;
    // Measured by what the rows ask of the layout rather than by the feed's size: the rows just made
    // may not be laid out yet, and a stale size would make the next batch at once.
    QWidget *view = m_area->viewport();
    const QPoint start = mapTo(view, QPoint(0, 0));
    const QSize rows = m_rows->sizeHint();
    const bool across = m_orientation == Qt::Horizontal;
    const int end = across ? start.x() + rows.width() : start.y() + rows.height();
    const int length = across ? view->width() : view->height();
    if (end - length > length)
        return;
    makeUpTo(std::min(m_total, m_made + m_batch));
}

void ScrollFeed::makeUpTo(int end)
{
    const int from = m_made;
    if (end <= from || !m_make)
        return;
    for (int index = from; index < end; ++index) {
        QWidget *row = m_make(index);
        m_rows->addWidget(row);
    }
    m_made = end;
    emit rowsMade(from, end - from);
}
