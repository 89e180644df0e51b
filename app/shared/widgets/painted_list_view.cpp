#include "shared/widgets/painted_list_view.h"

PaintedListView::PaintedListView(QWidget *parent) : QListView(parent)
{
    // Every row has one height: the view measures one row, not every record.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pointer's moves reach the delegate's tooltips.
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
}
