/*
 * Computes the chart's layout from the values and the widget size, with no painting, and extracts
 * those values from JSON rows. Points are spaced by index and not by date, so a skipped row leaves
 * no gap.
 */
#include "features/dashboard/presentation/fund_positions/fund_nav_chart_geometry.h"

#include "core/formatting/fixed_decimals.h"

#include <algorithm>

namespace {

constexpr qreal kLeft = 46;
constexpr qreal kRight = 12;
constexpr qreal kTop = 14;
constexpr qreal kBottom = 22;
constexpr int kGridLines = 5;
constexpr double kFlatRange = 0.0001;
constexpr double kFlatPadding = 0.01;

} // namespace

FundNavChartGeometry FundNavChartGeometry::of(const QList<double> &values, QSizeF area)
{
    FundNavChartGeometry geometry;
    const qreal width = area.width() - kLeft - kRight;
    const qreal height = area.height() - kTop - kBottom;
    // The margins take 58 across and 36 down, so an area of 58 × 36 or less has no plot.
    if (values.isEmpty() || !(width > 0) || !(height > 0))
        return geometry;
    geometry.empty = false;
    geometry.plot = QRectF(kLeft, kTop, width, height);
    const auto [lowest, highest] = std::minmax_element(values.cbegin(), values.cend());
    double low = *lowest;
    double high = *highest;
    // Also keeps the divisor below from being zero: a constant 1.50 gets the range 1.49 to 1.51.
    if (high - low < kFlatRange) {
        low -= kFlatPadding;
        high += kFlatPadding;
    }
    geometry.low = low;
    geometry.high = high;
    for (int line = 0; line < kGridLines; ++line) {
        // For a range of 1 to 2 the labels are 2.00, 1.75, 1.50, 1.25 and 1.00.
        const double value = high - line * (high - low) / (kGridLines - 1);
        geometry.grid.append({kTop + height * line / (kGridLines - 1), FixedDecimals::text(value, 2)});
    }
    const qsizetype count = values.size();
    // A single value would otherwise divide by zero; it lands on the left edge.
    const qreal steps = count < 2 ? 1 : static_cast<qreal>(count - 1);
    geometry.points.reserve(count);
    for (qsizetype index = 0; index < count; ++index) {
        const qreal x = kLeft + index * width / steps;
        // Flipped because y grows downwards: the highest value sits at kTop.
        const qreal y = kTop + (1 - (values.at(index) - low) / (high - low)) * height;
        geometry.points.append(QPointF(x, y));
    }
    geometry.lastLabel = FixedDecimals::text(values.constLast(), 4);
    return geometry;
}

QList<double> FundNavChartGeometry::navValues(const QList<QJsonObject> &rows)
{
    QList<double> values;
    values.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        const QJsonValue close = row.value(QStringLiteral("close"));
        // A close sent as a string, such as "1.234", is skipped too.
        if (close.isDouble())
            values.append(close.toDouble());
    }
    return values;
}
