#include "shared/widgets/scroll_feed.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

ScrollFeed::ScrollFeed(QWidget *parent)
    : QWidget(parent),
      m_rows(new QVBoxLayout(this)),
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
// resized, and its value as the user scrolls.
void ScrollFeed::follow()
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(up);
    if (area == m_area)
        return;
    if (m_area)
        m_area->verticalScrollBar()->disconnect(this);
    m_area = area;
    if (!area)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, m_check, qOverload<>(&QTimer::start));
    connect(bar, &QScrollBar::rangeChanged, m_check, qOverload<>(&QTimer::start));
}

// Makes the next batch when the last row made lies less than a view's height below the view.
void ScrollFeed::check()
{
    if (m_made >= m_total || !m_area || !isVisible())
        return;
    // Measured by what the rows ask of the layout rather than by the feed's height: the rows just made
    // may not be laid out yet, and a stale height would make the next batch at once. Rows that wrap
    // (chips that flow, word-wrapped text) are measured at the feed's width: their size hints speak of
    // one line and would make batch after batch for a view they already fill.
    QWidget *view = m_area->viewport();
    const int rowsHeight = m_rows->hasHeightForWidth() ? m_rows->heightForWidth(width())
                                                       : m_rows->sizeHint().height();
    const int bottom = mapTo(view, QPoint(0, 0)).y() + rowsHeight;
    if (bottom - view->height() > view->height())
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
