/*
 * Draws a series of fund values as a line chart with trade marks, a cost line and, in the mode
 * with dates, a crosshair tooltip. paint() asks performanceMode() and hands over to paintPerf() or
 * paintLegacy(); each works out a value range, maps indexes and values to points with its own
 * lambdas and draws from back to front. The mapping is passed on to paintDots(), so both modes
 * share the marks. The helpers leave their pen and font set, so each step sets what it needs, and
 * paint() restores the caller's state.
 */
#include "presentation/mobile/fund_detail/poly_painter.h"

#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "core/formatting/tolerant_values.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace {

// Ranges smaller than this count as flat in both modes and are opened by 1 each way, which keeps
// the division by hi - lo in the yAt lambdas away from zero.
constexpr double kFlatRange = 1e-9;
constexpr double kWiden = 0.15;
constexpr double kMarkRadius = 3.2;
constexpr double kMarkRing = 1.4;
constexpr double kTooltipLineHeight = 1.4;
constexpr double kLegacyInset = 6;

// A font of `style` exactly its size high on whatever the painter draws into.
QFont fontOf(const QPainter &canvas, AppTheme::TextStyle style, bool semiBold = false)
{
    QFont font = AppTheme::font(style);
    // The style's pixel size is turned into points at the device's resolution, with 72 points to
    // the inch: 12 pixels at 96 dpi are 9 points, at 192 dpi 4.5. A painter without a device is
    // taken as 96 dpi.
    const int dpi = canvas.device() ? canvas.device()->logicalDpiY() : 96;
    font.setPointSizeF(AppTheme::pixelSize(style) * 72.0 / dpi);
    if (semiBold)
        font.setWeight(QFont::DemiBold);
    return font;
}

QString tooltipDay(qint64 ymd)
{
    return TolerantValues::formatDayKey(ymd);
}

QString axisDay(qint64 ymd)
{
    const QString digits = QString::number(ymd);
    if (digits.size() != 8)
        return digits;
    return digits.mid(4, 2) + QLatin1Char('-') + digits.mid(6, 2);
}

} // namespace

// Copies of Qt's lists and maps share their storage until one is changed, so a painter built from
// the caller's lists still refers to the same data. shouldRepaint() rests on this.
PolyPainter::PolyPainter(Inputs inputs) : m_inputs(std::move(inputs)) {}

// paintPerf() relies on this test: it dereferences the dates, takes the first value and divides by
// it. The dates may still be fewer than the values, so they are checked by index where they are
// read.
bool PolyPainter::performanceMode() const
{
    return m_inputs.dates && !m_inputs.dates->isEmpty() && !m_inputs.values.isEmpty() && m_inputs.values.first() > 0;
}

void PolyPainter::paint(QPainter &canvas, const QSizeF &size) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    if (performanceMode())
        paintPerf(canvas, size);
    else
        paintLegacy(canvas, size);
    canvas.restore();
}

bool PolyPainter::shouldRepaint(const PolyPainter &old) const
{
    // Storage is compared, not contents, so the test stays quick however many values there are.
    // Lists with equal numbers that were built separately count as changed and cause a repaint.
    const Inputs &was = old.m_inputs;
    const bool sameDates = m_inputs.dates.has_value() == was.dates.has_value()
                           && (!m_inputs.dates || m_inputs.dates->isSharedWith(*was.dates));
    const bool sameDetails = m_inputs.detailByDate.has_value() == was.detailByDate.has_value()
                             && (!m_inputs.detailByDate || m_inputs.detailByDate->isSharedWith(*was.detailByDate));
    return !(m_inputs.values.isSharedWith(was.values) && m_inputs.buys.isSharedWith(was.buys)
             && m_inputs.sells.isSharedWith(was.sells) && m_inputs.dividends.isSharedWith(was.dividends)
             && sameDates && m_inputs.cost == was.cost && m_inputs.crossIndex == was.crossIndex && sameDetails);
}

std::pair<double, double> PolyPainter::perfRange(const QList<double> &percents, std::optional<double> costPercent)
{
    QList<double> all = percents;
    if (costPercent)
        all.append(*costPercent);
    if (all.isEmpty())
        return {-1, 1};
    // Percentages 0 and 10 with a cost of -5 span -5 to 10; 15 % of 15 is 2.25, so the result is
    // -7.25 to 12.25. A lone 0 is first opened to -1 and 1 and then becomes -1.3 to 1.3.
    double lo = *std::min_element(all.cbegin(), all.cend());
    double hi = *std::max_element(all.cbegin(), all.cend());
    if (hi - lo < kFlatRange) {
        lo -= 1;
        hi += 1;
    }
    const double pad = (hi - lo) * kWiden;
    return {lo - pad, hi + pad};
}

