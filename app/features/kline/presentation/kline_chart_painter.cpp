/*
 * Draws a candle chart in three passes: the price area with its axes, candles, markers and
 * averages, then the volume bars, and the hover layer with legend, crosshair and info box. All
 * three take their x range from the same chart state, so a candle, its bar and the crosshair line
 * up when their areas share a left edge and a width. What is painted later covers what came
 * before, so the order of the calls is the order of the layers. Functions that change the painter
 * restore it themselves or leave that to `paintHover`.
 */
#include "features/kline/presentation/kline_chart_painter.h"

#include "shared/theme/app_theme.h"
#include "features/kline/domain/kline_axis.h"
#include "features/kline/domain/kline_chart_state.h"
#include "features/kline/domain/kline_info_box.h"
#include "features/kline/domain/kline_series.h"
#include "features/kline/presentation/kline_text_cache.h"
#include "core/formatting/fixed_decimals.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QStaticText>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGridPen = 0.5;
// How many px outside the plot a trade's point may lie before its marker is dropped.
constexpr double kMarkerReach = 40;
// The px between a trade's price and the centre of its letter.
constexpr double kMarkerOffset = 18;
constexpr AppTheme::TextStyle kMarkerStyle = AppTheme::TextStyle::Body;
constexpr AppTheme::TextStyle kAxisStyle = AppTheme::TextStyle::Tiny;
// The least room between two date labels.
constexpr double kDateGap = 6;
// Counted from the left edge of the whole area, not from the plot.
constexpr double kLegendLeft = 64;
constexpr double kLegendTop = 4;
constexpr double kBoxLeft = 64;
constexpr double kBoxTop = 28;
constexpr double kBoxWidth = 155;
constexpr double kBoxPadding = 8;
constexpr double kBoxRowHeight = 15;

QColor gridColour()
{
    return AppTheme::divider();
}

QColor labelColour()
{
    return AppTheme::secondaryText();
}

// A candle that closes where it opened counts as rising, for the candles and for the volume bars
// alike.
bool rises(const KLineCandle &candle)
{
    return candle.close >= candle.open;
}

// A box moved the least distance that puts it inside `bounds` (its top-left corner when it is bigger).
QRectF keptInside(QRectF box, const QRectF &bounds)
{
    // The std::max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow: a box 80 px wide in bounds from 0 to 50 gets left = 0.
    box.moveLeft(std::clamp(box.left(), bounds.left(), std::max(bounds.left(), bounds.right() - box.width())));
    box.moveTop(std::clamp(box.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() - box.height())));
    return box;
}

// Whether two labels stand closer than `gap` px side by side or one above the other.
bool touches(const QRectF &one, const QRectF &other, double gap)
{
    // Growing one of the two boxes is enough: with a gap of 6, boxes 5 px apart overlap once the
    // first has grown by 6 on each side.
    return one.adjusted(-gap, -gap, gap, gap).intersects(other);
}

// The plot leaves out the price band at the left and the date band at the bottom. A negative width
// becomes 0, and callers ask `isDrawable` before they draw in the frame. The right end of the x
// range depends on the width in px, so the width has to be known first.
KLineChartPainter::Frame priceFrame(const QRectF &area, const KLineChartState &state)
{
    const double width = KLineChartState::plotWidth(area.width());
    const KLineBounds &bounds = state.bounds();
    return {QRectF(area.left() + KLineChartState::plotLeft, area.top(), std::max(0.0, width),
                   area.height() - KLineChartState::dateBandHeight),
            bounds.minX, state.gapMaxX(width), bounds.minY, bounds.maxY};
}

