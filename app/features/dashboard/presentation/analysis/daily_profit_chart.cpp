/*
 * Draws a series of daily profits as a line chart and lets the pointer pick one of its points. New
 * points replace the model, and a progress value running from 0 to 1 blends the scale and values
 * last on screen into the new ones. Each paint turns the blended frame into line points, paints
 * the chart from them and puts the touch marks on top. At rest the chart comes from a cached
 * pixmap, which has to be dropped whenever the data or the size changes. Pointer events change
 * only the touched index, so they leave that pixmap valid.
 */
#include "features/dashboard/presentation/analysis/daily_profit_chart.h"

#include "shared/theme/app_theme.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr double lineWidth = 2.5;
constexpr double dotRadius = 3.5;
constexpr double dotRing = 2;
constexpr double touchedDotRadius = 5;
constexpr double tooltipPadding = 8;
// Gap between the touched point's centre and the near edge of the tooltip, so it has to stay
// larger than the touched dot's radius.
constexpr double tooltipOffset = 10;

QFont axisFont()
{
    return AppTheme::font(AppTheme::TextStyle::Footnote);
}

QFont tooltipFont()
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Footnote);
    font.setWeight(QFont::DemiBold);
    return font;
}

// Linear blend: progress 0 gives `from` and 1 gives `to`, so between(100, 300, 0.25) is 150.
double between(double from, double to, double progress)
{
    return from + (to - from) * progress;
}

} // namespace

DailyProfitChart::DailyProfitChart(QWidget *parent)
    : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("DailyProfitChart"));
    // Qt does not clear the background under an opaque widget, so every path through paintEvent
    // has to cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // show no tooltip.
    setMouseTracking(true);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(int(animationTime.count()));
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        update();
    });
    // By now the animation no longer counts as running, so the repaint asked for here takes the
    // resting path and fills the layer.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_progress = 1;
        update();
    });
}

void DailyProfitChart::setPoints(const QList<AccountAnalysis> &points)
{
    // Equal data returns before anything is reset, so a repeated delivery neither restarts a
    // running glide nor drops the tooltip.
    if (points == m_model.points())
        return;
    const bool hadPoints = !m_model.isEmpty();
    // Has to come before the model is replaced, because shownFrame() reads the model, m_from and
    // m_progress. In the middle of a glide it yields the blended values on screen, so a second
    // change carries on from there without a jump.
    m_from = shownFrame();
    m_model = DailyProfitChartModel(points);
    // paintEvent compares only the layer's size, so new data at the same size would go unnoticed
    // if the old pixmap were kept.
    m_layer = QPixmap();
    // The index belongs to the old series and could name another day in the new one, or none.
    m_touched.reset();
    m_animation->stop();
    // A glide needs points on both sides; the first data and a cleared chart appear at once.
    if (hadPoints && !m_model.isEmpty()) {
        m_progress = 0;
        m_animation->start();
    } else {
        m_progress = 1;
    }
    update();
}

bool DailyProfitChart::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize DailyProfitChart::sizeHint() const
{
    return {480, 280};
}

QSize DailyProfitChart::minimumSizeHint() const
{
    return {200, 140};
}

DailyProfitChart::Frame DailyProfitChart::targetFrame() const
{
    Frame frame{m_model.axisMin(), m_model.axisMax(), {}};
    frame.values.reserve(m_model.size());
    for (int index = 0; index < m_model.size(); ++index)
        frame.values.append(m_model.valueAt(index));
    return frame;
}

// Points new to the series start where they end; the others move from where they were.
DailyProfitChart::Frame DailyProfitChart::shownFrame() const
{
    Frame target = targetFrame();
    // At rest m_from is not consulted, so it may keep values of an earlier series.
    if (m_progress >= 1)
        return target;
    Frame shown{between(m_from.axisMin, target.axisMin, m_progress),
                between(m_from.axisMax, target.axisMax, m_progress),
                {}};
    shown.values.reserve(target.values.size());
    for (qsizetype index = 0; index < target.values.size(); ++index) {
        const double to = target.values.at(index);
        // Old and new points are paired by position, not by day. Going from three points to five,
        // indexes 3 and 4 have no old value, so `to` stands in for it and they stay put; going
        // from five to three, the last two old values are ignored.
        shown.values.append(between(m_from.values.value(index, to), to, m_progress));
    }
    return shown;
}

