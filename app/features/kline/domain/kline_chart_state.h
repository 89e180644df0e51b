#pragma once

#include "domain/entities/trade_record.h"
#include "features/kline/domain/kline_bounds.h"
#include "features/kline/domain/kline_period.h"
#include "features/kline/domain/kline_series.h"
#include "features/kline/domain/kline_window.h"
#include "features/kline/domain/moving_averages.h"
#include "features/kline/domain/trade_marker.h"

#include <QList>
#include <QPointF>
#include <Qt>

#include <optional>

// What the desktop k-line chart shows and how the user moves through it, without any painting: the
// daily series and the trades, the display series of the chosen period with its markers and averages,
// the visible window with its bounds, and the pointer, wheel, drag and key rules.
//
// Positions handed in are in the pointer layer's coordinates: the layer covers the whole price area,
// the plot begins plotLeft px from its left edge and is the layer's width less 70 px wide.
class KLineChartState
{
public:
    static constexpr double plotLeft = 60;
    static constexpr double plotRightInset = 10;
    static constexpr double dateBandHeight = 30;
    static constexpr double priceAreaHeight = 260;
    static constexpr double volumeAreaHeight = 100;
    static constexpr int newestCount = 120;
    static constexpr int panStep = 5;

    // The plot's width in a layer (or area) this wide; 0 while it has no size.
    static double plotWidth(double layerWidth);

    // --- Data ----------------------------------------------------------------------------------

    // Replaces the daily series and the trades together and applies the period.
    void setData(KLineSeries daily, QList<TradeRecord> records);
    // Trades read anew in place of those held (the first page of a load): the window stays where it is.
    void setRecords(QList<TradeRecord> records);
    // Trades read after the others: their markers join the shown ones, the window stays where it is.
    void addRecords(const QList<TradeRecord> &records);
    // False when it is the period shown already (nothing happens then).
    bool setPeriod(KLinePeriod period);

    KLinePeriod period() const { return m_period; }
    const KLineSeries &daily() const { return m_daily; }
    const QList<TradeRecord> &records() const { return m_records; }
    const KLineSeries &display() const { return m_display; }
    int size() const { return int(m_display.size()); }
    const QList<TradeMarker> &markers() const { return m_markers; }
    const MovingAverages &averages() const { return m_averages; }
    const KLineWindow &window() const { return m_window; }
    const KLineBounds &bounds() const { return m_bounds; }
    // The widest window: all candles (300 while there are none).
    int maxVisibleCount() const;
    // The right end of the x-range in a plot this wide, 20 px after the last candle slot.
    double gapMaxX(double plotWidth) const { return m_bounds.gapMaxX(plotWidth); }
    // The visible display candles.
    QList<KLineCandle> visibleCandles() const;

    // --- Moving through the chart ----------------------------------------------------------------
    // Each returns true when the window was set again (the chart is to be redrawn).

    // ← / → move 5 candles (a page with Shift), Home to the oldest, End to the newest; other keys
    // nothing. An acting key clears the hover.
    bool onKey(int key, Qt::KeyboardModifiers modifiers);
    // Zooms around the candle under the pointer: dy > 0 (scrolling down) shows more candles, dy < 0
    // fewer, by at least 2. The hover stays.
    bool onZoom(double x, double dy, double layerWidth);
    // A press starts a drag and clears the hover; moving left by a plot width shows a window's worth
    // of newer candles.
    void onPointerDown(double x, double layerWidth);
    bool onPointerMove(double x, double layerWidth);
    void onPointerUp();
    bool isDragging() const { return m_dragging; }
    // The newest candles, as at opening; the hover stays. False when there are no candles.
    bool resetView();

    // --- Hover ------------------------------------------------------------------------------------

    struct HoverChange
    {
        bool index = false;
        bool pointer = false;
    };
    // The candle under the pointer and the pointer itself; the position is kept unless it moved more
    // than 0.5 px up or down, so that a purely horizontal move leaves the crosshair where it is.
    HoverChange onHover(QPointF position, double layerWidth);
    // False when nothing was hovered.
    bool clearHover();
    std::optional<int> hoveredIndex() const { return m_hovered; }
    std::optional<QPointF> pointer() const { return m_pointer; }

    // The crosshair as last taken: the hovered candle and the pointer's height. It follows the hover
    // only when the pointer position changes and at every redraw of the chart (takeCrosshair).
    struct Crosshair
    {
        int index = 0;
        double y = 0;

        bool operator==(const Crosshair &) const = default;
    };
    std::optional<Crosshair> crosshair() const { return m_crosshair; }
    void takeCrosshair();

private:
    void applyPeriod();
    void windowChanged();
    double anchorIndex(double x, double layerWidth) const;

    KLineSeries m_daily;
    QList<TradeRecord> m_records;
    KLinePeriod m_period = KLinePeriod::Day;
    KLineSeries m_display;
    QList<TradeMarker> m_markers;
    MovingAverages m_averages;
    KLineWindow m_window{100};
    KLineBounds m_bounds;

    bool m_dragging = false;
    double m_dragX = 0;
    int m_dragStart = 0;
    double m_dragPlotWidth = 0;

    std::optional<int> m_hovered;
    std::optional<QPointF> m_pointer;
    std::optional<Crosshair> m_crosshair;
};
