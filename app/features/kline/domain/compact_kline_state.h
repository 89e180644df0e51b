#pragma once

#include "features/kline/domain/kline_bounds.h"
#include "features/kline/domain/kline_period.h"
#include "features/kline/domain/kline_series.h"
#include "features/kline/domain/kline_window.h"
#include "features/kline/domain/moving_averages.h"

#include <optional>

// What the compact k-line chart shows and its gestures, without any painting: the daily series, the
// display series of the period with its averages, a window of the newest 60 candles, one scale gesture
// for pinch zoom (about the window's centre) and drag panning, and the press-and-hold crosshair.
// x positions are measured from the left edge of the chart area; the plot begins plotLeft px in.
class CompactKLineState
{
public:
    static constexpr double plotLeft = 48;
    static constexpr double plotRightInset = 4;
    static constexpr double dateBandHeight = 28;
    static constexpr double chartHeight = 220;
    static constexpr int newestCount = 60;

    void setDaily(KLineSeries daily);
    // Builds the period from the daily series (nothing while it is empty).
    void setPeriod(KLinePeriod period);

    KLinePeriod period() const { return m_period; }
    const KLineSeries &daily() const { return m_daily; }
    const KLineSeries &display() const { return m_display; }
    int size() const { return int(m_display.size()); }
    const MovingAverages &averages() const { return m_averages; }
    const KLineWindow &window() const { return m_window; }
    const KLineBounds &bounds() const { return m_bounds; }

    double plotWidth() const { return m_plotWidth; }
    // The chart area's width less the plot's insets; taken at every layout.
    void setAreaWidth(double width);

    // The scale gesture: a scale other than 1 zooms about the window's centre at the start, a scale of
    // exactly 1 pans by the focal point's travel (to the right shows older candles). True when the
    // window changed.
    void onScaleStart(double focalX);
    bool onScaleUpdate(double scale, double focalX);

    // Press and hold: the crosshair stands on the candle under the pointer until release.
    void onLongPressStart(double x);
    bool onLongPressMove(double x);
    void onLongPressEnd();
    std::optional<int> crosshair() const { return m_crosshair; }

    // The display candle under x, held into the window; none without candles or plot.
    std::optional<int> indexFromLocalX(double x) const;

private:
    void applyPeriod();
    void updateBounds();

    KLineSeries m_daily;
    KLinePeriod m_period = KLinePeriod::Day;
    KLineSeries m_display;
    MovingAverages m_averages;
    KLineWindow m_window{newestCount};
    KLineBounds m_bounds;
    double m_plotWidth = 300;

    double m_gestureFocalX = 0;
    int m_gestureStart = 0;
    double m_gestureCount = newestCount;
    std::optional<int> m_crosshair;
};