// Only heights come from the frame. The x positions come from the current model, so points take
// their new columns at once while they glide vertically.
QPolygonF DailyProfitChart::linePoints(const Frame &frame, const QRectF &plot) const
{
    QPolygonF line;
    line.reserve(m_model.size());
    for (int index = 0; index < m_model.size(); ++index)
        line.append({m_model.xAt(index, plot),
                     DailyProfitChartModel::yAt(frame.values.at(index), frame.axisMin, frame.axisMax, plot)});
    return line;
}

// What stays while the pointer moves is painted once into a layer; a hover paints only its marks on it.
// While a change glides, every frame is painted afresh.
void DailyProfitChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_model.isEmpty()) {
        painter.fillRect(rect(), AppTheme::surface());
        return;
    }
    const QRectF plot = plotRect();
    const Frame frame = shownFrame();
    const QPolygonF line = linePoints(frame, plot);
    if (isAnimating()) {
        paintChart(painter, frame, line);
    } else {
        const qreal ratio = devicePixelRatioF();
        // The layer is measured in device pixels: a 480 by 280 widget at ratio 1.5 needs 720 by
        // 420. Moving to a screen with another ratio therefore rebuilds it as well.
        if (m_layer.isNull() || m_layer.size() != size() * ratio) {
            m_layer = QPixmap(size() * ratio);
            // With the ratio set, paintChart can use widget coordinates both here and when it
            // paints straight to the screen.
            m_layer.setDevicePixelRatio(ratio);
            QPainter layer(&m_layer);
            paintChart(layer, frame, line);
        }
        painter.drawPixmap(0, 0, m_layer);
    }
    paintTouch(painter, line);
}

