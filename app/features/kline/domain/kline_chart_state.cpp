/*
 * Keeps the chart's derived data in step with its daily series, trades and period, and turns keys,
 * wheel, drags and hovering into window changes. Data and period changes go through applyPeriod,
 * which rebuilds everything derived and returns to the newest candles. Key, zoom and drag handlers
 * set a raw start or count and leave it to windowChanged to clamp the window and renew the bounds.
 * The pointer handlers convert pixels to candle indices through those bounds, so the bounds must
 * be renewed whenever the window changes.
 */
#include "features/kline/domain/kline_chart_state.h"

#include "features/kline/domain/kline_aggregation.h"
#include "features/kline/domain/kline_markers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCountWithoutCandles = 300;
constexpr double kLeastPointerMove = 0.5;

int rounded(double value)
{
    return int(std::llround(value));
}

} // namespace

double KLineChartState::plotWidth(double layerWidth)
{
    // 670 px give a plot of 600. A layer narrower than the insets gives a negative width, so
    // callers test for a width above 0 and not just for 0.
    return layerWidth > 0 ? layerWidth - plotLeft - plotRightInset : 0;
}

void KLineChartState::setData(KLineSeries daily, QList<TradeRecord> records)
{
    m_daily = std::move(daily);
    m_records = std::move(records);
    applyPeriod();
}

void KLineChartState::setRecords(QList<TradeRecord> records)
{
    // The trades are kept even while there are no daily candles; applyPeriod builds their markers
    // once a series arrives.
    m_records = std::move(records);
    if (!m_daily.isEmpty())
        m_markers = KLineMarkers::build(m_daily, m_display, m_period, m_records);
}

void KLineChartState::addRecords(const QList<TradeRecord> &records)
{
    m_records.append(records);
    // Only the new trades are built, against the same series as the markers already held, so the
    // result matches a full rebuild in the order of m_records.
    if (!m_daily.isEmpty())
        m_markers.append(KLineMarkers::build(m_daily, m_display, m_period, records));
}

bool KLineChartState::setPeriod(KLinePeriod period)
{
    if (period == m_period)
        return false;
    m_period = period;
    applyPeriod();
    return true;
}

int KLineChartState::maxVisibleCount() const
{
    return m_display.isEmpty() ? kCountWithoutCandles : size();
}

QList<KLineCandle> KLineChartState::visibleCandles() const
{
    const int first = m_window.start();
    const int last = m_window.lastIndex(size());
    if (first < 0 || first >= size() || last < first)
        return {};
    // lastIndex is inclusive, hence the 1 added to the length.
    return m_display.candles.mid(first, last - first + 1);
}

void KLineChartState::applyPeriod()
{
    if (m_daily.isEmpty())
        return;
    // A hovered index counts candles of the old display series and would point at another candle
    // in the new one, so it goes before the series is replaced.
    clearHover();
    // The order matters: markers, averages and window need the new display series, and the bounds
    // need the new window.
    m_display = KLineAggregation::forPeriod(m_daily, m_period);
    m_markers = KLineMarkers::build(m_daily, m_display, m_period, m_records);
    m_averages = MovingAverages::of(m_display.candles);
    m_window.reset(size(), newestCount);
    m_bounds = KLineBounds::of(m_display, m_window);
}

void KLineChartState::windowChanged()
{
    m_window.clamp(size(), maxVisibleCount());
    if (!m_display.isEmpty())
        m_bounds = KLineBounds::of(m_display, m_window);
}

bool KLineChartState::onKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool page = modifiers.testFlag(Qt::ShiftModifier);
    const int start = m_window.start();
    const int count = m_window.count();
    switch (key) {
    case Qt::Key_Left:
        // The start may run past either end here, as may a page or End with few candles;
        // windowChanged clamps it.
        m_window.setStart(start - (page ? count : panStep));
        break;
    case Qt::Key_Right:
        m_window.setStart(start + (page ? count : panStep));
        break;
    case Qt::Key_Home:
        m_window.setStart(0);
        break;
    case Qt::Key_End:
        m_window.setStart(size() - count);
        break;
    default:
        return false;
    }
    windowChanged();
    clearHover();
    return true;
}

