/*
 * Holds what the compact chart shows: the candles of the chosen period, their averages, the
 * visible window, the value bounds and the crosshair. New daily rows or another period rebuild all
 * but the crosshair, and a pinch or drag moves the window and then its bounds. The handlers that
 * return bool tell whether anything changed.
 */
#include "features/kline/domain/compact_kline_state.h"

#include "features/kline/domain/kline_aggregation.h"

#include <algorithm>
#include <cmath>

void CompactKLineState::setDaily(KLineSeries daily)
{
    m_daily = std::move(daily);
    applyPeriod();
}

void CompactKLineState::setPeriod(KLinePeriod period)
{
    m_period = period;
    applyPeriod();
}

void CompactKLineState::setAreaWidth(double width)
{
    m_plotWidth = width - plotLeft - plotRightInset;
}

void CompactKLineState::applyPeriod()
{
    if (m_daily.isEmpty())
        return;
    // The order matters: averages and window are built from the new candles, and the bounds need
    // both the candles and the window.
    m_display = KLineAggregation::forPeriod(m_daily, m_period);
    m_averages = MovingAverages::of(m_display.candles);
    m_window.reset(size(), newestCount);
    updateBounds();
}

void CompactKLineState::updateBounds()
{
    m_bounds = KLineBounds::of(m_display, m_window);
}

void CompactKLineState::onScaleStart(double focalX)
{
    // Updates are measured from these values and not from the last update, so rounding does not
    // add up during a gesture.
    m_gestureFocalX = focalX;
    m_gestureStart = m_window.start();
    m_gestureCount = m_window.count();
    m_crosshair.reset();
}

bool CompactKLineState::onScaleUpdate(double scale, double focalX)
{
    const int n = size();
    if (n == 0)
        return false;
    int start = m_window.start();
    int count = m_window.count();
    if (scale != 1) {
        if (n < KLineWindow::minCount || !(scale > 0))
            return false;
        count = std::clamp(int(std::llround(m_gestureCount / scale)), KLineWindow::minCount, n);
        // Keeps the middle candle in place: from 60 candles starting at 100, a scale of 2 gives
        // 30, a shift of 30 - 15 = 15 and a start of 115, if the limits allow it.
        const int centreShift = int(m_gestureCount / 2) - count / 2;
        start = std::clamp(m_gestureStart + centreShift, 0, std::max(n - count, 0));
    } else {
        const double dx = focalX - m_gestureFocalX;
        const double slot = m_plotWidth / count;
        if (std::abs(dx) < 1 || slot <= 0)
            return false;
        // Dragging right shows older candles: with slots 5 wide, a drag of 20 moves the start back
        // by 4.
        start = std::clamp(m_gestureStart + int(std::llround(-dx / slot)), 0, std::max(n - count, 0));
    }
    if (start == m_window.start() && count == m_window.count())
        return false;
    m_window.setStart(start);
    m_window.setCount(count);
    updateBounds();
    return true;
}

void CompactKLineState::onLongPressStart(double x)
{
    if (const std::optional<int> index = indexFromLocalX(x))
        m_crosshair = index;
}

bool CompactKLineState::onLongPressMove(double x)
{
    const std::optional<int> index = indexFromLocalX(x);
    if (!index || index == m_crosshair)
        return false;
    m_crosshair = index;
    return true;
}

void CompactKLineState::onLongPressEnd()
{
    m_crosshair.reset();
}

std::optional<int> CompactKLineState::indexFromLocalX(double x) const
{
    const int n = size();
    if (n == 0 || m_plotWidth <= 0 || m_bounds.maxX <= m_bounds.minX)
        return std::nullopt;
    // Maps the pixel linearly onto the bounds' x range; the clamps below keep the index on a
    // visible candle even when the finger leaves the plot.
    const double position = m_bounds.minX + (x - plotLeft) / m_plotWidth * (m_bounds.maxX - m_bounds.minX);
    const int first = m_window.start();
    const int last = std::max(first, first + m_window.count() - 1);
    const int index = std::clamp(int(std::llround(position)), first, last);
    return std::clamp(index, 0, n - 1);
}