double PolyPainter::tooltipLeft(double crossX, double tooltipWidth, double canvasWidth)
{
    // On a canvas 360 wide the plot ends at 354. A tooltip 100 wide at crossX 300 would reach 408,
    // so it flips to the left and starts at 192. At crossX 50 on a canvas 150 wide the flipped
    // edge would be -58 and is held at 0.
    double left = crossX + 8;
    if (crossX + 8 + tooltipWidth > canvasWidth - perfRight)
        left = crossX - 8 - tooltipWidth;
    return std::max(left, 0.0);
}

QString PolyPainter::pctStr(double value)
{
    // The sign is chosen from the same value that is printed, after FixedDecimals::shown, so sign
    // and digits cannot come from different numbers. Negative values bring their own minus with
    // the text.
    const double shown = FixedDecimals::shown(value, 2);
    return (shown >= 0 ? QStringLiteral("+") : QString()) + FixedDecimals::text(shown, 2) + QLatin1Char('%');
}

void PolyPainter::paintPerf(QPainter &canvas, const QSizeF &size) const
{
    const QList<double> &values = m_inputs.values;
    const QList<qint64> &dates = *m_inputs.dates;
    const qsizetype n = values.size();
    const double first = values.first();
    QList<double> percents;
    percents.reserve(n);
    for (double value : values)
        percents.append((value / first - 1) * 100);
    const std::optional<double> costPercent
        = m_inputs.cost ? std::optional<double>((*m_inputs.cost / first - 1) * 100) : std::nullopt;
    const auto [lo, hi] = perfRange(percents, costPercent);

    const double width = size.width();
    const double height = size.height();
    const double w = width - perfLeft - perfRight;
    const double h = height - perfTop - perfBottom;
    if (!(w > 0) || !(h > 0))
        return;
    // Spreads the values evenly between the margins: a canvas 348 wide leaves w = 300, so four
    // values stand at 42, 142, 242 and 342. A single value has no step to divide by and goes to
    // the middle.
    const auto xAt = [&](qsizetype i) { return n > 1 ? perfLeft + double(i) * w / double(n - 1) : perfLeft + w / 2; };
    // Screen y grows downwards, so hi maps to perfTop and lo to perfTop + h. perfRange() keeps hi
    // above lo.
    const auto yAt = [&](double v) { return perfTop + (hi - v) * h / (hi - lo); };

    QColor rule = AppTheme::fundChart(AppTheme::FundChart::Rule);
    QColor faintRule = rule;
    faintRule.setAlphaF(0.5);
    canvas.setPen(QPen(faintRule, 0.5));
    for (int k = 0; k <= 4; ++k) {
        const double v = lo + (hi - lo) * k / 4;
        // Set again on each turn because drawText() leaves the label colour as the painter's pen.
        canvas.setPen(QPen(faintRule, 0.5));
        canvas.drawLine(QPointF(perfLeft, yAt(v)), QPointF(width - perfRight, yAt(v)));
        drawText(canvas, pctStr(v), QPointF(2, yAt(v) - 5));
    }
    QList<qsizetype> dayIndexes{0};
    if (n > 1)
        dayIndexes = {0, n / 2, n - 1};
    for (qsizetype i : dayIndexes) {
        if (i < dates.size())
            drawText(canvas, axisDay(dates.at(i)), QPointF(xAt(i) - 15, height - perfBottom + 4));
    }
    // The first value is 0 % by definition and perfRange() pushes both ends past it, so finite
    // values always show this line.
    if (lo < 0 && hi > 0)
        dashH(canvas, QPen(rule, 1), yAt(0), width);
    if (n > 1) {
        // Separate segments with round caps look like one line with round joins and stroke several times
        // faster than a path of a thousand points.
        QList<QLineF> segments;
        segments.reserve(n);
        QPointF previous(xAt(0), yAt(percents.first()));
        for (qsizetype i = 1; i < n; ++i) {
            const QPointF point(xAt(i), yAt(percents.at(i)));
            segments.append(QLineF(previous, point));
            previous = point;
        }
        canvas.setPen(QPen(AppTheme::fundChart(AppTheme::FundChart::Series), 1.6, Qt::SolidLine, Qt::RoundCap));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawLines(segments);
    }
    if (costPercent)
        dashH(canvas, QPen(AppTheme::fundChart(AppTheme::FundChart::Cost), 1.2), yAt(*costPercent), width);

    // Reads percents without a range test of its own, so a caller must check the index first, as
    // paintDots(), the loop below and paintCrosshair() do.
    const std::function<QPointF(int)> at = [&](int i) { return QPointF(xAt(i), yAt(percents.at(i))); };
    paintDots(canvas, m_inputs.buys, AppTheme::fundChart(AppTheme::FundChart::Buy), at);
    paintDots(canvas, m_inputs.sells, AppTheme::fundChart(AppTheme::FundChart::Sell), at);
    canvas.setPen(QPen(AppTheme::fundChart(AppTheme::FundChart::Dividend), 1.6));
    for (int i : m_inputs.dividends) {
        if (i < 0 || i >= n)
            continue;
        const QPointF c = at(i);
        canvas.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        canvas.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
    }
    paintCrosshair(canvas, size, at, percents);
}

