/*
 * Draws a whole group of tickable chips in one widget, with no child widget per chip. Texts,
 * natural widths and ticks are parallel lists sharing one index. measure() turns texts into
 * widths, placedAt() flows those widths into rectangles for a given width and keeps recent
 * results, and painting, hit testing, tool tips and size hints all read these rectangles, so they
 * agree. Mouse and keys both end in toggle() and moveCurrent().
 */
#include "app_simple/widgets/indicator_chip_run.h"

#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/tool_tip_text.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kRunMark = 14;
constexpr int kRunPadding = 10;
constexpr int kRunGap = 6;
constexpr int kRunChipHeight = 30;
// Between two chips, across and down, as the dialog's other chips flow.
constexpr int kRunSpacing = 8;

} // namespace

IndicatorChipRun::IndicatorChipRun(const QStringList &indicators, const QColor &colour, QWidget *parent)
    : QWidget(parent), m_indicators(indicators), m_ticked(indicators.size(), false), m_colour(colour)
{
    setObjectName(QStringLiteral("indicatorChips"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_shown.reserve(indicators.size());
    for (const QString &indicator : indicators)
        m_shown.append(PeerText::bounded(indicator));
    // m_shown has to be filled before this: a font that differs sends a FontChange, whose handler
    // measures the texts. An equal font sends none, hence the outright call to measure() after it.
    setFont(AppTheme::font(AppTheme::TextStyle::Body));
    measure();
    setAccessibleName(m_shown.join(u'\n'));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes a layout ask heightForWidth(), since a narrower run needs more lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The index must be that of an existing chip; nothing here checks it. A tick changes no widths, so
// repainting the one chip is enough.
void IndicatorChipRun::toggle(qsizetype index)
{
    m_ticked[index] = !m_ticked.at(index);
    update(chipRect(index));
}

// Gives the whole indicators, not the bounded texts on show, in the order they were passed in.
QStringList IndicatorChipRun::tickedIndicators() const
{
    QStringList ticked;
    for (qsizetype index = 0; index < count(); ++index) {
        if (m_ticked.at(index))
            ticked.append(m_indicators.at(index));
    }
    return ticked;
}

// Left to right, a new line where the width runs out; a chip wider than the run is cut to it.
const IndicatorChipRun::Placed &IndicatorChipRun::placedAt(int width) const
{
    // The reference returned points into m_placed, so it holds only until a call with a width not
    // yet kept, or until measure() clears the list. Callers here use it with one width at a time.
    for (const Placed &kept : m_placed) {
        if (kept.width == width)
            return kept;
    }
    // New placements go in front and a hit does not move, so the one dropped is the one computed
    // longest ago.
    if (m_placed.size() == keptWidths)
        m_placed.removeLast();
    Placed placed{width, {}, 0};
    int x = 0;
    int y = 0;
    for (const int natural : m_naturalWidths) {
        // The test for x > 0 lets the first chip of a line stay however wide it is, which avoids
        // an empty line above it. Widths 100, 80 and 60 in a run of 200: the first two start at 0
        // and 108, the third would reach 196 + 60, so it goes to 0 on the line at y 38, and the
        // height is 68.
        if (x > 0 && x + natural > width) {
            x = 0;
            y += kRunChipHeight + kRunSpacing;
        }
        // At least one pixel wide, even when the run is given no width.
        placed.chips.append(QRect(x, y, std::min(natural, std::max(1, width)), kRunChipHeight));
        // Moves on by the natural width, not the cut one, so after a cut chip x is past the edge
        // and the next chip starts a new line.
        x += natural + kRunSpacing;
    }
    placed.height = m_naturalWidths.isEmpty() ? 0 : y + kRunChipHeight;
    m_placed.prepend(std::move(placed));
    return m_placed.constFirst();
}

QRect IndicatorChipRun::chipRect(qsizetype index) const
{
    return placedAt(width()).chips.at(index);
}

// A layout may ask about widths the run does not have yet, which is why placements are kept per
// width.
int IndicatorChipRun::heightForWidth(int width) const
{
    return placedAt(width).height;
}

QSize IndicatorChipRun::sizeHint() const
{
    // As wide as the widest chip, so that none is cut; the others wrap within that width.
    const int widest = m_naturalWidths.isEmpty() ? 0 : *std::max_element(m_naturalWidths.cbegin(),
                                                                         m_naturalWidths.cend());
    return {widest, heightForWidth(widest)};
}

QSize IndicatorChipRun::minimumSizeHint() const
{
    return {kRunPadding + kRunMark + kRunGap + fontMetrics().horizontalAdvance(QStringLiteral("…")) + kRunPadding,
            kRunChipHeight};
}

// Gives -1 for the gaps between chips and the empty end of a line. The rectangle counts whole,
// rounded corners included.
qsizetype IndicatorChipRun::chipAt(const QPoint &point) const
{
    const QList<QRect> &chips = placedAt(width()).chips;
    for (qsizetype index = 0; index < chips.size(); ++index) {
        if (chips.at(index).contains(point))
            return index;
    }
    return -1;
}

// The pointer resting on a chip names its indicator whole.
bool IndicatorChipRun::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const qsizetype index = chipAt(help->pos());
    if (index < 0) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The chip's rectangle goes along so that Qt takes the tip away once the pointer leaves that
    // chip.
    QToolTip::showText(help->globalPos(),
                       ToolTipText::plain(PeerText::bounded(m_indicators.at(index), ToolTipText::maxLength)), this,
                       chipRect(index));
    return true;
}

void IndicatorChipRun::mousePressEvent(QMouseEvent *event)
{
    // A press with another button, or in a gap, leaves -1, which the release takes as no chip.
    m_pressed = event->button() == Qt::LeftButton ? chipAt(event->position().toPoint()) : -1;
    if (m_pressed >= 0)
        moveCurrent(m_pressed);
    QWidget::mousePressEvent(event);
}

// A click ticks the chip it began and ended on, as a button is clicked.
void IndicatorChipRun::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared whatever the outcome, so a press counts for one release at most.
    const qsizetype pressed = std::exchange(m_pressed, -1);
    if (event->button() == Qt::LeftButton && pressed >= 0 && chipAt(event->position().toPoint()) == pressed)
        toggle(pressed);
    QWidget::mouseReleaseEvent(event);
}

void IndicatorChipRun::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // At the first chip this asks for -1, which moveCurrent() brings back to 0: the arrows
        // stop at the ends and do not wrap round.
        moveCurrent(m_current - 1);
        break;
    case Qt::Key_Right:
        moveCurrent(m_current + 1);
        break;
    case Qt::Key_Home:
        moveCurrent(0);
        break;
    case Qt::Key_End:
        moveCurrent(count() - 1);
        break;
    case Qt::Key_Space:
        // An empty run has no chip for the current index to name.
        if (count() > 0)
            toggle(m_current);
        break;
    default:
        // Keys not used here go on to QWidget, which ignores them so that the parent can have
        // them.
        QWidget::keyPressEvent(event);
    }
}

