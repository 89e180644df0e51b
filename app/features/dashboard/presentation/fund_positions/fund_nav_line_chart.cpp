/*
 * Paints a list of values as a line over a fading area. Each paint asks FundNavChartGeometry for
 * the layout at the current size, so a resize needs no handling of its own. The order of drawing
 * matters: grid and labels first, then the area, the line, and last the dot with its value, so
 * that later parts lie on top.
 */
#include "features/dashboard/presentation/fund_positions/fund_nav_line_chart.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/fund_positions/fund_nav_chart_geometry.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr qreal kGridWidth = 0.6;
constexpr qreal kLineWidth = 1.6;
constexpr qreal kDotRadius = 3.2;
constexpr qreal kLabelX = 2;
constexpr qreal kLastLabelGap = 4;
constexpr qreal kAreaOpacity = 0.18;

QFont chartFont(AppTheme::TextStyle style, bool bold)
{
    QFont font = AppTheme::font(style);
    font.setBold(bold);
    return font;
}

} // namespace

FundNavLineChart::FundNavLineChart(QList<double> values, QWidget *parent)
    : QWidget(parent), m_values(std::move(values))
{
    setObjectName(QStringLiteral("fundNavLineChart"));
}

void FundNavLineChart::paintEvent(QPaintEvent *)
{
    const FundNavChartGeometry geometry = FundNavChartGeometry::of(m_values, size());
    // Past this check there is at least one point, which constFirst() and constLast() below rely
    // on.
    if (geometry.empty)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = geometry.plot;
    const QColor blue = AppTheme::fundTab(AppTheme::FundTab::NavLine);

    const QFont labelFont = chartFont(AppTheme::TextStyle::Caption, false);
    painter.setFont(labelFont);
    const QFontMetricsF labelMetrics(labelFont);
    for (const FundNavChartGeometry::GridLine &line : geometry.grid) {
        painter.setPen(QPen(AppTheme::fundTab(AppTheme::FundTab::NavGrid), kGridWidth));
        painter.drawLine(QPointF(plot.left(), line.y), QPointF(plot.right(), line.y));
        painter.setPen(AppTheme::fundTab(AppTheme::FundTab::Muted));
        // The label sits in the left margin, from x = 2 to the plot's edge at 46, centred
        // vertically on its grid line.
        const QRectF labelBox(kLabelX, line.y - labelMetrics.height() / 2, plot.left() - kLabelX,
                              labelMetrics.height());
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, line.label);
    }

    QPainterPath path(geometry.points.constFirst());
    for (qsizetype index = 1; index < geometry.points.size(); ++index)
        path.lineTo(geometry.points.at(index));
    // A copy is closed down to the plot's bottom for the fill; the open path is kept for the
    // stroke, which would otherwise also draw the sides and the base.
    QPainterPath area = path;
    area.lineTo(geometry.points.constLast().x(), plot.bottom());
    area.lineTo(geometry.points.constFirst().x(), plot.bottom());
    area.closeSubpath();
    // Runs over the whole plot and not just the filled shape, so the tint at a given height is the
    // same whatever the values are.
    QLinearGradient gradient(0, plot.top(), 0, plot.bottom());
    QColor top = blue;
    top.setAlphaF(kAreaOpacity);
    QColor bottom = blue;
    bottom.setAlphaF(0);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillPath(area, gradient);
    QPen linePen(blue, kLineWidth);
    linePen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(linePen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    const QPointF last = geometry.points.constLast();
    // No outline, which would make the dot larger than its radius.
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawEllipse(last, kDotRadius, kDotRadius);
    const QFont valueFont = chartFont(AppTheme::TextStyle::ChartValue, true);
    painter.setFont(valueFont);
    painter.setPen(blue);
    const QFontMetricsF valueMetrics(valueFont);
    // In a chart 400 wide the last of several points is at x = 388; a text 40 wide would start at
    // 368 and is moved back to 360. The inner max keeps the upper bound from falling below 0 when
    // the text is wider than the chart, since std::clamp needs ordered bounds.
    const qreal textWidth = valueMetrics.horizontalAdvance(geometry.lastLabel);
    // Centred on the point, but kept inside the chart at its ends.
    const qreal left = std::clamp(last.x() - textWidth / 2, 0.0, std::max(0.0, width() - textWidth));
    // drawText takes the baseline, so the descent is subtracted too: the text's lower edge ends 4
    // above the point's centre, just clear of the dot's 3.2 radius.
    painter.drawText(QPointF(left, last.y() - kLastLabelGap - valueMetrics.descent()), geometry.lastLabel);
}
