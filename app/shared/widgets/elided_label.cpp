#include "shared/widgets/elided_label.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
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

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    painter.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
}
