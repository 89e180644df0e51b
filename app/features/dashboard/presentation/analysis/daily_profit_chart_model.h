#pragma once

#include "domain/entities/account_analysis.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// What the daily-profit chart shows, computed without pixels: the vertical scale with its margins, the
// money labels of the left axis, the day labels under the points, where each point lies in a plot area
// and which point a pointer touches, and the tooltip texts. Profits are in thousandths of the account
// currency; the x axis counts points, not calendar days.
class DailyProfitChartModel
{
public:
    static constexpr double leftLabelWidth = 58;
    static constexpr double bottomLabelHeight = 28;
    static constexpr double labelGap = 4;
    // Room kept above the plot and right of it, so that the top dot and the last day label fit.
    static constexpr double topPadding = 12;
    static constexpr double rightPadding = 20;
    static constexpr double touchDistance = 10;
    // About one money label per this many pixels of plot height.
    static constexpr double valueLabelSpacing = 48;

    struct ValueLabel
    {
        double value = 0;
        QString text;

        bool operator==(const ValueLabel &) const = default;
    };

    struct DayLabel
    {
        int index = 0;
        QString text;

        bool operator==(const DayLabel &) const = default;
    };

    DailyProfitChartModel() = default;
    explicit DailyProfitChartModel(QList<AccountAnalysis> points);

    const QList<AccountAnalysis> &points() const { return m_points; }
    int size() const { return int(m_points.size()); }
    bool isEmpty() const { return m_points.isEmpty(); }
    double valueAt(int index) const { return m_points.at(index).dailyProfit; }

    // The axis runs from the smallest profit less a margin to the largest plus the margin: 15 % of the
    // spread, or for a flat series 20 % of the value plus one currency unit.
    double axisMin() const { return m_axisMin; }
    double axisMax() const { return m_axisMax; }
    // Every point is labelled up to seven points, else every ceil(n / 5)-th.
    int labelStep() const;
    QList<DayLabel> dayLabels() const;
    // Round multiples of a step of at least one currency unit, inside the axis range, bottom first.
    QList<ValueLabel> valueLabels(double plotHeight) const;
    static QList<ValueLabel> valueLabels(double axisMin, double axisMax, double plotHeight);

    // The day key yyyymmdd as "MM-dd"; a key of fewer than eight digits as its plain number.
    static QString formatTime(qint64 dayKey);
    // "¥" and whole currency units, a loss keeping its minus after the sign: "¥-12".
    static QString valueText(double thousandths);
    // The day label, a line break and the amount with three decimals, "+" before a gain or zero; the
    // day label is empty for a position outside the series.
    QString tooltipText(int index) const;
    static bool isRise(double thousandths) { return thousandths >= 0; }

    // Geometry inside a widget of `size`.
    static QRectF plotRect(const QSizeF &size);
    double xAt(int index, const QRectF &plot) const;
    static double yAt(double value, double axisMin, double axisMax, const QRectF &plot);
    QPointF position(int index, const QRectF &plot) const;
    // The point nearest to `x` along the x axis, when it is within the touch distance.
    std::optional<int> touchedIndex(double x, const QRectF &plot) const;

private:
    QList<AccountAnalysis> m_points;
    double m_axisMin = -1000;
    double m_axisMax = 1000;
};
