/*
 * Keeps a PolyPainter that holds the inputs and swaps in a new one for each change. The pointer
 * never moves the crosshair directly: it leaves as a signal, and the crosshair follows when the
 * owner sends an index back.
 */
#include "presentation/mobile/fund_detail/fund_poly_chart.h"

#include "presentation/mobile/fund_detail/fund_detail_series.h"

#include <QMouseEvent>
#include <QPainter>

FundPolyChart::FundPolyChart(int height, QWidget *parent) : QWidget(parent), m_painter({})
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FundPolyChart::setInputs(PolyPainter::Inputs inputs)
{
    repaintWith(PolyPainter(std::move(inputs)));
}

void FundPolyChart::setCrossIndex(int index)
{
    PolyPainter::Inputs inputs = m_painter.inputs();
    inputs.crossIndex = index;
    repaintWith(PolyPainter(std::move(inputs)));
}

// The comparison needs the old painter, so it comes before the move. The new one is stored even
// without a repaint, so that the next change is compared with the latest inputs.
void FundPolyChart::repaintWith(PolyPainter painter)
{
    const bool changed = painter.shouldRepaint(m_painter);
    m_painter = std::move(painter);
    if (changed)
        update();
}

void FundPolyChart::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    m_painter.paint(canvas, size());
}

void FundPolyChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        point(event->position().x());
}

void FundPolyChart::mouseMoveEvent(QMouseEvent *event)
{
    // In a move event button() is always NoButton; the held buttons are in buttons().
    if (event->buttons() & Qt::LeftButton)
        point(event->position().x());
}

void FundPolyChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit crossCleared();
}

void FundPolyChart::point(double x)
{
    const std::optional<int> index
        = FundDetailSeries::crossIndex(x, width(), int(m_painter.inputs().values.size()));
    if (index)
        emit crossMoved(*index);
}
