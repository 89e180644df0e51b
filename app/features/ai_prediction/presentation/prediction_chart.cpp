/*
 * Paints the forecast candles with a price grid, date labels, a divider between history and
 * forecast, and a crosshair with a tooltip. Geometry is not stored: slot width, plot rectangle and
 * price scale are worked out from the widget size and the series whenever they are needed, so a
 * resize needs no extra bookkeeping. Mouse events only change the hovered index and request a
 * repaint; painting then reads that index. A new series resets it, since it refers to a position
 * in the candle list.
 */
#include "features/ai_prediction/presentation/prediction_chart.h"

#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The colour is taken by value, so the caller's colour keeps its own alpha.
QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

QFont sizedFont(AppTheme::TextStyle style, bool semiBold = false)
{
    QFont font = AppTheme::font(style);
    if (semiBold)
        font.setWeight(QFont::DemiBold);
    return font;
}

const QString kForecastSeparatorText = QStringLiteral("推演→");

// Shared by the code that measures the divider's label and the code that draws it; if the fonts
// differed, the reported rectangle would not fit the text.
QFont forecastSeparatorFont()
{
    return sizedFont(AppTheme::TextStyle::Tiny, true);
}

// Text too wide for the box is shortened with an ellipsis. The width is measured with the
// painter's current font, so the font must be set before the call.
void drawLabel(QPainter &painter, const QRectF &box, const QString &text, Qt::Alignment alignment)
{
    painter.drawText(box, int(alignment) | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, int(box.width())));
}

} // namespace

PredictionChart::PredictionChart(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // show the crosshair.
    setMouseTracking(true);
    setMinimumSize(320, 200);
}

void PredictionChart::setSeries(const PredictionSeries &series)
{
    m_series = series;
    m_hovered = -1;
    update();
}

// Candles share the plot width but stay between 1 and 16 pixels. On an 800 pixel plot, 100 candles
// get 8 each, while 20 candles are held at 16 and fill just the left 320. With more candles than
// pixels the row runs past the right edge. An empty series gives 1, which avoids dividing by zero.
double PredictionChart::slotWidth() const
{
    const qsizetype count = m_series.candles.size();
    if (count == 0)
        return 1;
    const double plotWidth = width() - leftMargin - rightMargin;
    return std::clamp(plotWidth / double(count), 1.0, 16.0);
}

QRectF PredictionChart::plotRect() const
{
    return QRectF(QPointF(leftMargin, topMargin),
                  QPointF(leftMargin + width() - leftMargin - rightMargin, height() - bottomMargin));
}

// With slots 10 pixels wide, index 2 is centred 25 pixels from the left edge of the plot.
double PredictionChart::candleCentre(int index) const
{
    return plotRect().left() + index * slotWidth() + slotWidth() / 2;
}

// The divider needs at least one candle on each side, the same condition under which a summary
// exists.
bool PredictionChart::hasSeparator() const
{
    const int h = m_series.historyCount;
    return h >= 1 && h <= m_series.candles.size() - 1;
}

// The first forecast slot begins at historyCount slots from the left; the divider stands 2 pixels
// inside it.
double PredictionChart::separatorX() const
{
    return plotRect().left() + m_series.historyCount * slotWidth() + 2;
}

QRectF PredictionChart::separatorLabelRect() const
{
    if (!hasSeparator())
        return {};
    const QFontMetricsF metrics(forecastSeparatorFont(), this);
    return QRectF(separatorX() + 4, plotRect().top() + 2, metrics.horizontalAdvance(kForecastSeparatorText),
                  metrics.height());
}

QRectF PredictionChart::forecastArea() const
{
    if (m_series.forecastCount() <= 0)
        return {};
    const double left = plotRect().left() + m_series.historyCount * slotWidth();
    // A short forecast can be narrower than the divider's label, for example one candle of at most
    // 16 pixels, so the area grows to cover the label. Without a divider that rectangle is empty
    // and its right edge of 0 has no effect.
    const double right = std::max(plotRect().left() + m_series.candles.size() * slotWidth(),
                                  separatorLabelRect().right());
    return QRectF(QPointF(left, 0), QPointF(right, height()));
}

