#pragma once

#include "features/ai_prediction/presentation/prediction_candles.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

// The forecast chart: recent candles opaque, forecast candles translucent, a price grid with labels,
// date labels, a dashed "推演→" line where the forecast begins, and a crosshair with a tooltip that
// follows the mouse (or a drag) over the candles.
class PredictionChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr double leftMargin = 60;
    static constexpr double rightMargin = 20;
    static constexpr double topMargin = 10;
    static constexpr double bottomMargin = 32;
    static constexpr QSizeF tooltipSize{130, 102};

    explicit PredictionChart(QWidget *parent = nullptr);

    void setSeries(const PredictionSeries &series);
    const PredictionSeries &series() const { return m_series; }

    // The hovered candle, -1 for none.
    int hoveredIndex() const { return m_hovered; }
    double slotWidth() const;
    QRectF plotRect() const;
    double candleCentre(int index) const;
    // Where the "推演→" label stands beside the dashed line; empty without history and forecast both.
    QRectF separatorLabelRect() const;
    // The part of the widget that shows the forecast, from the dashed line to the last forecast candle
    // or the label's end, top to bottom with its date labels; empty when nothing is forecast.
    QRectF forecastArea() const;
    // Sets or clears the hovered candle from a pointer position in the widget.
    void updateCrosshair(const QPointF &position);
    void clearCrosshair();

    // The tooltip's top left for a crosshair at `x` over a close drawn at `closeY`: right of the
    // crosshair, else left of it, else held inside the canvas.
    static QPointF tooltipPosition(double x, double closeY, QSizeF canvas);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Scale
    {
        double low = 0;
        double high = 1;
    };

    Scale scale() const;
    double yOf(double price, const Scale &scale) const;
    bool hasSeparator() const;
    double separatorX() const;
    void drawGrid(QPainter &painter, const Scale &scale) const;
    void drawDateLabels(QPainter &painter) const;
    void drawCandles(QPainter &painter, const Scale &scale) const;
    void drawSeparator(QPainter &painter) const;
    void drawCrosshair(QPainter &painter, const Scale &scale) const;
    void drawTooltip(QPainter &painter, QPointF at) const;

    PredictionSeries m_series;
    int m_hovered = -1;
    bool m_dragging = false;
};
