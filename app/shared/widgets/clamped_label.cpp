/*
 * Breaks a text into lines with QTextLayout and paints them one below the other. The height and
 * the painting both get their lines from linesAt(), so the space asked for matches what is drawn
 * at the same width. No lines are kept: each call lays the text out again.
 */
#include "shared/widgets/clamped_label.h"

#include <QPainter>
#include <QTextLayout>

// A maxLines below 1 counts as 1. The colour is read from the palette once, here; after that only
// setColor() changes it.
ClampedLabel::ClampedLabel(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(text), m_maxLines(std::max(1, maxLines)), m_color(palette().color(QPalette::WindowText))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setText(const QString &text)
{
    m_text = text;
    // Another text may need another height, so the parent's layout has to ask again; a new colour
    // needs only the repaint.
    updateGeometry();
    update();
}

void ClampedLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QStringList ClampedLabel::linesAt(int width) const
{
    return lines(m_text, font(), m_maxLines, width);
}

QStringList ClampedLabel::lines(const QString &text, const QFont &font, int maxLines, int width)
{
    if (text.isEmpty() || width <= 0)
        return {};
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line is broken inside instead of running past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = lines.size() == maxLines - 1;
        const int end = line.textStart() + line.textLength();
        // The whole rest of the text is elided, not just this line's part, so that the ellipsis
        // appears. simplified() turns line breaks in that rest into spaces.
        if (last && end < text.size()) {
            lines.append(QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int ClampedLabel::heightForWidth(int width) const
{
    // An empty text has no lines but still takes the height of one.
    return int(std::max<qsizetype>(1, linesAt(width).size())) * fontMetrics().lineSpacing();
}

QSize ClampedLabel::sizeHint() const
{
    // The width on a single line, held to 400: a text 1000 wide with maxLines 2 asks for 400 by
    // two lines.
    const int width = fontMetrics().horizontalAdvance(m_text);
    return {std::min(width, 400), heightForWidth(std::min(width, 400))};
}

QSize ClampedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2, fontMetrics().lineSpacing()};
}

void ClampedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    int y = 0;
    for (const QString &line : linesAt(width())) {
        painter.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fontMetrics().lineSpacing();
    }
}