void IndicatorChipRun::moveCurrent(qsizetype index)
{
    // Without this the clamp below would get an upper bound of -1 under a lower bound of 0, which
    // std::clamp does not allow.
    if (count() == 0)
        return;
    m_current = std::clamp<qsizetype>(index, 0, count() - 1);
    // The focus ring leaves one chip and appears on another, so the whole run is repainted.
    update();
}

void IndicatorChipRun::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring is drawn only while the run has focus, so gaining or losing it changes the current
    // chip's look.
    update();
}

void IndicatorChipRun::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void IndicatorChipRun::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // New widths come first: updateGeometry() makes the layout ask for the size hints again, and
    // these read them.
    measure();
    updateGeometry();
}

// The text's width in whole pixels, rounded up: rounded to the nearest, a chip was a fraction narrower than its
// text, and its text was cut with room to spare.
void IndicatorChipRun::measure()
{
    const QFontMetricsF metrics(font());
    m_naturalWidths.clear();
    for (const QString &shown : std::as_const(m_shown)) {
        const int text = int(std::ceil(metrics.horizontalAdvance(shown)));
        m_naturalWidths.append(kRunPadding + kRunMark + kRunGap + text + kRunPadding);
    }
    // The kept placements were flowed from the old widths.
    m_placed.clear();
}

// Only the chips the paint reaches are drawn.
void IndicatorChipRun::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QRect> &chips = placedAt(width()).chips;
    for (qsizetype index = 0; index < chips.size(); ++index) {
        if (chips.at(index).intersects(event->rect()))
            paintChip(painter, index, chips.at(index));
    }
}

void IndicatorChipRun::paintChip(QPainter &painter, qsizetype index, const QRect &chip) const
{
    const bool ticked = m_ticked.at(index);
    const QRectF box = QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_colour;
    fill.setAlpha(ticked ? 40 : 12);
    // The ring belongs to the current chip alone, ticked or not: it takes the group's colour and a
    // pen of 2 instead of 1.
    const bool focused = hasFocus() && index == m_current;
    painter.setPen(QPen(ticked || focused ? m_colour : AppTheme::divider(), focused ? 2 : 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    // Placed from the chip's own corner: a chip on the second line, at y 38, has its mark at 38 +
    // 8 = 46.
    const QRectF mark(chip.left() + kRunPadding, chip.top() + (chip.height() - kRunMark) / 2.0, kRunMark, kRunMark);
    painter.setPen(QPen(m_colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (ticked) {
        painter.setBrush(m_colour);
        painter.drawEllipse(mark);
        QPainterPath tick;
        tick.moveTo(mark.left() + 3.5, mark.center().y());
        tick.lineTo(mark.left() + 6, mark.bottom() - 4);
        tick.lineTo(mark.right() - 3, mark.top() + 4);
        painter.setPen(QPen(AppTheme::onAccent(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark);
    }

    painter.setPen(ticked ? m_colour : AppTheme::textColor(AppTheme::TextStyle::Body));
    painter.setFont(font());
    // QRect::right() is one less than x plus width, so the edge is worked out here to give the
    // label its full room.
    const qreal right = chip.x() + chip.width();
    const QRectF label(mark.right() + kRunGap, chip.top(), right - mark.right() - kRunGap - kRunPadding, chip.height());
    // Cut only in a chip narrower than its text: a run narrower than a chip.
    const QString &whole = m_shown.at(index);
    // The natural width was measured in fractions and rounded up, while elidedText() works in
    // whole pixels and could cut a text that fits; hence the comparison of widths first.
    const QString shown = chip.width() < m_naturalWidths.at(index)
                              ? fontMetrics().elidedText(whole, Qt::ElideRight, int(label.width()))
                              : whole;
    // The single-line flag draws a line break within an indicator as a space, keeping the text on
    // the chip's one line.
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}
