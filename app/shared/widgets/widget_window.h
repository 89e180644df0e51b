#pragma once

#include <QAbstractScrollArea>
#include <QList>

#include <functional>
#include <map>

// A row or a column of places in a scrolled view, each with a widget made only while it is in view: a
// list of widgets (cards with their own buttons, boxes with a mark) that may hold tens of thousands of
// items, where a widget for each, even made a batch at a time as the user scrolls (`ScrollFeed`), held
// the window's thread for seconds to lay out and to delete. The owner says how long each place is (its
// width in a row, its height in a column) and makes the widget of a place; the window makes the widgets
// of the places in view as it scrolls or is resized, puts each in its place across the whole view, and
// deletes the others. Every place is reached by scrolling, and a step costs the widgets on screen.
class WidgetWindow : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // The length of a place along the row or the column.
    using Extent = std::function<int(int place)>;
    // The widget of a place, made with `parent` (the view) as its parent.
    using Make = std::function<QWidget *(int place, QWidget *parent)>;

    explicit WidgetWindow(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The space between two places, and before the first and after the last.
    void setSpacing(int spacing);
    void setMargins(int before, int after);
    // Space around the view, inside the bars (a gap between the widgets and the bar beside them).
    using QAbstractScrollArea::setViewportMargins;

    // Every widget anew: `count` places, measured by `extent`, their widgets made by `make`.
    void reset(int count, Extent extent, Make make);
    // The same for places all as long as the first one's widget asks to be (rows of one height).
    void resetUniform(int count, Make make);
    // The places measured again (a widget changed its length, the owner its data); the widgets stay.
    void remeasure();
    // The widget of the place `from` stands for the place `to` from now on and those between move by one,
    // as an item moved in a list: a dragged widget passing the others. The places are measured again.
    void movePlace(int from, int to);
    // Where the item shown at `place` stood before the item at `from` was moved to `to`: what an owner
    // makes for a place while a drag has moved items that it has not moved in its own list yet.
    static int placeBeforeMove(int place, int from, int to);
    // Keeps the widget of `place` made while it is out of view (the one the pointer drags); -1 for none.
    void setHeld(int held);
    // Scrolls as little as brings `position` (in pixels along the places) `margin` inside the view.
    void ensureShown(int position, int margin);

    Qt::Orientation orientation() const { return m_orientation; }
    int count() const { return int(m_starts.size()) - 1; }
    // Where a place begins along the row or the column, and its length.
    int start(int place) const { return m_starts.at(place); }
    int extent(int place) const { return m_starts.at(place + 1) - m_starts.at(place) - m_spacing; }
    // The bar that scrolls along the places.
    QScrollBar *bar() const;
    // The widget of a place, or null while it is not made.
    QWidget *widget(int place) const;
    // The place of a widget made, or -1.
    int placeOf(const QWidget *widget) const;
    // The widgets made, in the places' order.
    QList<QWidget *> widgets() const;

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int viewLength() const;
    void putAwayAll();
    void measure();
    void place();
    void putAway(QWidget *widget);

    Qt::Orientation m_orientation;
    int m_spacing = 0;
    int m_before = 0;
    int m_after = 0;
    Extent m_extent;
    Make m_make;
    // Where each place begins, then where a place after the last would begin.
    QList<int> m_starts{0};
    std::map<int, QWidget *> m_widgets;
    int m_held = -1;
    bool m_placing = false;
    int m_uniform = 0;
};
