/*
 * Shows a long row or column of widgets while keeping only those in view, plus one held one. The
 * owner's length function fills a table of start positions, and scrolling, resizing or remeasuring
 * then runs one placing step that reads the table and the bar's value, makes what is lacking and
 * drops what has left. Spacing and margins may be set before the first reset, since with no places
 * neither of the owner's functions is called.
 */
#include "shared/widgets/widget_window.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

WidgetWindow::WidgetWindow(Qt::Orientation orientation, QWidget *parent)
    : QAbstractScrollArea(parent), m_orientation(orientation)
{
    setFrameShape(QFrame::NoFrame);
    // As a scroll area's view: the ground of what lies under it.
    viewport()->setBackgroundRole(QPalette::NoRole);
    if (orientation == Qt::Horizontal)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar()->setSingleStep(20);
}

void WidgetWindow::setSpacing(int spacing)
{
    m_spacing = std::max(0, spacing);
    remeasure();
}

void WidgetWindow::setMargins(int before, int after)
{
    m_before = std::max(0, before);
    m_after = std::max(0, after);
    remeasure();
}

QScrollBar *WidgetWindow::bar() const
{
    return m_orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
}

// Later: a reset may come from a click on one of these widgets.
void WidgetWindow::putAway(QWidget *widget)
{
    // Hidden at once, since the deferred delete leaves it on screen until the event loop runs.
    widget->hide();
    widget->deleteLater();
}

void WidgetWindow::putAwayAll()
{
    for (const auto &[place, widget] : m_widgets)
        putAway(widget);
    m_widgets.clear();
    m_held = -1;
}

void WidgetWindow::reset(int count, Extent extent, Make make)
{
    putAwayAll();
    m_extent = std::move(extent);
    m_make = std::move(make);
    // One entry more than there are places, so that a place's length can be read from the start
    // after it; count() relies on this.
    m_starts.resize(std::max(0, count) + 1);
    remeasure();
}

// The first place's widget is made at once, to be measured, and kept as that place's widget.
void WidgetWindow::resetUniform(int count, Make make)
{
    putAwayAll();
    m_make = std::move(make);
    m_uniform = 0;
    if (count > 0) {
        QWidget *first = m_make(0, viewport());
        const QSize asked = first->sizeHint();
        m_uniform = m_orientation == Qt::Horizontal ? asked.width() : asked.height();
        // Kept before remeasure(), so that placing finds this widget and does not make a second
        // one for place 0.
        m_widgets.emplace(0, first);
    }
    m_extent = [this](int) { return m_uniform; };
    m_starts.resize(std::max(0, count) + 1);
    remeasure();
}

void WidgetWindow::remeasure()
{
    measure();
    place();
}

void WidgetWindow::measure()
{
    const int places = count();
    int position = m_before;
    for (int place = 0; place < places; ++place) {
        // With 10 before, a spacing of 5 and lengths 40 and 60, the starts are 10, 55 and 120, the
        // last being the end entry.
        m_starts[place] = position;
        position += m_extent(place) + m_spacing;
    }
    m_starts[places] = position;
}

void WidgetWindow::movePlace(int from, int to)
{
    if (from == to)
        return;
    // Built apart because the keys shift: a move from 1 to 3 turns 1 into 3, 2 into 1 and 3 into
    // 2.
    std::map<int, QWidget *> moved;
    for (const auto &[place, widget] : m_widgets) {
        int now = place;
        if (place == from)
            now = to;
        else if (from < to && place > from && place <= to)
            now = place - 1;
        else if (from > to && place >= to && place < from)
            now = place + 1;
        moved.emplace(now, widget);
    }
    m_widgets = std::move(moved);
    if (m_held == from)
        m_held = to;
    remeasure();
}

