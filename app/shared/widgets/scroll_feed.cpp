#include "shared/widgets/scroll_feed.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A column that keeps its heights at the last widths it was asked, until its rows change. A box layout
// keeps one width, and the height a layout's minimum asks of a row is kept by no one: the layouts around
// the feed ask it at a width each (their hints' and the scroll area's view, with its bar and without),
// and every row of every column was measured again each time.
class HeightKeepingColumn : public QVBoxLayout
{
public:
    explicit HeightKeepingColumn(QWidget *parent, int spacing) : QVBoxLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
    }

    int heightForWidth(int width) const override { return heightsAt(width).height; }
    int minimumHeightForWidth(int width) const override { return heightsAt(width).minimum; }

    // Rows whose height follows their width are laid out at that height, also in a widget that has not
    // grown to it yet (a batch just added is laid out before the column around it grows): squeezed into
    // the old height, every row was resized, and resized back once the widget had grown, at every step.
    void setGeometry(const QRect &rect) override
    {
        if (!hasHeightForWidth()) {
            QVBoxLayout::setGeometry(rect);
            return;
        }
        const int rowsHeight = heightForWidth(rect.width());
        QVBoxLayout::setGeometry(QRect(rect.topLeft(), QSize(rect.width(), std::max(rect.height(), rowsHeight))));
    }

    void invalidate() override
    {
        m_kept.clear();
        QVBoxLayout::invalidate();
    }

private:
    struct Heights
    {
        int width;
        int height;
        int minimum;
    };

    static constexpr qsizetype keptWidths = 8;

    const Heights &heightsAt(int width) const
    {
        for (const Heights &kept : m_kept) {
            if (kept.width == width)
                return kept;
        }
        if (m_kept.size() == keptWidths)
            m_kept.removeLast();
        // Kept before the minimum is asked: the box layout's minimum asks its height at the same width.
        m_kept.prepend({width, QVBoxLayout::heightForWidth(width), -1});
        const int minimum = QVBoxLayout::minimumHeightForWidth(width);
        m_kept.first().minimum = minimum;
        return m_kept.first();
    }

    mutable QList<Heights> m_kept;
};

} // namespace

ScrollFeed::ScrollFeed(QWidget *parent)
    : QWidget(parent),
      m_blocks(new HeightKeepingColumn(this, 0)),
      m_check(new QTimer(this))
{
    // One batch per turn of the event loop: the check runs once the rows just made have been laid out
    // and the scroll area's range follows them, so it never makes a second batch on a stale measure.
    m_check->setSingleShot(true);
    m_check->setInterval(0);
    connect(m_check, &QTimer::timeout, this, &ScrollFeed::check);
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
    m_batch = std::max(1, rows);
}

void ScrollFeed::reset(int total, MakeRow make)
{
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
    return m_madeRows.value(index);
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
    const int rowsHeight = m_blocks->hasHeightForWidth() ? m_blocks->heightForWidth(width())
                                                         : m_blocks->sizeHint().height();
    const int bottom = mapTo(view, QPoint(0, 0)).y() + rowsHeight;
    if (bottom - view->height() > view->height())
        return;
    makeUpTo(std::min(m_total, m_made + m_batch));
}

// The rows go into a block of their own, not shown while they are added and shown with it at once: added to
// a shown column one by one, each row's showing laid the column out again.
void ScrollFeed::makeUpTo(int end)
{
    const int from = m_made;
    if (end <= from || !m_make)
        return;
    auto *block = new QWidget(this);
    auto *column = new HeightKeepingColumn(block, m_spacing);
    for (int index = from; index < end; ++index) {
        QWidget *row = m_make(index);
        column->addWidget(row);
        m_madeRows.append(row);
    }
    m_blocks->addWidget(block);
    block->setVisible(true);
    m_made = end;
    emit rowsMade(from, end - from);
}