// Shows the averages at the hovered candle, or at the newest one when none is hovered. It works in
// two passes, measuring first and drawing second, because the ground must be painted at its full
// width before the text goes on it.
void paintLegend(QPainter &painter, const QRectF &area, const KLineChartState &state)
{
    if (state.size() == 0)
        return;
    // The return above makes the upper limit at least 0, as std::clamp needs.
    const int index = std::clamp(state.hoveredIndex().value_or(state.size() - 1), 0, state.size() - 1);
    const double x = state.display().candles.at(index).x;
    const QFont labelFont = KLineTextCache::font(AppTheme::TextStyle::Tiny);
    const QFont valueFont = KLineTextCache::font(AppTheme::TextStyle::Tiny, QFont::DemiBold);
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF valueMetrics(valueFont);
    struct Item
    {
        int which;
        QString label;
        QString value;
    };
    QList<Item> items;
    double width = 8;
    for (int which = 0; which < int(MovingAverages::periods.size()); ++which) {
        // An average without a point at this candle is left out. At the newest of 12 candles, MA5
        // and MA10 appear, and MA20 and MA30 do not.
        const std::optional<double> value = state.averages().valueAt(which, x);
        if (!value)
            continue;
        Item item{which, MovingAverages::name(which), FixedDecimals::text(*value, 2)};
        // The same steps that `left` takes in the drawing loop: swatch 10, gap 3, label, gap 3,
        // value, gap 10. A change to one needs the same change to the other.
        width += 10 + 3 + labelMetrics.horizontalAdvance(item.label) + 3 + valueMetrics.horizontalAdvance(item.value)
            + 10;
        items.append(item);
    }
    if (items.isEmpty())
        return;
    const double height = std::max(labelMetrics.height(), valueMetrics.height()) + 4;
    // The gap after the last item is taken off again. As the items start 4 px inside the box, 12
    // px stay free at its right.
    const QRectF box(area.left() + kLegendLeft, area.top() + kLegendTop, width - 10 + 8, height);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    QColor ground = AppTheme::surface();
    ground.setAlphaF(0.92);
    painter.setBrush(ground);
    painter.drawRoundedRect(box, 2, 2);
    double left = box.left() + 4;
    const double middle = box.center().y();
    for (const Item &item : items) {
        const QColor colour = KLineChartPainter::averageColour(item.which);
        painter.fillRect(QRectF(left, middle - 1, 10, 2), colour);
        left += 13;
        painter.setFont(labelFont);
        painter.setPen(labelColour());
        const double labelWidth = labelMetrics.horizontalAdvance(item.label);
        painter.drawText(QRectF(left, box.top(), labelWidth + 1, box.height()), Qt::AlignVCenter, item.label);
        left += labelWidth + 3;
        painter.setFont(valueFont);
        painter.setPen(colour);
        const double valueWidth = valueMetrics.horizontalAdvance(item.value);
        painter.drawText(QRectF(left, box.top(), valueWidth + 1, box.height()), Qt::AlignVCenter, item.value);
        left += valueWidth + 10;
    }
}

// Maps the index to px as the price area maps a candle's x, so the vertical line runs through the
// middle of the candle. The horizontal line crosses the whole area, price band included.
void paintCrosshair(QPainter &painter, const QRectF &area, const KLineChartState &state)
{
    const std::optional<KLineChartState::Crosshair> crosshair = state.crosshair();
    if (!crosshair || crosshair->index < 0 || crosshair->index >= state.size())
        return;
    const double width = KLineChartState::plotWidth(area.width());
    const double minX = state.bounds().minX;
    const double maxX = state.gapMaxX(width);
    // The range is a divisor below, so an empty one must end here.
    if (maxX - minX <= 0)
        return;
    const double layerBottom = area.bottom() - KLineChartState::dateBandHeight;
    // With minX = 0, maxX = 50 and a width of 500, index 10 lands 100 px to the right of the
    // plot's left edge.
    const double x = area.left() + (crosshair->index - minX) / (maxX - minX) * width + KLineChartState::plotLeft;
    const double y = area.top() + crosshair->y;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(AppTheme::kLine(AppTheme::KLine::Crosshair), 0.8));
    painter.drawLine(QLineF(x, area.top(), x, layerBottom));
    // Down in the date band the horizontal line is left out and the vertical one remains.
    if (y <= layerBottom)
        painter.drawLine(QLineF(area.left(), y, area.right(), y));
}