// The inverse of movePlace()'s renumbering: after a move from 1 to 3, place 3 gives 1, 1 gives 2
// and 2 gives 3. A negative `from` means that nothing was moved.
int WidgetWindow::placeBeforeMove(int place, int from, int to)
{
    if (from < 0 || from == to)
        return place;
    if (place == to)
        return from;
    if (from < to)
        return place >= from && place < to ? place + 1 : place;
    return place > to && place <= from ? place - 1 : place;
}

void WidgetWindow::setHeld(int held)
{
    // Letting go places again, which drops the widget if it is out of view.
    m_held = held;
    if (held < 0)
        place();
}

void WidgetWindow::ensureShown(int position, int margin)
{
    QScrollBar *scroll = bar();
    const int view = viewLength();
    // With the bar at 100, a view of 300 and a margin of 20, position 110 scrolls to 90 and 390 to
    // 110; anything from 120 to 380 stays put.
    if (position < scroll->value() + margin)
        scroll->setValue(position - margin);
    else if (position > scroll->value() + view - margin)
        scroll->setValue(position - view + margin);
}

QWidget *WidgetWindow::widget(int place) const
{
    const auto made = m_widgets.find(place);
    return made == m_widgets.end() ? nullptr : made->second;
}

int WidgetWindow::placeOf(const QWidget *widget) const
{
    for (const auto &[place, made] : m_widgets) {
        if (made == widget)
            return place;
    }
    return -1;
}

QList<QWidget *> WidgetWindow::widgets() const
{
    QList<QWidget *> made;
    for (const auto &[place, widget] : m_widgets)
        made.append(widget);
    return made;
}

bool WidgetWindow::viewportEvent(QEvent *event)
{
    const bool handled = QAbstractScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        place();
    return handled;
}

void WidgetWindow::scrollContentsBy(int, int)
{
    place();
}

int WidgetWindow::viewLength() const
{
    return m_orientation == Qt::Horizontal ? viewport()->width() : viewport()->height();
}

// The widgets of the places in view are made or moved there, across the whole view; the others go.
void WidgetWindow::place()
{
    // Setting the bar's range below can change its value, or show or hide the bar and resize the
    // view, and both lead back here.
    if (m_placing)
        return;
    m_placing = true;
    const int places = count();
    const int view = viewLength();
    const int across = m_orientation == Qt::Horizontal ? viewport()->height() : viewport()->width();
    QScrollBar *scroll = bar();
    scroll->setPageStep(view);
    // The end entry includes a spacing after the last place, which gives way to the margin.
    const int length = places > 0 ? m_starts.last() - m_spacing + m_after : 0;
    scroll->setRange(0, std::max(0, length - view));
    // Read after the range is set, which may have pulled the value back.
    const int offset = scroll->value();
    // The places that begin before the view's far edge and end after its near one.
    const auto begin = m_starts.cbegin();
    const auto end = begin + places;
    // The last place starting at or before the offset, or 0 when the offset lies in the leading
    // margin.
    const int first = int(std::max<qsizetype>(0, std::upper_bound(begin, end, offset) - begin - 1));
    const int last = int(std::lower_bound(begin, end, offset + view) - begin);
    std::map<int, QWidget *> kept;
    for (int place = first; place < last; ++place) {
        // The offset can fall in the spacing behind the first place found, which is then out of
        // view.
        if (start(place) + extent(place) <= offset)
            continue;
        QWidget *made = widget(place);
        if (!made)
            made = m_make(place, viewport());
        const int at = start(place) - offset;
        if (m_orientation == Qt::Horizontal)
            made->setGeometry(at, 0, extent(place), across);
        else
            made->setGeometry(0, at, across, extent(place));
        made->show();
        kept.emplace(place, made);
    }
    for (const auto &[place, made] : m_widgets) {
        if (kept.contains(place))
            continue;
        // The held widget stays alive with the geometry it had.
        if (place == m_held)
            kept.emplace(place, made);
        else
            putAway(made);
    }
    m_widgets = std::move(kept);
    m_placing = false;
}
