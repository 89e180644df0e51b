#pragma once

#include <QListView>

// A list whose rows a delegate paints, one height for all, on the ground of what lies beneath (the view
// draws no background of its own): no selection, no focus, no horizontal bar, scrolled by the pixel. With a
// model that works its rows out when asked (ComputedListModel), a list of tens of thousands of records costs
// what is on screen, and every record is reached by scrolling.
class PaintedListView : public QListView
{
    Q_OBJECT
public:
    explicit PaintedListView(QWidget *parent = nullptr);
};