// Paints the box from top to bottom with one running `top`: title, stock name, divider, rows, and
// for a candle with trades a second divider and their rows.
void paintInfoBox(QPainter &painter, const QRectF &area, const KLineChartState &state, const QString &stockName)
{
    if (!state.hoveredIndex())
        return;
    const std::optional<KLineInfoBox> box
        = KLineInfoBox::of(state.display(), state.period(), *state.hoveredIndex(), state.markers(), stockName);
    if (!box)
        return;
    const int rowCount = int(box->rows.size() + box->markerRows.size());
    const double dividers = box->markerRows.isEmpty() ? 1 : 2;
    // The height is added up beforehand, as the ground is painted before the contents, and must
    // match the steps that `top` takes below: 16 for the title, 14 for the name, 7 a divider, 15 a
    // row. Six rows without markers give 16 + 16 + 14 + 7 + 90 = 143.
    const double height = kBoxPadding * 2 + 16 + 14 + dividers * 7 + rowCount * kBoxRowHeight;
    const QRectF frame(area.left() + kBoxLeft, area.top() + kBoxTop, kBoxWidth, height);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // Three rounded rectangles, the widest first and each set 2 px lower than the box, build up
    // its shadow.
    for (int spread = 3; spread >= 1; --spread) {
        painter.setBrush(AppTheme::shadow(18));
        painter.drawRoundedRect(frame.adjusted(-spread, -spread + 2, spread, spread + 2), 3 + spread, 3 + spread);
    }
    painter.setBrush(AppTheme::kLine(AppTheme::KLine::InfoBackground));
    painter.drawRoundedRect(frame, 3, 3);

    const QRectF inner = frame.adjusted(kBoxPadding, kBoxPadding, -kBoxPadding, -kBoxPadding);
    const QColor gold = AppTheme::kLine(AppTheme::KLine::InfoHighlight);
    QColor light = AppTheme::onAccent();
    light.setAlphaF(0.7);
    double top = inner.top();
    painter.setFont(KLineTextCache::font(AppTheme::TextStyle::Footnote, QFont::DemiBold));
    painter.setPen(gold);
    painter.drawText(QRectF(inner.left(), top, inner.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, box->title);
    top += 16;
    painter.setFont(KLineTextCache::font(AppTheme::TextStyle::Tiny));
    painter.setPen(AppTheme::onAccent());
    // The name is measured with the font set just before, so that call has to come first. A name
    // wider than the box ends in an ellipsis.
    painter.drawText(QRectF(inner.left(), top, inner.width(), 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(box->stockName, Qt::ElideRight, inner.width()));
    top += 14;
    // This and `row` move `top` past what they have drawn, so the calls must follow the order on
    // screen.
    const auto divider = [&] {
        QColor line = AppTheme::onAccent();
        line.setAlphaF(0.25);
        painter.fillRect(QRectF(inner.left(), top + 3, inner.width(), 0.6), line);
        top += 7;
    };
    const auto row = [&](const KLineInfoBox::Row &item) {
        const QRectF line(inner.left(), top, inner.width(), kBoxRowHeight);
        // Font and pen are set again for each label, because the value of the row before may have
        // left them bold and gold.
        painter.setFont(KLineTextCache::font(AppTheme::TextStyle::Tiny));
        painter.setPen(light);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, item.label);
        painter.setFont(KLineTextCache::font(AppTheme::TextStyle::Tiny,
                                             item.highlighted ? QFont::DemiBold : QFont::Normal));
        painter.setPen(item.highlighted ? gold : AppTheme::onAccent());
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, item.value);
        top += kBoxRowHeight;
    };
    divider();
    for (const KLineInfoBox::Row &item : box->rows)
        row(item);
    if (box->markerRows.isEmpty())
        return;
    divider();
    for (const KLineInfoBox::Row &item : box->markerRows)
        row(item);
}

} // namespace

