/*
 * A checkable button that paints itself as a chip; QAbstractButton handles the click and the
 * ticked state, and the painting reads that state back.
 */
#include "app_simple/widgets/indicator_chip.h"

#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kMark = 14;
constexpr int kPadding = 10;
constexpr int kGap = 6;
constexpr int kHeight = 30;

} // namespace

IndicatorChip::IndicatorChip(const QString &text, const QColor &colour, QWidget *parent)
    : QAbstractButton(parent),
      m_indicator(text),
      m_colour(colour)
{
    // The button's text is the bounded one, and both measuring and painting go by it; m_indicator
    // stays whole.
    setText(PeerText::bounded(text));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(AppTheme::TextStyle::Body));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize IndicatorChip::sizeHint() const
{
    // Text 60 pixels wide gives 10 + 14 + 6 + 60 + 10 = 100 across. paintEvent lays out the same
    // parts, so at this width the label gets its 60 back.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return {kPadding + kMark + kGap + textWidth + kPadding, kHeight};
}

QSize IndicatorChip::minimumSizeHint() const
{
    return {kPadding + kMark + kGap + fontMetrics().horizontalAdvance(QStringLiteral("…")) + kPadding, kHeight};
}

void IndicatorChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide straddles its line, so half a pixel of inset keeps the border sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = m_colour;
    fill.setAlpha(isChecked() ? 40 : 12);
    painter.setPen(QPen(isChecked() ? m_colour : AppTheme::divider(), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    // At the fixed height of 30 the mark's top is (30 - 14) / 2 = 8.
    const QRectF mark(kPadding, (height() - kMark) / 2.0, kMark, kMark);
    painter.setPen(QPen(m_colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (isChecked()) {
        painter.setBrush(m_colour);
        painter.drawEllipse(mark);
        QPainterPath tick;
        // With the mark at 10,8 the tick runs from 13.5,15 down to 16,18 and up to 21,12.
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

    painter.setPen(isChecked() ? m_colour : AppTheme::textColor(AppTheme::TextStyle::Body));
    const QRectF label(mark.right() + kGap, 0, width() - mark.right() - kGap - kPadding, height());
    // The full text stays in text(); only the drawn copy is cut, afresh for the current width.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width()));
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, shown);
}