void PolyPainter::paintDots(QPainter &canvas, const QList<int> &indexes, const QColor &fill,
                           const std::function<QPointF(int)> &at) const
{
    for (int i : indexes) {
        if (i < 0 || i >= m_inputs.values.size())
            continue;
        const QPointF c = at(i);
        // The ring is stroked on the disc's edge, so half of its 1.4 lies outside and the mark
        // reaches 3.9 from its centre. Later marks cover earlier ones, which puts sells over buys.
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(fill);
        canvas.drawEllipse(c, kMarkRadius, kMarkRadius);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(Qt::white, kMarkRing));
        canvas.drawEllipse(c, kMarkRadius, kMarkRadius);
    }
}

void PolyPainter::paintCrosshair(QPainter &canvas, const QSizeF &size, const std::function<QPointF(int)> &at,
                                 const QList<double> &percents) const
{
    const int k = m_inputs.crossIndex;
    const QList<double> &values = m_inputs.values;
    // An index outside the values, such as the default -1, means no crosshair.
    if (k < 0 || k >= values.size())
        return;
    const QPointF cross = at(k);
    canvas.setPen(QPen(AppTheme::fundChart(AppTheme::FundChart::Crosshair), 1.5));
    canvas.drawLine(QPointF(cross.x(), perfTop), QPointF(cross.x(), size.height() - perfBottom));
    canvas.drawLine(QPointF(perfLeft, cross.y()), QPointF(size.width() - perfRight, cross.y()));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(AppTheme::fundChart(AppTheme::FundChart::Series));
    canvas.drawEllipse(cross, 4, 4);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(Qt::white, 1.5));
    canvas.drawEllipse(cross, 4, 4);

    struct Line
    {
        QString text;
        QFont font;
        QColor colour;
    };
    const qint64 day = k < m_inputs.dates->size() ? m_inputs.dates->at(k) : 0;
    // The day's change compares with the value before, so the first value, or one after a value
    // not above 0, shows dashes. 1.00 followed by 1.02 gives +2.00%.
    const QString change = k > 0 && values.at(k - 1) > 0 ? pctStr((values.at(k) / values.at(k - 1) - 1) * 100)
                                                         : QStringLiteral("--");
    const double total = percents.at(k);
    QList<Line> lines{
        {tooltipDay(day) + QStringLiteral("  净值 ") + FixedDecimals::text(values.at(k), 4),
         fontOf(canvas, AppTheme::TextStyle::ChartTooltip),
         AppTheme::fundChart(AppTheme::FundChart::TooltipTitle)},
        {QStringLiteral("当日 ") + change + QStringLiteral("  累计 ") + pctStr(total),
         fontOf(canvas, AppTheme::TextStyle::ChartTooltip, true),
         AppTheme::fundChart(total >= 0 ? AppTheme::FundChart::Buy : AppTheme::FundChart::Sell)}};
    if (m_inputs.detailByDate) {
        for (const QString &detail : m_inputs.detailByDate->value(day))
            lines.append({detail, fontOf(canvas, AppTheme::TextStyle::ChartTooltip),
                          AppTheme::fundChart(AppTheme::FundChart::TooltipDetail)});
    }
    const double lineHeight = AppTheme::pixelSize(AppTheme::TextStyle::ChartTooltip) * kTooltipLineHeight;
    double tooltipWidth = 0;
    for (const Line &line : lines)
        tooltipWidth = std::max(tooltipWidth, QFontMetricsF(line.font, canvas.device()).horizontalAdvance(line.text));
    const double tooltipHeight = lineHeight * double(lines.size()) + 10;
    const QRectF box(tooltipLeft(cross.x(), tooltipWidth, size.width()), 6, tooltipWidth, tooltipHeight);
    QColor ground(Qt::white);
    ground.setAlphaF(0.92);
    canvas.setBrush(ground);
    canvas.setPen(QPen(AppTheme::fundChart(AppTheme::FundChart::Rule), 0.8));
    canvas.drawRoundedRect(box, 4, 4);
    double y = box.top() + 5;
    for (const Line &line : lines) {
        canvas.setFont(line.font);
        canvas.setPen(line.colour);
        canvas.drawText(QRectF(box.left() + 5, y, tooltipWidth + 10, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                        line.text);
        y += lineHeight;
    }
}

