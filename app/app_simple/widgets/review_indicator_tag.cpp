/*
 * Draws the tag by hand. The constructor fixes label, tool tip and font, sizeHint() measures that
 * label, and paintEvent() lays mark and label out again with the same metrics. The kind outranks
 * the active flag when colours and mark are chosen, so setActive() leaves the look of an impulse
 * tag as it is. A click does not switch the tag by itself; the state changes through setActive().
 */
#include "app_simple/widgets/review_indicator_tag.h"

#include "shared/theme/app_theme.h"
#include "app_simple/models/review_marks.h"
#include "shared/widgets/tool_tip_text.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Pixels, shared by sizeHint() and paintEvent(): a part added to one must be added to the other,
// or the label no longer fits the width measured for it.
constexpr int kTagHeight = 20;
constexpr int kTagPadding = 6;
constexpr int kTagMark = 10;
constexpr int kTagGap = 3;

} // namespace

ReviewIndicatorTag::ReviewIndicatorTag(const QString &indicator, Kind kind, QWidget *parent)
    : QAbstractButton(parent), m_indicator(indicator), m_kind(kind)
{
    setObjectName(kind == Kind::Impulse ? QStringLiteral("impulseTag") : QStringLiteral("indicatorTag"));
    setText(kind == Kind::Impulse ? ReviewMarks::impulseIndicator : ReviewMarks::shortName(indicator));
    setToolTip(ToolTipText::plain(kind == Kind::Impulse ? ReviewMarks::impulseIndicator : indicator));
    setFont(AppTheme::font(AppTheme::TextStyle::Footnote));
}

void ReviewIndicatorTag::setActive(bool active)
{
    m_active = active;
    update();
}

QSize ReviewIndicatorTag::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A label 30 wide gives 6 + 10 + 3 + 30 + 6 = 55.
    return {kTagPadding + kTagMark + kTagGap + textWidth + kTagPadding, kTagHeight};
}

void ReviewIndicatorTag::paintEvent(QPaintEvent *)
{
    const bool impulse = m_kind == Kind::Impulse;
    const QColor colour = impulse ? AppTheme::caution() : m_active ? AppTheme::success() : AppTheme::disabledText();
    const QColor ground = impulse ? AppTheme::cautionBackground()
        : m_active                ? AppTheme::fallBackground()
                                  : AppTheme::subtleBackground();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the middle of the one-pixel pen on pixel centres, so the border stays
    // sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colour.lighter(impulse ? 140 : 160), 1));
    painter.setBrush(ground);
    painter.drawRoundedRect(box, 4, 4);

    // At the hinted height of 20 the mark's top is (20 - 10) / 2 = 5, so it covers 6 to 16 across
    // and 5 to 15 down.
    const QRectF mark(kTagPadding, (height() - kTagMark) / 2.0, kTagMark, kTagMark);
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (impulse) {
        QPainterPath bolt;
        bolt.moveTo(mark.left() + 6, mark.top());
        bolt.lineTo(mark.left() + 1.5, mark.center().y() + 1);
        bolt.lineTo(mark.center().x(), mark.center().y() + 1);
        bolt.lineTo(mark.left() + 4, mark.bottom());
        bolt.lineTo(mark.right() - 1, mark.center().y() - 1);
        bolt.lineTo(mark.center().x(), mark.center().y() - 1);
        bolt.closeSubpath();
        painter.setBrush(colour);
        painter.drawPath(bolt);
    } else if (m_active) {
        QPainterPath tick;
        tick.moveTo(mark.left() + 1, mark.center().y());
        tick.lineTo(mark.left() + 4, mark.bottom() - 1.5);
        tick.lineTo(mark.right() - 0.5, mark.top() + 1.5);
        // The brush still holds the ground colour, and drawPath() would fill the open tick as if
        // it were closed.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.drawLine(QPointF(mark.left() + 1.5, mark.center().y()), QPointF(mark.right() - 1.5, mark.center().y()));
    }
    painter.setPen(colour);
    const qreal textLeft = mark.right() + kTagGap;
    // With the mark ending at 16 the label starts at 19; in a tag 55 wide that leaves 55 - 19 - 6
    // = 30, just the measured text.
    painter.drawText(QRectF(textLeft, 0, width() - textLeft - kTagPadding, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}
