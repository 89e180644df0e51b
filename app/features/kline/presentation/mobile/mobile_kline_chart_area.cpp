/*
 * Turns touch, trackpad and mouse input into calls on the shared chart state, and paints the chart
 * from that state. Pinches and drags both go through onScaleStart() and onScaleUpdate(), while a
 * press held still becomes a long press that drives the crosshair. The state's update calls report
 * whether anything changed, and only then is a repaint requested. Each paint draws the price
 * chart, legend, crosshair and volume strip afresh, with the same x-range for candles, crosshair
 * and bars so that they line up.
 */
#include "features/kline/presentation/mobile/mobile_kline_chart_area.h"

#include "shared/theme/app_theme.h"
#include "features/kline/domain/compact_kline_state.h"
#include "features/kline/domain/kline_axis.h"
#include "features/kline/presentation/kline_chart_painter.h"
#include "core/formatting/chinese_units.h"
#include "core/formatting/fixed_decimals.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPinchGesture>

#include <algorithm>

namespace {

// The height without the date band. The price frame and the crosshair both use it, so the
// crosshair's level meets the candle's close.
constexpr double kPlotHeight = CompactKLineState::chartHeight - CompactKLineState::dateBandHeight;
constexpr double kDragSlop = 4;
constexpr double kInfoBoxWidth = 120;
constexpr AppTheme::TextStyle kCompactAxisStyle = AppTheme::TextStyle::Micro;

KLineChartPainter::Frame priceFrame(const CompactKLineState &state)
{
    const KLineBounds &bounds = state.bounds();
    return {QRectF(CompactKLineState::plotLeft, 0, state.plotWidth(), kPlotHeight), bounds.minX, bounds.maxX,
            bounds.minY, bounds.maxY};
}

QString volumeText(qint64 volume)
{
    // A volume of 9999 is written out in full; from 10000 on it is given in ten thousands.
    if (volume >= 10000)
        return ChineseUnits::tenThousands(double(volume), 1);
    return QString::number(volume);
}

} // namespace

MobileKLineChartArea::MobileKLineChartArea(CompactKLineState &state, bool isFund, QWidget *parent)
    : QWidget(parent), m_state(state), m_isFund(isFund)
{
    setObjectName(QStringLiteral("mobileKLineChartArea"));
    // Both lines are needed for a pinch on a touch screen: the widget has to accept touch events
    // and subscribe to the gesture before event() receives it.
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(longPressDelay);
    connect(&m_longPress, &QTimer::timeout, this, &MobileKLineChartArea::startLongPress);
}

QSize MobileKLineChartArea::sizeHint() const
{
    // The height is the chart, the gap and the volume strip. minimumSizeHint() repeats it, so only
    // the width may shrink, down to 160.
    return {360, int(CompactKLineState::chartHeight) + volumeGap + volumeHeight};
}

QSize MobileKLineChartArea::minimumSizeHint() const
{
    return {160, sizeHint().height()};
}

void MobileKLineChartArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The state works with the width of this widget and has no other source for it here; until the
    // plot has a positive width, paintEvent() draws only the background.
    m_state.setAreaWidth(width());
}

bool MobileKLineChartArea::event(QEvent *event)
{
    // QWidget has no separate handlers for these two event types, so they are picked out here.
    // Everything else must go on to the base class, which calls the mouse, resize and paint
    // handlers.
    if (event->type() == QEvent::NativeGesture) {
        nativeGesture(static_cast<QNativeGestureEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::Gesture) {
        pinchGesture(static_cast<QGestureEvent *>(event));
        return true;
    }
    return QWidget::event(event);
}

// A trackpad pinch reports the change of each step; the gesture wants the scale since it began.
void MobileKLineChartArea::nativeGesture(QNativeGestureEvent *event)
{
    const double x = event->position().x();
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        m_nativeScale = 1;
        m_state.onScaleStart(x);
        update();
        break;
    case Qt::ZoomNativeGesture:
        // The steps are multiplied together: two steps of 0.1 give 1.1 * 1.1 = 1.21, and the state
        // is told 1.21 and not 0.1. The factor has to go back to 1 at the start of each gesture.
        m_nativeScale *= 1 + event->value();
        if (m_state.onScaleUpdate(m_nativeScale, x))
            update();
        break;
    default:
        break;
    }
    event->accept();
}

void MobileKLineChartArea::pinchGesture(QGestureEvent *event)
{
    auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture));
    if (!pinch)
        return;
    // The pinch centre comes in screen coordinates, whereas the state expects x within this
    // widget.
    const double x = mapFromGlobal(pinch->centerPoint()).x();
    if (pinch->state() == Qt::GestureStarted) {
        m_state.onScaleStart(x);
        // The Qt gesture's total factor already counts from its start, so unlike the trackpad's
        // steps it is passed on as it is.
        update();
    } else if (pinch->state() == Qt::GestureUpdated && m_state.onScaleUpdate(pinch->totalScaleFactor(), x)) {
        update();
    }
    event->accept(pinch);
}

void MobileKLineChartArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press may still become a drag or a long press. onScaleStart() is called now because a
    // later drag sends only updates, which need the starting x.
    m_press = Press::Pending;
    m_pressX = event->position().x();
    m_state.onScaleStart(m_pressX);
    m_longPress.start();
    update();
}

void MobileKLineChartArea::mouseMoveEvent(QMouseEvent *event)
{
    const double x = event->position().x();
    // A horizontal move of 4 px in either direction makes the press a drag and rules out the long
    // press. From a press at x = 100, a move to 97 is still pending and one to 96 pans. Vertical
    // movement does not count.
    if (m_press == Press::Pending && std::abs(x - m_pressX) >= kDragSlop) {
        m_longPress.stop();
        m_press = Press::Pan;
    }
    // A drag is a scale update with the factor 1, so only x changes. The event that crosses the
    // limit already pans, as this test follows the change of m_press.
    if (m_press == Press::Pan && m_state.onScaleUpdate(1, x))
        update();
    else if (m_press == Press::LongPress && m_state.onLongPressMove(x))
        update();
}

void MobileKLineChartArea::mouseReleaseEvent(QMouseEvent *)
{
    // Stops a short tap from turning into a long press after the release.
    m_longPress.stop();
    if (m_press == Press::LongPress) {
        m_state.onLongPressEnd();
        update();
    }
    m_press = Press::None;
}

void MobileKLineChartArea::startLongPress()
{
    // The timer counts only while the press is undecided; a drag or a release has already settled
    // it otherwise.
    if (m_press != Press::Pending)
        return;
    m_press = Press::LongPress;
    // Uses the x of the press, since small moves within the limit are not recorded.
    m_state.onLongPressStart(m_pressX);
    update();
}

void MobileKLineChartArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::surface());
    // Without candles or plot width there is nothing to scale against, so only the background is
    // left.
    if (m_state.size() == 0 || m_state.plotWidth() <= 0)
        return;
    paintChart(painter);
    paintLegend(painter);
    // Painted after the chart and the legend, so that the information box lies over both.
    paintCrosshair(painter);
    paintVolume(painter);
}

void MobileKLineChartArea::paintChart(QPainter &painter)
{
    const KLineChartPainter::Frame frame = priceFrame(m_state);
    if (!frame.isDrawable())
        return;
    // The grid and the price labels take the same step, which keeps each label at its line.
    const double step = KLineAxis::gridInterval(frame.maxY - frame.minY, 4);
    KLineChartPainter::paintGrid(painter, frame, step);
    KLineChartPainter::paintBorder(painter, frame);
    const QRectF chart(0, 0, width(), CompactKLineState::chartHeight);
    KLineChartPainter::paintLabels(
        painter,
        KLineChartPainter::priceLabels(frame, step, CompactKLineState::plotLeft, kCompactAxisStyle, chart),
        kCompactAxisStyle);
    KLineChartPainter::paintLabels(
        painter,
        KLineChartPainter::dateLabels(frame, m_state.display().dates, m_state.period(), m_state.window(),
                                      CompactKLineState::dateBandHeight, kCompactAxisStyle, chart),
        kCompactAxisStyle);
    const int first = m_state.window().start();
    const int last = m_state.window().lastIndex(m_state.size());
    // Both ends are included, hence the + 1: a window from 20 to 79 holds 60 candles.
    const QList<KLineCandle> candles = m_state.display().candles.mid(first, last - first + 1);
    painter.save();
    // Cuts off candles and averages that reach beyond the plot. The labels stand partly outside it
    // and are therefore painted before the clip is set.
    painter.setClipRect(frame.plot);
    if (m_isFund)
        KLineChartPainter::paintCloseLine(painter, frame, candles);
    else
        KLineChartPainter::paintCandles(painter, frame, candles,
                                        KLineAxis::bodyWidth(frame.plot.width(), frame.maxX - frame.minX));
    KLineChartPainter::paintAverages(painter, frame, m_state.averages());
    painter.restore();
}

// The averages of the newest candle, whatever the window shows.
void MobileKLineChartArea::paintLegend(QPainter &painter)
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Micro);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double x = CompactKLineState::plotLeft + 4;
    for (int which = 0; which < 4; ++which) {
        const QList<QPointF> &line = m_state.averages().lines[which];
        // An average without points shows "-" in place of a number, as there is no last point to
        // read.
        const QString text = MovingAverages::name(which) + QStringLiteral(":")
                           + (line.isEmpty() ? QStringLiteral("-") : FixedDecimals::text(line.last().y(), 2));
        painter.setPen(KLineChartPainter::averageColour(which));
        // drawText() at a point takes the baseline, so the ascent is added to put the top of the
        // text at y = 4.
        painter.drawText(QPointF(x, 4 + metrics.ascent()), text);
        x += metrics.horizontalAdvance(text) + 8;
    }
}