void PolyPainter::paintLegacy(QPainter &canvas, const QSizeF &size) const
{
    const QList<double> &values = m_inputs.values;
    // The cost takes part in the range so that its dashed line stays inside the chart. With a cost
    // and no values, that line and the labels are still drawn; only with neither is nothing drawn.
    QList<double> considered = values;
    if (m_inputs.cost)
        considered.append(*m_inputs.cost);
    if (considered.isEmpty())
        return;
    double lo = *std::min_element(considered.cbegin(), considered.cend());
    double hi = *std::max_element(considered.cbegin(), considered.cend());
    if (hi - lo < kFlatRange) {
        lo -= 1;
        hi += 1;
    }
    const double width = size.width();
    const double height = size.height();
    const qsizetype n = values.size();
    const auto xAt = [&](qsizetype i) {
        return n > 1 ? kLegacyInset + double(i) * (width - 2 * kLegacyInset) / double(n - 1) : width / 2;
    };
    const auto yAt = [&](double v) { return kLegacyInset + (hi - v) * (height - 2 * kLegacyInset) / (hi - lo); };

    if (lo < 0 && hi > 0)
        dashH(canvas, QPen(AppTheme::fundChart(AppTheme::FundChart::Rule), 1), yAt(0), width);
    if (n > 1) {
        QPainterPath path(QPointF(xAt(0), yAt(values.first())));
        for (qsizetype i = 1; i < n; ++i)
            path.lineTo(xAt(i), yAt(values.at(i)));
        canvas.setPen(QPen(AppTheme::fundChart(AppTheme::FundChart::Series), 1.6));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(path);
    }
    if (m_inputs.cost)
        dashH(canvas, QPen(AppTheme::fundChart(AppTheme::FundChart::Cost), 1.2), yAt(*m_inputs.cost), width);
    if (!values.isEmpty()) {
        const std::function<QPointF(int)> at = [&](int i) { return QPointF(xAt(i), yAt(values.at(i))); };
        paintDots(canvas, m_inputs.buys, AppTheme::fundChart(AppTheme::FundChart::Buy), at);
        paintDots(canvas, m_inputs.sells, AppTheme::fundChart(AppTheme::FundChart::Sell), at);
    }
    drawText(canvas, FixedDecimals::text(hi, 2), QPointF(2, 0));
    drawText(canvas, FixedDecimals::text(lo, 2), QPointF(2, height - 12));
}

void PolyPainter::dashH(QPainter &canvas, const QPen &pen, double y, double width)
{
    canvas.setPen(pen);
    // Strokes of 4 with gaps of 4 from the canvas's left edge; the last is cut at the right edge,
    // so a width of 10 gives 0 to 4 and 8 to 10.
    for (double c = 0; c < width; c += 8)
        canvas.drawLine(QPointF(c, y), QPointF(std::min(c + 4, width), y));
}

double PolyPainter::drawText(QPainter &canvas, const QString &text, QPointF offset)
{
    const QFont font = fontOf(canvas, AppTheme::TextStyle::Micro);
    const QFontMetricsF metrics(font, canvas.device());
    canvas.setFont(font);
    canvas.setPen(AppTheme::fundChart(AppTheme::FundChart::Label));
    // The rectangle makes offset the text's top left corner; a plain point would be taken as the
    // start of its baseline.
    canvas.drawText(QRectF(offset, QSizeF(metrics.horizontalAdvance(text) + 1, metrics.height())),
                    Qt::AlignLeft | Qt::AlignTop, text);
    return metrics.height();
}