// The roles follow the order of `MovingAverages::periods`. An index outside 0 to 3 takes the
// nearest colour instead of reading past the array.
QColor KLineChartPainter::averageColour(int which)
{
    static constexpr AppTheme::KLine roles[] = {AppTheme::KLine::MA5, AppTheme::KLine::MA10, AppTheme::KLine::MA20,
                                                AppTheme::KLine::MA30};
    return AppTheme::kLine(roles[std::clamp(which, 0, 3)]);
}

// Ground and axes come first and unclipped, since the labels stand outside the plot. Then the
// painter is clipped to the plot for the candles, the markers over them and the averages on top. A
// fund gets a line of its closes in place of candles.
void KLineChartPainter::paintPriceArea(QPainter &painter, const QRectF &area, const KLineChartState &state,
                                       bool isFund)
{
    // Filled before the checks, so that a chart without candles still gets its ground.
    painter.fillRect(area, AppTheme::surface());
    if (state.size() == 0)
        return;
    const Frame frame = priceFrame(area, state);
    if (!frame.isDrawable())
        return;
    // Grid and price labels work from the same step and range, which puts each inner label level
    // with a grid line.
    const double step = KLineAxis::gridInterval(frame.maxY - frame.minY, 5);
    paintGrid(painter, frame, step);
    paintBorder(painter, frame);
    paintLabels(painter, priceLabels(frame, step, KLineChartState::plotLeft, kAxisStyle, area), kAxisStyle);
    paintLabels(painter,
                dateLabels(frame, state.display().dates, state.period(), state.window(),
                           KLineChartState::dateBandHeight, kAxisStyle, area),
                kAxisStyle);
    const QList<KLineCandle> candles = state.visibleCandles();
    painter.save();
    // Averages and markers can reach beyond the plot and would run over the labels without the
    // clip; the restore at the end lifts it again.
    painter.setClipRect(frame.plot);
    if (isFund)
        paintCloseLine(painter, frame, candles);
    else
        paintCandles(painter, frame, candles, KLineAxis::bodyWidth(frame.plot.width(), frame.maxX - frame.minX));
    // Markers and averages are handed over whole, not cut to the window; the two functions skip
    // what lies too far outside the frame.
    paintMarkers(painter, frame, state.markers());
    paintAverages(painter, frame, state.averages());
    painter.restore();
}

void KLineChartPainter::paintVolumeArea(QPainter &painter, const QRectF &area, const KLineChartState &state)
{
    painter.fillRect(area, AppTheme::surface());
    const double width = KLineChartState::plotWidth(area.width());
    // The x range and width are found as in the price area, which keeps each bar under its candle.
    // The y range of 0 to 1 plays no part in the bars, whose heights `paintVolumeBars` scales by
    // the largest volume itself.
    const Frame frame{QRectF(area.left() + KLineChartState::plotLeft, area.top() + 4, std::max(0.0, width),
                             area.height() - 8),
                      state.bounds().minX, state.gapMaxX(width), 0, 1};
    painter.save();
    painter.setClipRect(frame.plot);
    paintVolumeBars(painter, frame, state.display(), state.window().start(), state.window().count(),
                    state.bounds().volumeMax);
    painter.restore();
}

void KLineChartPainter::paintHover(QPainter &painter, const QRectF &area, const KLineChartState &state,
                                   const QString &stockName)
{
    // One save covers all three parts, which change pen, brush, font and render hints without
    // restoring them. The info box comes last and lies over the crosshair and the legend.
    painter.save();
    paintLegend(painter, area, state);
    paintCrosshair(painter, area, state);
    paintInfoBox(painter, area, state, stockName);
    painter.restore();
}

