/*
 * Keeps the volume bars in a pixmap and redraws them only when the values they depend on differ
 * from those of the last drawing. rebuild() merely asks for a paint; paintEvent() makes the
 * comparison again and records the new inputs.
 */
#include "features/kline/presentation/kline_volume_area.h"

#include "features/kline/domain/kline_chart_state.h"
#include "features/kline/presentation/kline_chart_painter.h"

#include <QPainter>

KLineVolumeArea::KLineVolumeArea(const KLineChartState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("klineVolumeArea"));
    setFixedHeight(int(KLineChartState::volumeAreaHeight));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KLineVolumeArea::Inputs KLineVolumeArea::currentInputs() const
{
    const KLineSeries &display = m_state.display();
    // Comparing data pointers and the length spares comparing the lists item by item. The widget
    // size is included, so a resize redraws the bars without a call to rebuild().
    return {m_state.window().start(), m_state.window().count(), m_state.bounds().volumeMax,
            display.volumes.constData(), display.candles.constData(), display.size(), size()};
}

void KLineVolumeArea::rebuild()
{
    if (currentInputs() != m_drawn)
        update();
}

void KLineVolumeArea::paintEvent(QPaintEvent *)
{
    const Inputs inputs = currentInputs();
    if (inputs != m_drawn || m_bars.isNull()) {
        const qreal ratio = devicePixelRatioF();
        // The pixmap has device pixels: at a ratio of 2, an area of 400 x 100 gets 800 x 200,
        // while painting still uses logical coordinates.
        m_bars = QPixmap(size() * ratio);
        m_bars.setDevicePixelRatio(ratio);
        QPainter layer(&m_bars);
        KLineChartPainter::paintVolumeArea(layer, QRectF(QPointF(0, 0), QSizeF(size())), m_state);
        m_drawn = inputs;
        ++m_layerPaints;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bars);
}
