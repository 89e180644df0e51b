#pragma once

#include "features/dashboard/presentation/analysis/daily_profit_chart_model.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <optional>

class QPainter;
class QPolygonF;
class QVariantAnimation;

// The analysis tab's line chart of daily profits, painted by hand: money labels on the left, day labels
// under the points, a horizontal grid, the line over a fading fill, a dot per day ringed red for a gain
// and green for a loss, and the tooltip of the point nearest to the pointer. New data glides from the
// old for a moment. The chart paints its whole area itself, so hovering repaints it alone and nothing
// behind it.
class DailyProfitChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds animationTime{150};

    explicit DailyProfitChart(QWidget *parent = nullptr);

    void setPoints(const QList<AccountAnalysis> &points);
    const DailyProfitChartModel &model() const { return m_model; }
    QRectF plotRect() const { return DailyProfitChartModel::plotRect(size()); }
    std::optional<int> touchedIndex() const { return m_touched; }
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The scale and values on screen at one moment of a change.
    struct Frame
    {
        double axisMin = 0;
        double axisMax = 0;
        QList<double> values;
    };

    Frame targetFrame() const;
    Frame shownFrame() const;
    QPolygonF linePoints(const Frame &frame, const QRectF &plot) const;
    void paintChart(QPainter &painter, const Frame &frame, const QPolygonF &line) const;
    void paintTouch(QPainter &painter, const QPolygonF &line) const;
    void touch(std::optional<int> index);

    DailyProfitChartModel m_model;
    Frame m_from;
    double m_progress = 1;
    QVariantAnimation *m_animation;
    std::optional<int> m_touched;
    // The chart without the touch marks, as last painted at rest.
    QPixmap m_layer;
};
