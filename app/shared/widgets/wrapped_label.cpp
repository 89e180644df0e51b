#include "shared/widgets/wrapped_label.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// The widths whose sizes are kept: the hint's, the least size's and the few widths the layouts ask.
constexpr qsizetype kKeptWidths = 8;

} // namespace

WrappedLabel::WrappedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void WrappedLabel::checkKept() const
{
    if (m_keptText == text() && m_keptFont == font())
        return;
    m_keptText = text();
    m_keptFont = font();
    m_kept.clear();
    m_leastTextWidth = -1;
}

// Lines placed as QPainter places a wrapped text: each after the font's leading, on a whole pixel.
QSize WrappedLabel::textSize(int width) const
{
    checkKept();
    for (const Kept &kept : std::as_const(m_kept)) {
        if (kept.width == width)
            return kept.size;
    }
    // Line breaks of the text end lines, as the label's painting ends them.
    QString text = m_keptText;
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, m_keptFont);
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(m_keptFont).leading();
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(0, width));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    m_leastTextWidth = int(std::ceil(layout.minimumWidth()));
    const QSize size(int(std::ceil(widest)), int(std::ceil(height)));
    if (m_kept.size() == kKeptWidths)
        m_kept.removeLast();
    m_kept.prepend({width, size});
    return size;
}

// What a label adds to its text's size: its margin, its contents' margins (a sheet's padding and border come
// in as these) and, framed without an indent of its own, an 'x' clear of the frame on its aligned side.
QSize WrappedLabel::extras() const
{
    ensurePolished();
    const QMargins margins = contentsMargins();
    int indent = this->indent();
    if (indent < 0 && frameWidth() > 0)
        indent = fontMetrics().horizontalAdvance(u'x') - 2 * margin();
    indent = std::max(0, indent);
    const Qt::Alignment aligned = QStyle::visualAlignment(layoutDirection(), alignment());
    const int across = 2 * margin() + (aligned & (Qt::AlignLeft | Qt::AlignRight) ? indent : 0);
    const int down = 2 * margin() + (aligned & (Qt::AlignTop | Qt::AlignBottom) ? indent : 0);
    return QSize(across + margins.left() + margins.right(), down + margins.top() + margins.bottom());
}

// As QLabel sizes a wrapped text: with no width of its own, about eighty characters, narrowed to a half
// or a quarter while the text stays within four or two lines.
QSize WrappedLabel::sizeForWidth(int width) const
{
    if (minimumWidth() > 0)
        width = std::max(width, minimumWidth());
    const QSize extra = extras();
    QSize text;
    if (width < 0) {
        const QFontMetrics metrics(font());
        int tried = std::min(metrics.averageCharWidth() * 80, maximumSize().width()) - extra.width();
        text = textSize(tried);
        if (text.height() < 4 * metrics.lineSpacing() && text.width() > tried / 2)
            text = textSize(tried / 2);
        tried /= 2;
        if (text.height() < 2 * metrics.lineSpacing() && text.width() > tried / 2)
            text = textSize(tried / 2);
    } else {
        text = textSize(width - extra.width());
    }
    return (text + extra).expandedTo(minimumSize());
}

// Without a text there is nothing to shape: a label measures that as it will.
QSize WrappedLabel::sizeHint() const
{
    if (text().isEmpty())
        return QLabel::sizeHint();
    return sizeForWidth(-1);
}

QSize WrappedLabel::minimumSizeHint() const
{
    if (text().isEmpty())
        return QLabel::minimumSizeHint();
    const QSize hint = sizeForWidth(-1);
    const int height = std::min(hint.height(), sizeForWidth(QWIDGETSIZE_MAX).height());
    // The widest piece that no line breaks, which the hint's layout found: laid out at no width, a line a
    // piece, the text asked a line each.
    if (minimumWidth() > 0 || m_leastTextWidth < 0)
        return QSize(sizeForWidth(0).width(), height);
    return QSize(m_leastTextWidth + extras().width(), height).expandedTo(minimumSize());
}

int WrappedLabel::heightForWidth(int width) const
{
    if (text().isEmpty())
        return QLabel::heightForWidth(width);
    return sizeForWidth(width).height();
}
