/*
 * Shows the price chart from two layers: a cached pixmap with the chart itself, and the hover
 * drawing painted over it on each paint event. Mouse and wheel input goes to the shared chart
 * state; a change that affects the chart emits rebuildRequested, and rebuild() has to be called in
 * answer, as it alone marks the pixmap stale. A plain hover only calls update() and reuses the
 * pixmap.
 */
#include "features/kline/presentation/kline_price_area.h"

#include "features/kline/domain/kline_chart_state.h"
#include "features/kline/presentation/kline_chart_painter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

KLinePriceArea::KLinePriceArea(KLineChartState &state, QString stockName, bool isFund, QWidget *parent)
    : QWidget(parent), m_state(state), m_stockName(std::move(stockName)), m_isFund(isFund)
{
    setObjectName(QStringLiteral("klinePriceArea"));
    setFixedHeight(int(KLineChartState::priceAreaHeight));
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
    // Qt does not erase the background before paintEvent(), so the pixmap has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KLinePriceArea::rebuild()
{
    m_stale = true;
    m_state.takeCrosshair();
    update();
}

void KLinePriceArea::paintLayers()
{
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels but drawn in widget coordinates: at ratio 2 an 800-wide widget
    // gets 1600 pixels, which keeps lines and text sharp.
    m_layers = QPixmap(size() * ratio);
    m_layers.setDevicePixelRatio(ratio);
    QPainter painter(&m_layers);
    KLineChartPainter::paintPriceArea(painter, QRectF(QPointF(0, 0), QSizeF(size())), m_state, m_isFund);
    m_stale = false;
    ++m_layerPaints;
}

void KLinePriceArea::paintEvent(QPaintEvent *)
{
    // The size test catches a resize, which does not set the stale flag.
    if (m_stale || m_layers.deviceIndependentSize() != QSizeF(size()))
        paintLayers();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_layers);
    KLineChartPainter::paintHover(painter, QRectF(rect()), m_state, m_stockName);
}

void KLinePriceArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_state.onPointerDown(event->position().x(), width());
    setCursor(Qt::ClosedHandCursor);
    emit rebuildRequested();
}

void KLinePriceArea::mouseMoveEvent(QMouseEvent *event)
{
    // A drag takes precedence over hovering, and a rebuild is requested only when the state
    // reports that the move changed something.
    if (m_state.isDragging()) {
        if (m_state.onPointerMove(event->position().x(), width()))
            emit rebuildRequested();
        return;
    }
    if (event->buttons() != Qt::NoButton)
        return;
    const KLineChartState::HoverChange change = m_state.onHover(event->position(), width());
    if (change.index || change.pointer)
        update();
}

void KLinePriceArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_state.isDragging()) {
        event->ignore();
        return;
    }
    m_state.onPointerUp();
    setCursor(Qt::OpenHandCursor);
    emit rebuildRequested();
}

void KLinePriceArea::leaveEvent(QEvent *)
{
    m_state.clearHover();
    emit rebuildRequested();
}

// Qt counts a wheel turn positive away from the user; the chart's dy is positive scrolling down.
void KLinePriceArea::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // Pixel deltas are used as they are when present; otherwise a standard notch of 120 becomes
    // 100, so one notch away from the user gives dy = -100.
    const double dy = !event->pixelDelta().isNull() ? -double(event->pixelDelta().y())
                                                     : -double(event->angleDelta().y()) * 100.0 / 120.0;
    if (m_state.onZoom(event->position().x(), dy, width()))
        emit rebuildRequested();
}