double KLineChartState::anchorIndex(double x, double layerWidth) const
{
    const double width = plotWidth(layerWidth);
    const double maxX = gapMaxX(width);
    if (width > 0 && maxX - m_bounds.minX > 0) {
        // Slots begin half a unit before their index, so rounding finds the candle whose slot
        // holds x. In the gap after the last slot the result can exceed the window, and the clamp
        // holds it to the series. The clamp needs at least one candle, which onZoom checks before
        // calling.
        const int index = rounded(m_bounds.minX + (x - plotLeft) / width * (maxX - m_bounds.minX));
        return std::clamp(index, 0, size() - 1);
    }
    return m_window.start() + m_window.count() / 2;
}

bool KLineChartState::onZoom(double x, double dy, double layerWidth)
{
    if (m_display.isEmpty() || dy == 0)
        return false;
    const double anchor = anchorIndex(x, layerWidth);
    const int count = m_window.count();
    // The step grows with the wheel travel and the visible count: a dy of 40 at 120 candles
    // changes the count by 40. The travel is cut to 200, so one event adds or removes at most 5/3
    // of the count before the limits apply.
    const int step = std::max(rounded(std::clamp(std::abs(dy), 1.0, 200.0) * count / 120), 2);
    const int newCount = dy > 0 ? std::min(maxVisibleCount(), count + step)
                                : std::max(count - step, KLineWindow::minCount);
    if (newCount == count)
        return false;
    // Keeps the anchor at the same fraction of the window. With start 60, count 120 and anchor 90
    // the ratio is 0.25; at 160 candles the start becomes 90 - 40 = 50, and 90 is again a quarter
    // of the way in.
    const double ratio = (anchor - m_window.start()) / count;
    m_window.setStart(rounded(anchor - newCount * ratio));
    m_window.setCount(newCount);
    windowChanged();
    return true;
}

void KLineChartState::onPointerDown(double x, double layerWidth)
{
    m_dragging = true;
    m_dragX = x;
    m_dragStart = m_window.start();
    m_dragPlotWidth = plotWidth(layerWidth);
    clearHover();
}

bool KLineChartState::onPointerMove(double x, double layerWidth)
{
    if (!m_dragging || m_display.isEmpty())
        return false;
    const double width = m_dragPlotWidth > 0 ? m_dragPlotWidth : plotWidth(layerWidth);
    const int count = m_window.count();
    if (width <= 0 || count <= 0)
        return false;
    // Measured from the press and not from the last move, so rounding does not build up over a
    // drag. In a 600 px plot with 120 candles a slot is 5 px, and 50 px to the left moves the
    // start 10 candles newer.
    const int start = m_dragStart + rounded((m_dragX - x) / (width / count));
    if (start == m_window.start())
        return false;
    m_window.setStart(start);
    windowChanged();
    return true;
}

void KLineChartState::onPointerUp()
{
    m_dragging = false;
}

bool KLineChartState::resetView()
{
    if (m_display.isEmpty())
        return false;
    m_window.reset(size(), newestCount);
    m_bounds = KLineBounds::of(m_display, m_window);
    return true;
}

KLineChartState::HoverChange KLineChartState::onHover(QPointF position, double layerWidth)
{
    HoverChange change;
    const double width = plotWidth(layerWidth);
    if (m_dragging || layerWidth <= 0 || m_display.isEmpty() || width <= 0)
        return change;
    const double maxX = gapMaxX(width);
    if (maxX - m_bounds.minX <= 0)
        return change;
    const int index = std::clamp(rounded(m_bounds.minX + (position.x() - plotLeft) / width * (maxX - m_bounds.minX)),
                                 0, size() - 1);
    // The height is compared with the kept position, not the last event, so a slow drift still
    // counts once it adds up to more than 0.5 px.
    if (!m_pointer || std::abs(position.y() - m_pointer->y()) > kLeastPointerMove) {
        m_pointer = position;
        change.pointer = true;
    }
    if (m_hovered != index) {
        m_hovered = index;
        change.index = true;
    }
    // Comes after m_hovered is set, so the crosshair takes the new candle. After a purely
    // horizontal move m_hovered may differ from the crosshair until takeCrosshair runs again.
    if (change.pointer)
        takeCrosshair();
    return change;
}

bool KLineChartState::clearHover()
{
    const bool hadHover = m_hovered || m_pointer;
    m_hovered.reset();
    m_pointer.reset();
    m_crosshair.reset();
    return hadHover;
}

void KLineChartState::takeCrosshair()
{
    if (!m_hovered || !m_pointer || *m_hovered >= size()) {
        m_crosshair.reset();
        return;
    }
    m_crosshair = Crosshair{*m_hovered, m_pointer->y()};
}