// Needs at least one point, since the fill reads the first and last of `line`; paintEvent returns
// earlier for an empty model.
void DailyProfitChart::paintChart(QPainter &painter, const Frame &frame, const QPolygonF &line) const
{
    painter.fillRect(rect(), AppTheme::surface());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();

    // Grid and money labels.
    painter.setFont(axisFont());
    for (const auto &label : DailyProfitChartModel::valueLabels(frame.axisMin, frame.axisMax, plot.height())) {
        const double y = DailyProfitChartModel::yAt(label.value, frame.axisMin, frame.axisMax, plot);
        painter.setPen(QPen(AppTheme::divider(), 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(AppTheme::secondaryText());
        // Sixteen pixels high and centred on the grid line; the right edge stops labelGap short of
        // the plot, at 58 - 4 = 54.
        const QRectF box(0, y - 8, plot.left() - DailyProfitChartModel::labelGap, 16);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label.text);
    }
    painter.setPen(QPen(AppTheme::divider(), 1));
    painter.drawLine(plot.topLeft(), plot.bottomLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // Day labels.
    painter.setPen(AppTheme::secondaryText());
    const double slot = plot.width() / std::max(1, m_model.size());
    for (const auto &label : m_model.dayLabels()) {
        const double x = m_model.xAt(label.index, plot);
        // A label may spread over all the slots up to the next one. Thirty points in a plot 402
        // wide give slots of 13.4 and a step of 6, so 80.4 pixels; 48 is the floor for narrow
        // charts.
        const double width = std::max(slot * m_model.labelStep(), 48.0);
        const QRectF box(x - width / 2, plot.bottom() + DailyProfitChartModel::labelGap, width,
                         DailyProfitChartModel::bottomLabelHeight - DailyProfitChartModel::labelGap);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, label.text);
    }

    // The fill under the line fades from a fifth of the line colour to nothing.
    QPainterPath area(QPointF(line.first().x(), plot.bottom()));
    for (const QPointF &point : line)
        area.lineTo(point);
    area.lineTo(line.last().x(), plot.bottom());
    area.closeSubpath();
    QColor top = AppTheme::accent();
    top.setAlphaF(0.2);
    QColor bottom = AppTheme::accent();
    bottom.setAlphaF(0);
    QLinearGradient fade(0, plot.top(), 0, plot.bottom());
    fade.setColorAt(0, top);
    fade.setColorAt(1, bottom);
    // The line is drawn over the fill's upper edge, so the fill needs no smoothing of its own.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(area, fade);
    painter.setRenderHint(QPainter::Antialiasing);

    // Separate segments with round caps look like one line with round joins and stroke several times
    // faster than a polyline of hundreds of points.
    QList<QLineF> segments;
    // A series of n points has n - 1 segments; a single point has none and shows as its dot alone.
    segments.reserve(line.size());
    for (qsizetype index = 1; index < line.size(); ++index)
        segments.append(QLineF(line.at(index - 1), line.at(index)));
    painter.setPen(QPen(AppTheme::accent(), lineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(segments);

    // The dots come after the line, so their surface-coloured centres cover it.
    painter.setBrush(AppTheme::surface());
    for (int index = 0; index < m_model.size(); ++index) {
        // The ring colour follows the final value, not the gliding one, so it switches at the
        // start of a change.
        const bool rise = DailyProfitChartModel::isRise(m_model.valueAt(index));
        painter.setPen(QPen(rise ? AppTheme::rise() : AppTheme::fall(), dotRing));
        painter.drawEllipse(line.at(index), dotRadius, dotRadius);
    }
}

// The touched point: a dashed drop to the axis, a larger dot and the tooltip, which stands above the
// point, or below it when there is no room above, inside the chart.
void DailyProfitChart::paintTouch(QPainter &painter, const QPolygonF &line) const
{
    if (!m_touched || *m_touched >= m_model.size())
        return;
    const int touched = *m_touched;
    const QPointF at = line.at(touched);
    const bool rise = DailyProfitChartModel::isRise(m_model.valueAt(touched));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::secondaryText(), 1, Qt::DashLine));
    painter.drawLine(at, QPointF(at.x(), plotRect().bottom()));
    painter.setPen(QPen(rise ? AppTheme::rise() : AppTheme::fall(), dotRing));
    painter.setBrush(AppTheme::surface());
    painter.drawEllipse(at, touchedDotRadius, touchedDotRadius);

    const QString text = m_model.tooltipText(touched);
    painter.setFont(tooltipFont());
    // Only the size of this rectangle is used; the 400 by 100 area is room to lay out the two
    // lines of text.
    const QRectF textBox = painter.fontMetrics().boundingRect(QRect(0, 0, 400, 100), Qt::AlignCenter, text);
    QRectF box(0, 0, textBox.width() + 2 * tooltipPadding, textBox.height() + 2 * tooltipPadding);
    box.moveCenter(QPointF(at.x(), 0));
    box.moveBottom(at.y() - tooltipOffset);
    // For a box 46 high over a point at y 40, the bottom would be at 30 and the top at -16, so the
    // box moves below and starts at 50.
    if (box.top() < 0)
        box.moveTop(at.y() + tooltipOffset);
    // The inner max keeps the upper bound from going negative when the box is wider than the
    // chart, as std::clamp requires ordered bounds.
    box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, width() - box.width())));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::chartTooltipBackground());
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(rise ? AppTheme::chartTooltipRise() : AppTheme::chartTooltipFall());
    painter.drawText(box, Qt::AlignCenter, text);
}

void DailyProfitChart::mouseMoveEvent(QMouseEvent *event)
{
    touch(m_model.touchedIndex(event->position().x(), plotRect()));
}

void DailyProfitChart::leaveEvent(QEvent *)
{
    touch(std::nullopt);
}

void DailyProfitChart::resizeEvent(QResizeEvent *)
{
    // The touched mark goes too, since the points move under a still pointer; the next mouse move
    // finds it again.
    m_layer = QPixmap();
    m_touched.reset();
}

void DailyProfitChart::touch(std::optional<int> index)
{
    // Moves that stay on the same point, or stay off all of them, cause no repaint.
    if (index == m_touched)
        return;
    m_touched = index;
    update();
}
