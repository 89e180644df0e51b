#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QColor;
class QPainter;
class QPen;

// Draws the two charts of the fund detail page on any QPainter, everything anew on each paint. With
// dates and a first value above 0 it draws the performance mode: the values as percentages against the
// first, grid and day labels, trade marks, the dashed cost and a crosshair with its tooltip. Otherwise
// the plain mode: the values as they are, with the highest and lowest written at the left.
//
//     PolyPainter({.values = navs, .buys = marks.buys, .dates = dates, .crossIndex = 12}).paint(p, size());
class PolyPainter
{
public:
    // The plot area's margins in the performance mode.
    static constexpr double perfLeft = 42;
    static constexpr double perfRight = 6;
    static constexpr double perfTop = 8;
    static constexpr double perfBottom = 18;

    struct Inputs
    {
        QList<double> values{};
        QList<int> buys{};
        QList<int> sells{};
        QList<int> dividends{};
        std::optional<double> cost{};
        // yyyymmdd of each value.
        std::optional<QList<qint64>> dates{};
        int crossIndex = -1;
        // Extra tooltip lines per day.
        std::optional<QMap<qint64, QStringList>> detailByDate{};
    };

    explicit PolyPainter(Inputs inputs);

    const Inputs &inputs() const { return m_inputs; }
    bool performanceMode() const;
    void paint(QPainter &canvas, const QSizeF &size) const;
    // False only when the old painter drew from the very same lists and map, the same cost and cross.
    bool shouldRepaint(const PolyPainter &old) const;

    // The performance mode's range (lo, hi) of the percentages and the cost percentage: a flat range is
    // opened by 1 each way, then both ends are widened by 15 %.
    static std::pair<double, double> perfRange(const QList<double> &percents, std::optional<double> costPercent);
    // The tooltip's left edge: right of the crosshair unless it would pass the plot's right edge, never
    // left of 0.
    static double tooltipLeft(double crossX, double tooltipWidth, double canvasWidth);
    // "+" at 0 and above, two decimals, "%".
    static QString pctStr(double value);

private:
    void paintPerf(QPainter &canvas, const QSizeF &size) const;
    void paintLegacy(QPainter &canvas, const QSizeF &size) const;
    void paintDots(QPainter &canvas, const QList<int> &indexes, const QColor &colour,
                   const std::function<QPointF(int)> &at) const;
    void paintCrosshair(QPainter &canvas, const QSizeF &size, const std::function<QPointF(int)> &at,
                        const QList<double> &percents) const;
    static void dashH(QPainter &canvas, const QPen &pen, double y, double width);
    static double drawText(QPainter &canvas, const QString &text, QPointF offset);

    Inputs m_inputs;
};