void MobileKLineChartArea::paintCrosshair(QPainter &painter)
{
    const std::optional<int> index = m_state.crosshair();
    // The index counts from the start of the whole series, not of the window, and is checked
    // before the lists are read. An x-range without width would make the division below fail.
    const KLineBounds &bounds = m_state.bounds();
    if (!index || *index < 0 || *index >= m_state.size() || bounds.maxX <= bounds.minX)
        return;
    const KLineCandle &candle = m_state.display().candles.at(*index);
    // With an x-range of 0 to 50 and a plot 300 px wide, a candle at x = 10 lies 60 px right of
    // the plot's left edge.
    const double x = (candle.x - bounds.minX) / (bounds.maxX - bounds.minX) * m_state.plotWidth()
                   + CompactKLineState::plotLeft;
    // The share of the price range below the close, turned over on the next line because y grows
    // downwards. In a range of 10 to 12, a close of 11.5 gives 0.75 and a level a quarter down
    // from the top. A range without height puts the line in the middle.
    const double t = bounds.maxY > bounds.minY ? (candle.close - bounds.minY) / (bounds.maxY - bounds.minY) : 0.5;
    const double level = std::clamp((1 - t) * kPlotHeight, 0.0, kPlotHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::secondaryText(), 1.5));
    painter.drawLine(QPointF(x, 0), QPointF(x, kPlotHeight));
    painter.drawLine(QPointF(0, level), QPointF(width(), level));

    QFont font = AppTheme::font(AppTheme::TextStyle::Tiny);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString price = FixedDecimals::text(candle.close, 2);
    // The tag is 20 px high and centred on the level, but stays within the plot: at a level of 3
    // its top is 0 and not -7.
    const QRectF tag(width() - 2 - metrics.horizontalAdvance(price) - 8, std::clamp(level - 10, 0.0, kPlotHeight - 20),
                     metrics.horizontalAdvance(price) + 8, 20);
    painter.fillRect(tag, AppTheme::kLine(AppTheme::KLine::InfoBackground));
    painter.setPen(AppTheme::onAccent());
    painter.drawText(tag, Qt::AlignCenter, price);

    // The dates and volumes are checked against their own lengths, with an empty date and a volume
    // of 0 for a missing entry. An empty date still takes its line, so the prices keep the
    // positions 1 to 4 that the colouring below relies on.
    const QDate date = *index < m_state.display().dates.size() ? m_state.display().dates.at(*index) : QDate();
    const qint64 volume = *index < m_state.display().volumes.size() ? m_state.display().volumes.at(*index) : 0;
    const QStringList lines{date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString(),
                            QStringLiteral("开:") + FixedDecimals::text(candle.open, 2),
                            QStringLiteral("高:") + FixedDecimals::text(candle.high, 2),
                            QStringLiteral("低:") + FixedDecimals::text(candle.low, 2),
                            QStringLiteral("收:") + FixedDecimals::text(candle.close, 2),
                            QStringLiteral("量:") + volumeText(volume)};
    const double lineHeight = metrics.height() + 1;
    // The box is centred on the crosshair and kept 4 px from the sides: at a width of 360, x = 20
    // gives a left edge of 4 and x = 350 one of 236. The inner maximum keeps the upper limit from
    // falling below the lower one in a narrow widget, which std::clamp does not allow.
    const QRectF box(std::clamp(x - 60, 4.0, std::max(4.0, width() - 124.0)), 2, kInfoBoxWidth,
                     lines.size() * lineHeight + 8);
    QPainterPath ground;
    ground.addRoundedRect(box, 4, 4);
    painter.fillPath(ground, AppTheme::kLine(AppTheme::KLine::InfoBackground));
    // A close equal to the open takes the rise colour.
    const QColor priceColour = candle.close >= candle.open ? AppTheme::rise() : AppTheme::fall();
    for (int i = 0; i < lines.size(); ++i) {
        const bool isPrice = i >= 1 && i <= 4;
        painter.setPen(isPrice ? priceColour : AppTheme::onAccent());
        painter.drawText(QRectF(box.left() + 8, box.top() + 4 + i * lineHeight, box.width() - 16, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
    }
    painter.restore();
}

void MobileKLineChartArea::paintVolume(QPainter &painter)
{
    const double top = CompactKLineState::chartHeight + volumeGap;
    const KLineBounds &bounds = m_state.bounds();
    // The x-range is that of the price frame, which puts each bar under its candle.
    const KLineChartPainter::Frame frame{QRectF(CompactKLineState::plotLeft, top, m_state.plotWidth(), volumeHeight),
                                         bounds.minX, bounds.maxX, 0, 1};
    painter.save();
    painter.setClipRect(frame.plot);
    KLineChartPainter::paintVolumeBars(painter, frame, m_state.display(), m_state.window().start(),
                                       m_state.window().count(), bounds.volumeMax);
    painter.restore();
    // Written after the clip is lifted and over the bars, so the caption is neither cut nor
    // covered.
    QFont font = AppTheme::font(AppTheme::TextStyle::Micro);
    painter.setFont(font);
    painter.setPen(AppTheme::secondaryText());
    painter.drawText(QRectF(frame.plot.left() + 2, top, 60, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("成交量"));
}
