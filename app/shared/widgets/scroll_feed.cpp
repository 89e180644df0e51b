#include "shared/widgets/scroll_feed.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// The rows are held in pages, and the pages in volumes: a batch lays out its new page, the pages of one
// volume and the volumes, whatever the count of rows made before it. With every row in one layout, each
// batch laid out every row again, and squeezed them all for a turn while the layout's length still
// followed the rows just made: over a second per batch at 5,000 rows of folders.
constexpr int kScrollFeedPageRows = 50;
constexpr int kScrollFeedVolumePages = 50;
constexpr int kScrollFeedVolumeRows = kScrollFeedPageRows * kScrollFeedVolumePages;

} // namespace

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
    // A page that takes new rows is laid out before the volume and the feed around it follow its length:
    // they first grow to the length of their parts (their least, as the parts cannot shrink), so that no
    // other page, and no row in it, is squeezed for a turn and laid out again.
    m_rows->setSizeConstraint(QLayout::SetMinimumSize);
    // One batch per turn of the event loop: the check runs once the rows just made have been laid out
    // and the scroll area's range follows them, so it never makes a second batch on a stale measure.
    m_check->setSingleShot(true);
    m_check->setInterval(0);
    connect(m_check, &QTimer::timeout, this, &ScrollFeed::check);
}

void ScrollFeed::setSpacing(int spacing)
{
    m_spacing = spacing;
    m_rows->setSpacing(spacing);
    for (int volume = 0; volume < m_rows->count(); ++volume) {
        QLayout *pages = m_rows->itemAt(volume)->widget()->layout();
        pages->setSpacing(spacing);
        for (int page = 0; page < pages->count(); ++page)
            pages->itemAt(page)->widget()->layout()->setSpacing(spacing);
    }
}

void ScrollFeed::setBatch(int rows)
{
    m_batch = std::max(1, rows);
}

void ScrollFeed::reset(int total, MakeRow make)
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // Later, with its rows: a reset may come from a click on one of these rows.
        item->widget()->hide();
        item->widget()->deleteLater();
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
    const QLayout *pages = m_rows->itemAt(index / kScrollFeedVolumeRows)->widget()->layout();
    const QLayout *page
        = pages->itemAt(index % kScrollFeedVolumeRows / kScrollFeedPageRows)->widget()->layout();
    return page->itemAt(index % kScrollFeedPageRows)->widget();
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
    QScrollBar *bar
        = m_orientation == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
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
        pageFor(index)->layout()->addWidget(row);
    }
    m_made = end;
    emit rowsMade(from, end - from);
}

// The page that takes the row at `index`: the last one, or a new one every kScrollFeedPageRows rows, in a
// new volume every kScrollFeedVolumeRows rows.
QWidget *ScrollFeed::pageFor(int index)
{
    if (index % kScrollFeedVolumeRows == 0)
        m_rows->addWidget(part(this, true));
    QWidget *volume = m_rows->itemAt(m_rows->count() - 1)->widget();
    QLayout *pages = volume->layout();
    if (index % kScrollFeedPageRows == 0)
        pages->addWidget(part(volume, false));
    return pages->itemAt(pages->count() - 1)->widget();
}

// An empty volume or page in `parent`, its parts laid out along the feed. Along the feed it is as long as
// its parts ask, never less; a volume grows to that length itself as soon as a page in it grows (see the
// constructor).
QWidget *ScrollFeed::part(QWidget *parent, bool volume) const
{
    auto *part = new QWidget(parent);
    if (m_orientation == Qt::Horizontal)
        part->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    else
        part->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *parts = new QBoxLayout(m_rows->direction(), part);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(m_spacing);
    if (volume)
        parts->setSizeConstraint(QLayout::SetMinimumSize);
    return part;
}
