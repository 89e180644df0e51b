#pragma once

#include "features/kline/domain/kline_candle.h"
#include "features/kline/domain/kline_period.h"
#include "features/kline/domain/moving_averages.h"
#include "features/kline/domain/trade_marker.h"
#include "shared/theme/app_theme.h"

#include <QList>
#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class KLineWindow;

class KLineChartState;
class QColor;
class QPainter;
struct KLineSeries;

// Paints the k-line charts with QPainter alone. Candles are placed by their index, in a plot whose
// x-range and y-range are given; candles, wicks and bars of one colour are drawn in one call each, and
// the texts come laid out from KLineTextCache.
class KLineChartPainter
{
public:
    // An axis label where it is drawn.
    struct Label
    {
        QString text;
        QRectF rect;
    };

    // A plot rectangle with the value ranges mapped onto it.
    struct Frame
    {
        QRectF plot;
        double minX = 0;
        double maxX = 1;
        double minY = 0;
        double maxY = 1;

        double px(double x) const { return plot.left() + (x - minX) / (maxX - minX) * plot.width(); }
        double py(double y) const { return plot.top() + (maxY - y) / (maxY - minY) * plot.height(); }
        bool isDrawable() const { return maxX > minX && maxY > minY && plot.width() > 0; }
    };

    // --- The desktop chart (areas in the widget's own coordinates) -------------------------------

    // Border, grid, price and date labels, candles or the fund's close line, markers and averages.
    static void paintPriceArea(QPainter &painter, const QRectF &area, const KLineChartState &state, bool isFund);
    static void paintVolumeArea(QPainter &painter, const QRectF &area, const KLineChartState &state);
    // Legend, crosshair and information box of the hovered candle.
    static void paintHover(QPainter &painter, const QRectF &area, const KLineChartState &state,
                           const QString &stockName);

    // --- Layers shared with the compact chart ---------------------------------------------------

    static void paintGrid(QPainter &painter, const Frame &frame, double step);
    static void paintBorder(QPainter &painter, const Frame &frame);
    // Price labels right-aligned in the band left of the plot, 2 decimals, at the lowest and highest price
    // and every step between; all inside `bounds`, and a step label that would touch another is left out.
    static QList<Label> priceLabels(const Frame &frame, double step, double bandWidth,
                                    AppTheme::TextStyle style, const QRectF &bounds);
    // Date labels under the plot in a band `bandHeight` high, inside `bounds`: under the candles of
    // `window` that KLineAxis::dateLabelIndices names, each centred on its candle; a label that would
    // touch the one before is left out, except the newest, which the ones before it give way to.
    static QList<Label> dateLabels(const Frame &frame, const QList<QDate> &dates, KLinePeriod period,
                                   const KLineWindow &window, double bandHeight, AppTheme::TextStyle style,
                                   const QRectF &bounds);
    static void paintLabels(QPainter &painter, const QList<Label> &labels, AppTheme::TextStyle style);
    static void paintCandles(QPainter &painter, const Frame &frame, const QList<KLineCandle> &candles,
                             double bodyWidth);
    // A line through the closes, red where a close is not below the one before, with a dot on each.
    static void paintCloseLine(QPainter &painter, const Frame &frame, const QList<KLineCandle> &candles);
    static void paintAverages(QPainter &painter, const Frame &frame, const MovingAverages &averages);
    static void paintMarkers(QPainter &painter, const Frame &frame, const QList<TradeMarker> &markers);
    // Where a marker's letter of `letterSize` is centred: below its price for a buy, above it for a
    // sell, on it for a dividend, and moved back just inside the plot where it would leave it (a buy at
    // the window's lowest price would else stand under the plot, where the clip takes it away). None for
    // a marker more than 40 px beside or beyond the plot.
    static std::optional<QPointF> markerCentre(const Frame &frame, const TradeMarker &marker, QSizeF letterSize);
    // Bars of the candles first ... first + count - 1 standing on the bottom of `frame.plot`.
    static void paintVolumeBars(QPainter &painter, const Frame &frame, const KLineSeries &series, int first,
                                int count, qint64 volumeMax);

    static QColor averageColour(int which);
};