void KLineChartPainter::paintGrid(QPainter &painter, const Frame &frame, double step)
{
    const QList<double> values = KLineAxis::ticks(frame.minY, frame.maxY, step);
    QVarLengthArray<QLineF, 16> lines;
    // The first and the last tick get no line: five ticks give three lines, and two or fewer give
    // none.
    for (qsizetype i = 1; i + 1 < values.size(); ++i) {
        const double y = frame.py(values.at(i));
        lines.append(QLineF(frame.plot.left(), y, frame.plot.right(), y));
    }
    painter.save();
    // Smoothing could spread a thin level line over two rows of pixels and blur it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(gridColour(), kGridPen));
    painter.drawLines(lines.constData(), int(lines.size()));
    painter.restore();
}

void KLineChartPainter::paintBorder(QPainter &painter, const Frame &frame)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(AppTheme::border(), 1));
    // The plot has an edge at the left and at the bottom only.
    painter.drawLine(QLineF(frame.plot.bottomLeft(), frame.plot.topLeft()));
    painter.drawLine(QLineF(frame.plot.bottomLeft(), frame.plot.bottomRight()));
    painter.restore();
}

// Places the lowest and the highest tick first and adds an inner one only where it touches no
// label already kept. The ends of the scale therefore stay readable however low the plot gets, and
// the inner labels give way.
QList<KLineChartPainter::Label> KLineChartPainter::priceLabels(const Frame &frame, double step,
                                                               double bandWidth, AppTheme::TextStyle style,
                                                               const QRectF &bounds)
{
    const double right = frame.plot.left() - 4;
    const double leftmost = std::max(bounds.left(), frame.plot.left() - bandWidth);
    const auto label = [&](double value) {
        QString text = FixedDecimals::text(value, 2);
        const QSizeF size = KLineTextCache::text(text, style).size();
        // Labels end 4 px left of the plot. One wider than the band starts at the band's left edge
        // and reaches toward the plot instead.
        const double left = std::max(leftmost, right - size.width());
        const QRectF box(QPointF(left, frame.py(value) - size.height() / 2), size);
        return Label{std::move(text), keptInside(box, bounds)};
    };
    const QList<double> values = KLineAxis::ticks(frame.minY, frame.maxY, step);
    // Relies on `ticks` giving at least one value.
    QList<Label> labels{label(values.first())};
    // A single tick is first and last at once, and a second label would lie exactly on the first.
    if (values.size() > 1)
        labels.append(label(values.last()));
    for (qsizetype i = 1; i + 1 < values.size(); ++i) {
        Label inner = label(values.at(i));
        // All kept labels are compared, not just the latest: the list begins with both ends, so
        // neighbours in it need not be neighbours on the axis.
        const bool crowded = std::any_of(labels.cbegin(), labels.cend(),
                                         [&](const Label &kept) { return touches(inner.rect, kept.rect, 1); });
        if (!crowded)
            labels.append(std::move(inner));
    }
    return labels;
}

// Goes through the chosen candles in order and leaves out a label that comes too close to the one
// kept before it. The last one is the exception: it is always placed, and earlier labels in its
// way are removed.
QList<KLineChartPainter::Label> KLineChartPainter::dateLabels(const Frame &frame, const QList<QDate> &dates,
                                                              KLinePeriod period, const KLineWindow &window,
                                                              double bandHeight, AppTheme::TextStyle style,
                                                              const QRectF &bounds)
{
    QList<Label> labels;
    // Labels at the ends may reach a little beyond the plot, over the price band and the right margin.
    const QRectF band = QRectF(frame.plot.left() - 30, frame.plot.bottom(), frame.plot.width() + 34, bandHeight)
                            .intersected(bounds);
    const QList<qsizetype> indices = KLineAxis::dateLabelIndices(
        window.start(), window.count(), dates.size(), KLineAxis::dateLabelInterval(period, window.count()));
    for (qsizetype i = 0; i < indices.size(); ++i) {
        QString text = KLineAxis::dateText(dates.at(indices.at(i)), period);
        const QSizeF size = KLineTextCache::text(text, style).size();
        // The index is used as the candle's x, so the candles must be numbered from 0 in the order
        // of `dates`.
        const QPointF centre(frame.px(double(indices.at(i))), band.center().y());
        // The box is moved into the band before the overlap test, because the move can bring a
        // label at the end closer to its neighbour.
        const QRectF box = keptInside(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), band);
        const bool newest = i + 1 == indices.size();
        if (!newest && !labels.isEmpty() && touches(box, labels.last().rect, kDateGap))
            continue;
        // A loop, since the last label may be in the way of more than one earlier label.
        while (newest && !labels.isEmpty() && touches(box, labels.last().rect, kDateGap))
            labels.removeLast();
        labels.append(Label{std::move(text), box});
    }
    return labels;
}

