/*
 * Turns a list of daily profits into an axis range, labels and plot coordinates. The range is
 * fixed once at construction from the smallest and largest profit, while labels and positions are
 * computed on request. The static functions take the range as arguments, so a caller can also use
 * them with a scale that lies between two series. Pointer lookup inverts the same even spacing
 * that places the points, so the two have to change together.
 */
#include "features/dashboard/presentation/analysis/daily_profit_chart_model.h"

#include "core/utils/money_units.h"
#include "core/formatting/fixed_decimals.h"

#include <algorithm>
#include <cmath>

namespace {

// One currency unit in the chart's thousandths: the least margin and step of the value axis.
constexpr double oneUnit = 1000;

// The smallest of 1, 2, 5 and 10 times a power of ten that is at least `raw`.
double roundStep(double raw)
{
    // Needs a positive `raw`, because of the logarithm. For 3400 the magnitude is 1000; 1000 and
    // 2000 are too small, so the step is 5000.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * magnitude >= raw)
            return factor * magnitude;
    }
    return 10 * magnitude;
}

} // namespace

DailyProfitChartModel::DailyProfitChartModel(QList<AccountAnalysis> points)
    : m_points(std::move(points))
{
    // An empty series keeps the default range of -1000 to 1000.
    if (m_points.isEmpty())
        return;
    const auto [lowest, highest] = std::minmax_element(
        m_points.cbegin(), m_points.cend(),
        [](const AccountAnalysis &a, const AccountAnalysis &b) { return a.dailyProfit < b.dailyProfit; });
    const double min = lowest->dailyProfit;
    const double max = highest->dailyProfit;
    // Profits from -2000 to 8000 get a margin of 1500 and an axis from -3500 to 9500. A flat
    // series at 5000 gets 1000 + 1000, so 3000 to 7000; the added unit keeps the range open even
    // when every profit is zero.
    const double margin = max != min ? 0.15 * (max - min) : 0.2 * std::abs(max) + oneUnit;
    m_axisMin = min - margin;
    m_axisMax = max + margin;
}

int DailyProfitChartModel::labelStep() const
{
    const int count = size();
    if (count <= 7)
        return 1;
    // Integer form of rounding n / 5 up: 8 points give a step of 2 and 30 give 6, so there are at
    // most five labels.
    return (count + 4) / 5;
}

QList<DailyProfitChartModel::DayLabel> DailyProfitChartModel::dayLabels() const
{
    QList<DayLabel> labels;
    const int step = labelStep();
    for (int index = 0; index < size(); index += step)
        labels.append({index, formatTime(m_points.at(index).snapshotTime)});
    return labels;
}

QList<DailyProfitChartModel::ValueLabel> DailyProfitChartModel::valueLabels(double plotHeight) const
{
    return valueLabels(m_axisMin, m_axisMax, plotHeight);
}

QList<DailyProfitChartModel::ValueLabel> DailyProfitChartModel::valueLabels(double axisMin, double axisMax,
                                                                            double plotHeight)
{
    const double spread = axisMax - axisMin;
    // Written as a negation so that NaN is refused too; roundStep would otherwise get a value it
    // cannot handle.
    if (!(spread > 0) || !std::isfinite(spread))
        return {};
    const double wanted = std::max(2.0, std::floor(plotHeight / valueLabelSpacing));
    // A plot 240 high wants five intervals. For an axis from 3000 to 7000 that is 800 each,
    // rounded up to 1000, which gives labels at 3000, 4000, 5000, 6000 and 7000.
    const double step = std::max(oneUnit, roundStep(spread / wanted));
    QList<ValueLabel> labels;
    for (double value = std::ceil(axisMin / step) * step; value <= axisMax; value += step)
        labels.append({value, valueText(value)});
    return labels;
}

QString DailyProfitChartModel::formatTime(qint64 dayKey)
{
    const QString text = QString::number(dayKey);
    if (text.size() < 8)
        return text;
    return text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
}

QString DailyProfitChartModel::valueText(double thousandths)
{
    return QStringLiteral("¥") + FixedDecimals::text(std::round(MoneyUnits::toUnits(thousandths)), 0);
}

QString DailyProfitChartModel::tooltipText(int index) const
{
    const bool inside = index >= 0 && index < size();
    const QString day = inside ? formatTime(m_points.at(index).snapshotTime) : QString();
    // A position outside the series counts as zero, which isRise takes for a gain, so its amount
    // gets the plus sign.
    const double value = inside ? valueAt(index) : 0;
    const QString sign = isRise(value) ? QStringLiteral("+") : QString();
    return day + QLatin1Char('\n') + sign + QStringLiteral("¥")
           + FixedDecimals::text(MoneyUnits::toUnits(value), 3);
}

QRectF DailyProfitChartModel::plotRect(const QSizeF &size)
{
    // A widget of 480 by 280 leaves a plot of 402 by 240 at (58, 12); one smaller than its margins
    // gets an empty plot, not a negative one.
    return QRectF(leftLabelWidth, topPadding, std::max(0.0, size.width() - leftLabelWidth - rightPadding),
                  std::max(0.0, size.height() - topPadding - bottomLabelHeight));
}

double DailyProfitChartModel::xAt(int index, const QRectF &plot) const
{
    // A lone point stands in the middle, which also avoids dividing by zero below.
    if (size() <= 1)
        return plot.center().x();
    return plot.left() + plot.width() * index / (size() - 1);
}

double DailyProfitChartModel::yAt(double value, double axisMin, double axisMax, const QRectF &plot)
{
    const double spread = axisMax - axisMin;
    if (!(spread > 0))
        return plot.center().y();
    // Widget y grows downwards, so the share of the range is taken off the bottom: 5000 on an axis
    // from 3000 to 7000 lies halfway up.
    return plot.bottom() - (value - axisMin) / spread * plot.height();
}

QPointF DailyProfitChartModel::position(int index, const QRectF &plot) const
{
    return {xAt(index, plot), yAt(valueAt(index), m_axisMin, m_axisMax, plot)};
}

std::optional<int> DailyProfitChartModel::touchedIndex(double x, const QRectF &plot) const
{
    if (isEmpty())
        return std::nullopt;
    int nearest = 0;
    if (size() > 1 && plot.width() > 0) {
        const double spacing = plot.width() / (size() - 1);
        // With five points over 402 pixels the spacing is 100.5, so x 165 gives (165 - 58) /
        // 100.5, about 1.06, and index 1. The clamp maps a pointer beside the plot to an end
        // point.
        nearest = std::clamp(int(std::lround((x - plot.left()) / spacing)), 0, size() - 1);
    }
    // Index 1 lies at 158.5, so x 165 touches it, while x 200 is 41.5 away and touches nothing.
    // Height plays no part.
    if (std::abs(xAt(nearest, plot) - x) > touchDistance)
        return std::nullopt;
    return nearest;
}
