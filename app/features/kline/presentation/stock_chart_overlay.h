#pragma once

#include "shared/widgets/overlay_dialog.h"

// The modal layer the k-line chart dialog opens in. Its panel keeps the chart's size rule for the size
// the window has now, not the one it had at opening, so the chart follows a resized window.
class StockChartOverlay : public OverlayDialog
{
public:
    explicit StockChartOverlay(QWidget *context);

protected:
    void resizeEvent(QResizeEvent *event) override;
};
