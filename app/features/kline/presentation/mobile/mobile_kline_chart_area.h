#pragma once

#include <QTimer>
#include <QWidget>

class CompactKLineState;
class QNativeGestureEvent;
class QGestureEvent;

// The chart of the compact k-line card: the 220-px price plot with its labels, averages and legend, the
// press-and-hold crosshair, and the 60-px volume strip below. Trackpad pinch, touch pinch and a mouse
// drag all feed the state's one scale gesture; a press held still about half a second shows the
// crosshair until release.
class MobileKLineChartArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int volumeGap = 4;
    static constexpr int volumeHeight = 60;
    static constexpr std::chrono::milliseconds longPressDelay{500};

    explicit MobileKLineChartArea(CompactKLineState &state, bool isFund, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Press { None, Pending, Pan, LongPress };

    void nativeGesture(QNativeGestureEvent *event);
    void pinchGesture(QGestureEvent *event);
    void startLongPress();
    void paintChart(QPainter &painter);
    void paintLegend(QPainter &painter);
    void paintCrosshair(QPainter &painter);
    void paintVolume(QPainter &painter);

    CompactKLineState &m_state;
    bool m_isFund;
    Press m_press = Press::None;
    double m_pressX = 0;
    double m_nativeScale = 1;
    QTimer m_longPress;
};
