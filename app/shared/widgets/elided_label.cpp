/*
 * Draws one line of plain text, cut with an ellipsis at the widget's width, while text() keeps the
 * whole string. Layouts get their hints from at most the first 64 characters. Painting and the
 * tooltip test both go through shownText(), so the full text is offered as a tooltip only when
 * what is painted differs from it.
 */
#include "shared/widgets/elided_label.h"

#include "core/utils/peer_text.h"
#include "shared/widgets/tool_tip_text.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // Ignored lets a layout make the label narrower than its hint; the text is then cut instead of
    // holding the window wide.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// A text of up to measuredCharacters is measured by the label; a longer one as the label measures its
// start. A label measures its text three times over for its hints.
QSize ElidedLabel::sizeHint() const
{
    if (text().size() <= measuredCharacters)
        return QLabel::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const int align = QStyle::visualAlignment(layoutDirection(), alignment());
    int horizontal = 2 * margin();
    int vertical = horizontal;
    int indent = this->indent();
    // A negative indent stands for the automatic one, which counts only with a frame: with an "x"
    // 7 pixels wide and a margin of 2 it is 7 - 4 = 3.
    if (indent < 0 && frameWidth())
        indent = metrics.horizontalAdvance(u'x') - 2 * margin();
    if (indent > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            horizontal += indent;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vertical += indent;
    }
    const QMargins margins = contentsMargins();
    // Centring left out, as a label measures: only the size counts.
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    const QRect bounds = metrics.boundingRect(0, 0, 2000, 2000, flags, text().left(measuredCharacters));
    return QSize(bounds.width() + horizontal + margins.left() + margins.right(),
                 bounds.height() + vertical + margins.top() + margins.bottom())
        .expandedTo(minimumSize());
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (text().size() <= measuredCharacters)
        return {0, QLabel::minimumSizeHint().height()};
    return {0, sizeHint().height()};
}

bool ElidedLabel::event(QEvent *event)
{
    // A tooltip set on the label, or a text that fits, leaves the event to QLabel.
    if (event->type() != QEvent::ToolTip || !toolTip().isEmpty() || shownText() == text())
        return QLabel::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    QToolTip::showText(help->globalPos(), ToolTipText::plain(PeerText::bounded(text(), ToolTipText::maxLength)),
                       this);
    return true;
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // The text's own direction decides, not the widget's: a right-to-left text with left alignment
    // is drawn at the right edge.
    const bool rightToLeft = text().isRightToLeft();
    const int direction = rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    const Qt::Alignment align
        = QStyle::visualAlignment(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, alignment());
    painter.drawText(contentsRect(), static_cast<int>(align) | Qt::TextSingleLine | direction, shownText());
}

QString ElidedLabel::shownText() const
{
    // The same rectangle paintEvent draws in, so the cut falls where the room ends.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}