// `style` must be the one the labels were measured in, or the text would not fill the boxes that
// were tested for overlap.
void KLineChartPainter::paintLabels(QPainter &painter, const QList<Label> &labels, AppTheme::TextStyle style)
{
    painter.save();
    painter.setFont(KLineTextCache::font(style));
    painter.setPen(labelColour());
    for (const Label &label : labels)
        painter.drawStaticText(label.rect.topLeft(), KLineTextCache::text(label.text, style));
    painter.restore();
}

// Collects the shapes of all candles by colour and then draws each group in one call, so that pen
// and brush change once per colour and not once per candle.
void KLineChartPainter::paintCandles(QPainter &painter, const Frame &frame, const QList<KLineCandle> &candles,
                                     double bodyWidth)
{
    if (candles.isEmpty())
        return;
    // A body no wider than its wick covers nothing the wick does not: such a candle is one line from
    // its high to its low, and a line costs far less to draw than a rectangle one pixel wide.
    const bool bodyIsWick = bodyWidth <= 1;
    // Index 0 holds the rising candles and 1 the falling ones, in the order of `colours` below. Up
    // to 512 entries fit in the array itself; beyond that it takes memory from the heap.
    QVarLengthArray<QLineF, 512> wicks[2];
    QVarLengthArray<QRectF, 512> bodies[2];
    for (int side = 0; side < 2; ++side) {
        wicks[side].reserve(candles.size() * (bodyIsWick ? 1 : 2));
        bodies[side].reserve(bodyIsWick ? 0 : candles.size());
    }
    for (const KLineCandle &candle : candles) {
        const int side = rises(candle) ? 0 : 1;
        const double x = frame.px(candle.x);
        if (bodyIsWick) {
            wicks[side].append(QLineF(x, frame.py(candle.low), x, frame.py(candle.high)));
            continue;
        }
        // Pixel y grows downward, so the smaller value is the upper edge of the body, whichever of
        // open and close is the higher price.
        const double bodyTop = std::min(frame.py(candle.open), frame.py(candle.close));
        const double bodyBottom = std::max(frame.py(candle.open), frame.py(candle.close));
        // The wick is split so that it does not run through the body: with open 10, close 12, low
        // 9 and high 13, the pieces span 9 to 10 and 12 to 13.
        wicks[side].append(QLineF(x, frame.py(candle.low), x, bodyBottom));
        wicks[side].append(QLineF(x, frame.py(candle.high), x, bodyTop));
        bodies[side].append(QRectF(x - bodyWidth / 2, bodyTop, bodyWidth, bodyBottom - bodyTop));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor colours[2] = {AppTheme::rise(), AppTheme::fall()};
    // Falling candles are drawn second and lie on top where neighbours overlap.
    for (int side = 0; side < 2; ++side) {
        painter.setPen(QPen(colours[side], 1));
        painter.drawLines(wicks[side].constData(), int(wicks[side].size()));
        // An outline would make the body wider than `bodyWidth`.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours[side]);
        painter.drawRects(bodies[side].constData(), int(bodies[side].size()));
    }
    painter.restore();
}

// Colours each segment and its end point by the change from the close before, and draws them one
// by one because the colour may change at any candle.
void KLineChartPainter::paintCloseLine(QPainter &painter, const Frame &frame, const QList<KLineCandle> &candles)
{
    if (candles.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The first candle is compared with itself and so takes the rising colour.
    double previousClose = candles.first().close;
    std::optional<QPointF> previousPoint;
    for (const KLineCandle &candle : candles) {
        const QColor colour = candle.close >= previousClose ? AppTheme::rise() : AppTheme::fall();
        const QPointF point(frame.px(candle.x), frame.py(candle.close));
        if (previousPoint) {
            painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QLineF(*previousPoint, point));
        }
        // The dots are painted without an outline, which is why the pen is set again for each
        // segment.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(point, 1.6, 1.6);
        previousPoint = point;
        previousClose = candle.close;
    }
    painter.restore();
}

// Turns each average into one polyline in px and leaves out the stretches beyond the left and
// right ends of the frame, so a long series costs little when a few candles are visible.
void KLineChartPainter::paintAverages(QPainter &painter, const Frame &frame, const MovingAverages &averages)
{
    if (!frame.isDrawable())
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The small margin lets a point on the very edge count as inside in spite of rounding.
    const double left = frame.minX - 0.0001;
    const double right = frame.maxX + 0.0001;
    for (int which = 0; which < int(averages.lines.size()); ++which) {
        const QList<QPointF> &points = averages.lines.at(std::size_t(which));
        if (points.size() < 2)
            continue;
        QPolygonF line;
        line.reserve(points.size());
        for (qsizetype i = 1; i < points.size(); ++i) {
            const QPointF &from = points.at(i - 1);
            const QPointF &to = points.at(i);
            // A segment goes only when both ends lie beyond the same edge; one that crosses the
            // edge is kept and clipped. With minX = 20, the segment from 19 to 20 stays and the
            // one from 18 to 19 goes.
            if ((from.x() < left && to.x() < left) || (from.x() > right && to.x() > right))
                continue;
            // The first kept segment adds both its ends, later ones just their second. This joins
            // up because x rises along the line, so the kept segments follow one another without a
            // gap.
            if (line.isEmpty())
                line.append(QPointF(frame.px(from.x()), frame.py(from.y())));
            line.append(QPointF(frame.px(to.x()), frame.py(to.y())));
        }
        // Denser than a point a pixel, smoothing shows nothing but costs most of the paint.
        painter.setRenderHint(QPainter::Antialiasing, line.size() < frame.plot.width());
        painter.setPen(QPen(averageColour(which), 1));
        painter.drawPolyline(line);
    }
    painter.restore();
}

void KLineChartPainter::paintMarkers(QPainter &painter, const Frame &frame, const QList<TradeMarker> &markers)
{
    if (markers.isEmpty() || !frame.isDrawable())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The letters are measured and drawn in this same style and weight, which keeps them centred
    // on their points.
    painter.setFont(KLineTextCache::font(kMarkerStyle, QFont::Bold));
    for (const TradeMarker &marker : markers) {
        const QStaticText &letter = KLineTextCache::text(marker.letter, kMarkerStyle, QFont::Bold);
        const QSizeF size = letter.size();
        const std::optional<QPointF> centre = markerCentre(frame, marker, size);
        if (!centre)
            continue;
        // Stays for "X"; the branches below replace it for "B" and for other letters.
        QColor colour = AppTheme::kLine(AppTheme::KLine::Dividend);
        if (marker.letter == QLatin1String("B"))
            colour = AppTheme::rise();
        else if (marker.letter != QLatin1String("X"))
            colour = AppTheme::fall();
        painter.setPen(colour);
        // drawStaticText takes the top-left corner, so half the letter's size comes off the
        // centre.
        painter.drawStaticText(*centre - QPointF(size.width() / 2, size.height() / 2), letter);
    }
    painter.restore();
}

// Gives the centre of a marker's letter, or none when the trade's point lies out of reach. The
// reach is tested on the point itself, before the letter is set off from it. Height is then kept
// inside the plot, while x stays as it is, so a letter near the side may be cut by the clip.
std::optional<QPointF> KLineChartPainter::markerCentre(const Frame &frame, const TradeMarker &marker,
                                                       QSizeF letterSize)
{
    const double x = frame.px(marker.x);
    const double y = frame.py(marker.price);
    const QRectF &plot = frame.plot;
    if (x < plot.left() - kMarkerReach || x > plot.right() + kMarkerReach || y < plot.top() - kMarkerReach
        || y > plot.bottom() + kMarkerReach)
        return std::nullopt;
    // Pixel y grows downward: a buy stands 18 px below its price, a dividend right on it, and
    // other trades 18 px above.
    double offset = 0;
    if (marker.letter == QLatin1String("B"))
        offset = kMarkerOffset;
    else if (marker.letter != QLatin1String("X"))
        offset = -kMarkerOffset;
    const double half = letterSize.height() / 2;
    // In a plot lower than the letter the limits of the clamp below would change places, which
    // std::clamp does not allow.
    if (plot.height() <= letterSize.height())
        return QPointF(x, y + offset);
    // In a plot from 0 to 200 with a letter 16 px high, a buy at y = 195 would be centred at 213
    // and is drawn back to 192.
    return QPointF(x, std::clamp(y + offset, plot.top() + half, plot.bottom() - half));
}

// Draws the bars of candles `first` to `first + count - 1`, grouped by colour as the candles are,
// with heights relative to `volumeMax`.
void KLineChartPainter::paintVolumeBars(QPainter &painter, const Frame &frame, const KLineSeries &series,
                                        int first, int count, qint64 volumeMax)
{
    const int end = std::min(first + count, int(series.volumes.size()));
    // The largest volume, the x range and the number of bars are divisors below, so none of them
    // may be 0.
    if (series.volumes.isEmpty() || volumeMax <= 0 || frame.maxX - frame.minX <= 0 || first >= end || first < 0)
        return;
    const double width = frame.plot.width();
    // A bar takes 92 percent of its candle's share of the width, within 1 to 8 px: 100 candles on
    // 500 px give 4.6 px, and 1000 candles give 1 px.
    const double barWidth = std::clamp(width / (end - first) * 0.92, 1.0, 8.0);
    // Bars one pixel wide go out as lines, which cost far less to draw than such thin rectangles.
    const bool asLines = barWidth <= 1;
    QVarLengthArray<QRectF, 512> bars[2];
    QVarLengthArray<QLineF, 512> lines[2];
    for (int i = first; i < end; ++i) {
        const qint64 volume = series.volumes.at(i);
        // Colour and x come from the candle, so the index is checked against that list as well.
        if (i >= series.candles.size() || volume <= 0)
            continue;
        const KLineCandle &candle = series.candles.at(i);
        const double centre = (candle.x - frame.minX) / (frame.maxX - frame.minX) * width;
        // A bar at either end is moved inward and keeps its full width instead of being cut by the
        // clip: centre 0 with a width of 8 gives 0, not -4.
        const double left = frame.plot.left()
            + std::clamp(centre - barWidth / 2, 0.0, std::max(0.0, width - barWidth));
        // In a plot 80 px high, a volume of 250 against a largest of 1000 gives 20 px.
        const double height = double(volume) / double(volumeMax) * frame.plot.height();
        const int side = rises(candle) ? 0 : 1;
        // The line stands half a px to the right, in the middle of the bar it replaces.
        if (asLines)
            lines[side].append(QLineF(left + 0.5, frame.plot.bottom(), left + 0.5, frame.plot.bottom() - height));
        else
            bars[side].append(QRectF(left, frame.plot.bottom() - height, barWidth, height));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor colours[2] = {AppTheme::kLine(AppTheme::KLine::VolumeRise),
                               AppTheme::kLine(AppTheme::KLine::VolumeFall)};
    // `asLines` is the same for all bars, so one of the two draw calls per colour has nothing to
    // draw.
    for (int side = 0; side < 2; ++side) {
        painter.setPen(QPen(colours[side], 1));
        painter.drawLines(lines[side].constData(), int(lines[side].size()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours[side]);
        painter.drawRects(bars[side].constData(), int(bars[side].size()));
    }
    painter.restore();
}
