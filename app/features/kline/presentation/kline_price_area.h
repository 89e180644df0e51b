#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class KLineChartState;

// The 260-px price area of the desktop chart and the pointer layer on top of it. The candles, averages
// and markers are drawn into a picture at each rebuild; hovering paints only the legend, the crosshair
// and the information box over that picture. Wheel, drag and hover act on the chart's state; whatever
// changes the window asks the dialog for a rebuild.
class KLinePriceArea : public QWidget
{
    Q_OBJECT
public:
    KLinePriceArea(KLineChartState &state, QString stockName, bool isFund, QWidget *parent = nullptr);

    // Draws the chart layers again at the next paint; the crosshair takes the hover as it is now.
    void rebuild();
    // How often the chart layers were drawn (hovering must not draw them).
    int layerPaints() const { return m_layerPaints; }

signals:
    void rebuildRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void paintLayers();

    KLineChartState &m_state;
    QString m_stockName;
    bool m_isFund;
    QPixmap m_layers;
    bool m_stale = true;
    int m_layerPaints = 0;
};
