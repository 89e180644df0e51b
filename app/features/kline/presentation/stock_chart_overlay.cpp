/*
 * Keeps the chart panel in proportion to its window: the constructor takes the panel's limits from
 * the window's size at opening, and a resize event then sizes the panel anew.
 */
#include "features/kline/presentation/stock_chart_overlay.h"

#include "features/kline/presentation/stock_chart_dialog.h"

#include <QResizeEvent>

namespace {

OverlayDialog::PanelConstraints constraintsFor(QWidget *context)
{
    const QSize size = StockChartDialog::sizeFor(context->window()->size());
    return {.maxWidth = size.width(),
            .maxHeight = size.height(),
            .inset = 0,
            .fill = true,
            .barrierDismissible = true,
            .escapeDismissible = false};
}

} // namespace

StockChartOverlay::StockChartOverlay(QWidget *context) : OverlayDialog(context, constraintsFor(context)) {}

// The overlay takes the window's size whenever the window changes it.
void StockChartOverlay::resizeEvent(QResizeEvent *event)
{
    OverlayDialog::resizeEvent(event);
    if (!panel())
        return;
    // The event's size goes through the same rule as constraintsFor(), and the result is centred
    // in the overlay.
    QRect area(QPoint(0, 0), StockChartDialog::sizeFor(event->size()));
    area.moveCenter(rect().center());
    panel()->setGeometry(area);
}