void PredictionChart::updateCrosshair(const QPointF &position)
{
    const int count = int(m_series.candles.size());
    const double slot = slotWidth();
    const double d = position.x() - leftMargin;
    int hovered = -1;
    if (count > 0 && d >= -slot / 2 && d <= count * slot + slot / 2)
        hovered = std::clamp(int(std::round(d / slot)), 0, count - 1);
    // Mouse moves that stay on the same candle cause no repaint.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void PredictionChart::clearCrosshair()
{
    if (m_hovered < 0)
        return;
    m_hovered = -1;
    update();
}

// Places the box to the right of the crosshair and flips it to the left when it would come within
// 4 pixels of the canvas edge. If the left side has no room either, it is pinned to the right
// edge.
QPointF PredictionChart::tooltipPosition(double x, double closeY, QSizeF canvas)
{
    double left = x + 16;
    if (left + tooltipSize.width() >= canvas.width() - 4) {
        left = x - 16 - tooltipSize.width();
        if (left <= 4)
            left = canvas.width() - tooltipSize.width() - 4;
    }
    // The inner max keeps the upper bound from falling below 4 on a canvas shorter than the
    // tooltip, since std::clamp requires ordered bounds.
    const double top = std::clamp(closeY - 51, 4.0, std::max(4.0, canvas.height() - tooltipSize.height() - 4));
    return {left, top};
}

PredictionChart::Scale PredictionChart::scale() const
{
    Scale result{m_series.candles.first().low, m_series.candles.first().high};
    for (const PredictionCandle &candle : m_series.candles) {
        result.low = std::min(result.low, candle.low);
        result.high = std::max(result.high, candle.high);
    }
    // A flat series gets a span of 1, because yOf divides by the span.
    if (result.high <= result.low)
        result.high = result.low + 1;
    const double pad = (result.high - result.low) * 0.08;
    return {result.low - pad, result.high + pad};
}

double PredictionChart::yOf(double price, const Scale &scale) const
{
    const QRectF rect = plotRect();
    // Screen y grows downwards, so the fraction is inverted: the scale's low lies on the bottom
    // edge and its high on the top.
    return rect.top() + rect.height() * (1 - (price - scale.low) / (scale.high - scale.low));
}

void PredictionChart::paintEvent(QPaintEvent *)
{
    if (m_series.candles.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Scale priceScale = scale();
    // The order sets what covers what: candles lie over the grid, and the crosshair with its
    // tooltip comes last so that nothing hides it.
    drawGrid(painter, priceScale);
    drawDateLabels(painter);
    drawCandles(painter, priceScale);
    drawSeparator(painter);
    drawCrosshair(painter, priceScale);
}

void PredictionChart::drawGrid(QPainter &painter, const Scale &scale) const
{
    const QRectF rect = plotRect();
    const double interval = PredictionCandles::gridInterval(scale.high - scale.low);
    painter.setFont(sizedFont(AppTheme::TextStyle::Tiny));
    // Starts at the first multiple of the step inside the scale: 9.2 to 20.8 gives a step of 2 and
    // lines from 10 to 20. The small tolerance keeps a top line that repeated addition has pushed
    // just past the high.
    for (double level = std::ceil(scale.low / interval) * interval; level <= scale.high + interval * 1e-9;
         level += interval) {
        const double y = yOf(level, scale);
        painter.setPen(QPen(AppTheme::predictionGrid(), 0.5));
        painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        painter.setPen(AppTheme::predictionAxisText());
        drawLabel(painter, QRectF(rect.left() - 58, y - 8, 56, 16), FixedDecimals::text(level, 2),
                  Qt::AlignLeft | Qt::AlignVCenter);
    }
    painter.setPen(QPen(AppTheme::predictionGrid(), 0.5));
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

// Labels every step-th candle, then makes sure the two dates beside the divider appear as well.
// Those that the regular row skips go 12 pixels lower, where they cannot collide with it. With 40
// candles, 30 of them history, the step is 5: index 30 is in the regular row, and index 29 is
// drawn below.
void PredictionChart::drawDateLabels(QPainter &painter) const
{
    const QRectF rect = plotRect();
    const int count = int(m_series.candles.size());
    const int step = PredictionCandles::labelStep(count);
    const auto labelAt = [&](int index, double below) {
        return QRectF(candleCentre(index) - 30, rect.bottom() + below, 60, 14);
    };
    painter.setFont(sizedFont(AppTheme::TextStyle::Micro));
    painter.setPen(AppTheme::predictionAxisText());
    for (int i = 0; i < count; i += step)
        drawLabel(painter, labelAt(i, 4), m_series.candles.at(i).date, Qt::AlignHCenter | Qt::AlignTop);
    const int h = m_series.historyCount;
    if (h < 1 || h > count - 1)
        return;
    painter.setFont(sizedFont(AppTheme::TextStyle::Micro, true));
    if ((h - 1) % step != 0) {
        painter.setPen(AppTheme::textColor(AppTheme::TextStyle::Caption));
        drawLabel(painter, labelAt(h - 1, 16), m_series.candles.at(h - 1).date, Qt::AlignHCenter | Qt::AlignTop);
    }
    if (h % step != 0) {
        painter.setPen(AppTheme::predictionAccent());
        drawLabel(painter, labelAt(h, 16), m_series.candles.at(h).date, Qt::AlignHCenter | Qt::AlignTop);
    }
}

void PredictionChart::drawCandles(QPainter &painter, const Scale &scale) const
{
    const double slot = slotWidth();
    // A body takes 70% of its slot, leaving a gap between neighbours, but never less than 1 pixel.
    // The bounds stay ordered because a slot is at least 1 wide.
    const double bodyWidth = std::clamp(slot * 0.7, 1.0, slot);
    for (int i = 0; i < m_series.candles.size(); ++i) {
        const PredictionCandle &candle = m_series.candles.at(i);
        const QColor colour = candle.rises() ? AppTheme::rise() : AppTheme::fall();
        const double x = candleCentre(i);
        const double wickOpacity = candle.isPrediction ? 0.4 : 0.7;
        painter.setPen(QPen(withOpacity(colour, wickOpacity), 1));
        painter.drawLine(QPointF(x, yOf(candle.high, scale)), QPointF(x, yOf(candle.low, scale)));
        // The higher price has the smaller y, so the larger of open and close gives the top of the
        // body.
        const double top = yOf(std::max(candle.open, candle.close), scale);
        const double bottom = yOf(std::min(candle.open, candle.close), scale);
        const QColor fill = candle.isPrediction ? withOpacity(colour, 0.4) : colour;
        // A body under 1 pixel high, such as the flat baseline candle, is drawn as a line so that
        // it stays visible.
        if (bottom - top < 1) {
            painter.setPen(QPen(fill, 1));
            painter.drawLine(QPointF(x - bodyWidth / 2, top), QPointF(x + bodyWidth / 2, top));
            continue;
        }
        const QRectF body(x - bodyWidth / 2, top, bodyWidth, bottom - top);
        painter.fillRect(body, fill);
        // Forecast candles are translucent, and the thin outline keeps their bodies distinct. The
        // brush is cleared so that drawRect does not fill the body a second time.
        if (candle.isPrediction) {
            painter.setPen(QPen(withOpacity(colour, 0.35), 0.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(body);
        }
    }
}

void PredictionChart::drawSeparator(QPainter &painter) const
{
    if (!hasSeparator())
        return;
    const QRectF rect = plotRect();
    const double x = separatorX();
    painter.setPen(QPen(AppTheme::predictionAccent(), 1.5));
    // Draws dashes of 6 pixels with gaps of 4, cutting the last one at the bottom of the plot.
    for (double y = rect.top(); y < rect.bottom(); y += 10)
        painter.drawLine(QPointF(x, y), QPointF(x, std::min(y + 6, rect.bottom())));
    painter.setFont(forecastSeparatorFont());
    const QRectF label = separatorLabelRect();
    // Drawing at a point places the text baseline there, so the ascent is added to make the text
    // start at the top of its rectangle.
    painter.drawText(QPointF(label.left(), label.top() + painter.fontMetrics().ascent()), kForecastSeparatorText);
}

void PredictionChart::drawCrosshair(QPainter &painter, const Scale &scale) const
{
    // Also ensures a valid index for drawTooltip, which reads the hovered candle without a check
    // of its own.
    if (m_hovered < 0 || m_hovered >= m_series.candles.size())
        return;
    const QRectF rect = plotRect();
    const PredictionCandle &candle = m_series.candles.at(m_hovered);
    const double x = candleCentre(m_hovered);
    const double y = yOf(candle.close, scale);
    painter.setPen(QPen(withOpacity(AppTheme::predictionCrosshair(), 0.7), 1));
    painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
    painter.setPen(QPen(withOpacity(AppTheme::predictionCrosshair(), 0.5), 0.8));
    painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::predictionCrosshair());
    painter.drawEllipse(QPointF(x, y), 3, 3);
    drawTooltip(painter, tooltipPosition(x, y, size()));
}

void PredictionChart::drawTooltip(QPainter &painter, QPointF at) const
{
    const PredictionCandle &candle = m_series.candles.at(m_hovered);
    const QRectF box(at, tooltipSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::shadow(66));
    painter.drawRoundedRect(box.translated(0, 2), 6, 6);
    const QColor border = candle.isPrediction ? withOpacity(AppTheme::predictionAccent(), 0.5)
                                              : withOpacity(AppTheme::predictionCrosshair(), 0.4);
    painter.setPen(QPen(border, 1));
    painter.setBrush(AppTheme::surface());
    painter.drawRoundedRect(box, 6, 6);

    painter.setFont(sizedFont(AppTheme::TextStyle::Footnote, true));
    painter.setPen(AppTheme::predictionTooltipTitle());
    const QRectF title(box.left() + 8, box.top() + 6, 114, 14);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, candle.date);
    // The tag follows directly after the date's measured width, taken while the title font is
    // still set; the space at the start of the tag text separates the two. It is elided if the
    // title line has too little room left.
    const double tagX = title.left() + painter.fontMetrics().horizontalAdvance(candle.date);
    painter.setFont(sizedFont(AppTheme::TextStyle::Tiny));
    painter.setPen(candle.isPrediction ? AppTheme::predictionAccent() : AppTheme::textColor(AppTheme::TextStyle::Caption));
    drawLabel(painter, QRectF(tagX, title.top(), title.right() - tagX, title.height()),
              candle.isPrediction ? QStringLiteral(" [预测]") : QStringLiteral(" [历史]"),
              Qt::AlignLeft | Qt::AlignVCenter);
    painter.setPen(QPen(AppTheme::predictionGrid(), 0.5));
    painter.drawLine(QPointF(box.left() + 8, box.top() + 22), QPointF(box.left() + 122, box.top() + 22));

    // Rows are 15 pixels apart starting 26 below the top of the box, so row 4 begins at 86. The
    // label and value fonts are set on each call because the two differ.
    const auto row = [&](int index, const QString &label, const QString &value, const QColor &colour) {
        const double top = box.top() + 26 + index * 15;
        painter.setFont(sizedFont(AppTheme::TextStyle::Tiny, true));
        painter.setPen(AppTheme::textColor(AppTheme::TextStyle::Caption));
        painter.drawText(QRectF(box.left() + 8, top, 22, 14), Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.setFont(sizedFont(AppTheme::TextStyle::Footnote, true));
        painter.setPen(colour);
        painter.drawText(QRectF(box.left() + 30, top, 92, 14), Qt::AlignLeft | Qt::AlignVCenter, value);
    };
    const auto price = [](double value) { return FixedDecimals::text(value, 2); };
    row(0, QStringLiteral("开"), price(candle.open), candle.open >= candle.close ? AppTheme::rise() : AppTheme::fall());
    row(1, QStringLiteral("高"), price(candle.high), AppTheme::rise());
    row(2, QStringLiteral("低"), price(candle.low), AppTheme::fall());
    row(3, QStringLiteral("收"), price(candle.close), candle.rises() ? AppTheme::rise() : AppTheme::fall());
    // The change row needs an earlier candle with a positive close to divide by, so the first
    // candle has none. The first forecast candle is compared with the last history or baseline
    // candle: 10 to 10.25 is a rise of 2.5%.
    if (m_hovered < 1)
        return;
    const double previous = m_series.candles.at(m_hovered - 1).close;
    if (previous <= 0)
        return;
    // Sign, figure and colour all come from this one value, so they cannot disagree.
    const double change = FixedDecimals::shown((candle.close - previous) / previous * 100, 2);
    row(4, QStringLiteral("涨幅"), QStringLiteral("%1%2%").arg(change >= 0 ? QStringLiteral("+") : QString(),
                                                              FixedDecimals::text(change, 2)),
        AppTheme::changeColour(change));
}

void PredictionChart::mouseMoveEvent(QMouseEvent *event)
{
    updateCrosshair(event->position());
}

void PredictionChart::mousePressEvent(QMouseEvent *event)
{
    // A press shows the crosshair at once, without waiting for a move. The flag lets the matching
    // release take it away again; with mouse tracking on, the next move brings it back.
    m_dragging = true;
    updateCrosshair(event->position());
}

void PredictionChart::mouseReleaseEvent(QMouseEvent *)
{
    if (m_dragging)
        clearCrosshair();
    m_dragging = false;
}

void PredictionChart::leaveEvent(QEvent *)
{
    clearCrosshair();
}
