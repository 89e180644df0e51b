#pragma once

#include "presentation/mobile/fund_detail/poly_painter.h"

#include <QWidget>

// A chart of the fund detail page drawn by PolyPainter. A press or drag reports the point nearest to
// the pointer (performance chart), a release clears it.
class FundPolyChart : public QWidget
{
    Q_OBJECT
public:
    FundPolyChart(int height, QWidget *parent = nullptr);

    void setInputs(PolyPainter::Inputs inputs);
    void setCrossIndex(int index);
    const PolyPainter &painter() const { return m_painter; }

signals:
    void crossMoved(int index);
    void crossCleared();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void point(double x);
    void repaintWith(PolyPainter painter);

    PolyPainter m_painter;
};
