/*
 * Lays out and paints a table cell of one or two centred lines, the first with markers after its
 * text, the second optionally framed as a badge. The constructor measures everything once in
 * layOut and keeps the fonts, the shortened texts and the rectangles. Painting, tooltips and
 * firstLineRect work from those stored results, so what is drawn and what answers the pointer
 * agree. The rectangles are in the coordinates of the box given.
 */
#include "features/dashboard/presentation/positions/position_cell.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/common/dashboard_icons.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int lineGap = 2;
constexpr int markerGap = 3;
constexpr int warningSize = 13;
constexpr int badgePaddingX = 4;
constexpr int badgePaddingY = 1;
constexpr int smallestShrunkSize = 6;
const QString dividendGlyph = QStringLiteral("💎");

// The cells' fonts, made once for the run and kept to its end: a font made anew looks its font files up
// again at its first use, which was a fifth of laying a cell out and a twentieth of painting it.
const QFont &keptFont(AppTheme::TextStyle style, bool underline)
{
    // A returned reference holds only until another font is inserted, since QHash may move its
    // entries; callers copy it or use it at once.
    static auto *const made = new QHash<int, QFont>;
    // Doubling leaves the lowest bit for the underline: style 3 gives 6 plain and 7 underlined, so
    // no two combinations share a key.
    const int key = static_cast<int>(style) * 2 + (underline ? 1 : 0);
    auto found = made->constFind(key);
    if (found == made->constEnd()) {
        QFont font = AppTheme::font(style);
        font.setUnderline(underline);
        found = made->insert(key, font);
    }
    return *found;
}

const QFont &dividendFont()
{
    return keptFont(AppTheme::TextStyle::Caption, false);
}

int markerWidth(PositionCellContent::Marker::Kind kind)
{
    if (kind == PositionCellContent::Marker::Kind::StopLoss)
        return warningSize;
    return QFontMetrics(dividendFont()).horizontalAdvance(dividendGlyph);
}

} // namespace

PositionCell::PositionCell(PositionCellContent content, const QRect &box)
    : m_content(std::move(content)), m_box(box)
{
    layOut();
}

QFont PositionCell::fontOf(const PositionCellContent::Line &line)
{
    return keptFont(line.style, line.underline);
}

void PositionCell::layOut()
{
    const int width = m_box.width();
    int markersWidth = 0;
    for (const auto &marker : m_content.markers)
        markersWidth += markerGap + markerWidth(marker.kind);

    m_firstFont = fontOf(m_content.first);
    // Markers take their width first and the text gets the rest: a box 100 wide with one stop-loss
    // marker leaves 100 - (3 + 13) = 84.
    const int room = std::max(0, width - markersWidth);
    int textWidth = QFontMetrics(m_firstFont).horizontalAdvance(m_content.first.text);
    if (m_content.first.shrinkToFit && textWidth > room && textWidth > 0) {
        // Scaled by the room over the width and rounded down: 14 pixels for a text 120 wide in a
        // room of 84 gives 9. The size stops at 6, and the width is measured again because glyphs
        // do not scale exactly; what still does not fit is elided below. m_firstFont is a copy, so
        // the kept font is unchanged.
        const int size
            = static_cast<int>(std::floor(AppTheme::pixelSize(m_content.first.style) * room / textWidth));
        m_firstFont.setPixelSize(std::max(smallestShrunkSize, size));
        textWidth = QFontMetrics(m_firstFont).horizontalAdvance(m_content.first.text);
    }
    const QFontMetrics firstMetrics(m_firstFont);
    m_firstText = m_content.first.text;
    if (textWidth > room) {
        m_firstText = firstMetrics.elidedText(m_content.first.text, Qt::ElideRight, room);
        // Measured again, so that the markers follow the text actually shown.
        textWidth = firstMetrics.horizontalAdvance(m_firstText);
    }
    const int firstHeight = firstMetrics.height();

    int secondHeight = 0;
    if (m_content.second) {
        const auto &second = *m_content.second;
        m_secondFont = fontOf(second);
        const QFontMetrics metrics(m_secondFont);
        const int padding = second.badge ? 2 * badgePaddingX : 0;
        // This room and the textWidth below hide the outer ones on purpose of scope: the first
        // line's width is still needed for centring its group.
        const int room = std::max(0, width - padding);
        m_secondText = second.text;
        int textWidth = metrics.horizontalAdvance(second.text);
        if (textWidth > room) {
            m_secondText = metrics.elidedText(second.text, Qt::ElideRight, room);
            textWidth = metrics.horizontalAdvance(m_secondText);
        }
        secondHeight = metrics.height() + (second.badge ? 2 * badgePaddingY : 0);
        const int secondWidth = textWidth + padding;
        // The top is 0 for now; it is set at the end, once the heights of both lines are known.
        m_secondRect = QRect(m_box.left() + (width - secondWidth) / 2, 0, secondWidth, secondHeight);
    }

    const int total = firstHeight + (m_content.second ? lineGap + secondHeight : 0);
    // Both lines are centred as one block: heights 16 and 14 with the gap of 2 make 32, which
    // starts 8 down in a box 48 high.
    const int top = m_box.top() + (m_box.height() - total) / 2;
    const int groupWidth = textWidth + markersWidth;
    // Text and markers are centred together: a text 40 wide and a stop-loss marker make 56, so in
    // a box 100 wide the text starts at 22 and the marker at 65.
    int left = m_box.left() + (width - groupWidth) / 2;
    m_firstRect = QRect(left, top, textWidth, firstHeight);
    left += textWidth;
    for (const auto &marker : m_content.markers) {
        const int size = markerWidth(marker.kind);
        m_markerRects.append(QRect(left + markerGap, top, size, firstHeight));
        left += markerGap + size;
    }
    m_secondRect.moveTop(top + firstHeight + lineGap);
}

QRect PositionCell::firstLineRect() const
{
    // The union also covers the gaps between the text and its markers.
    QRect line = m_firstRect;
    for (const QRect &marker : m_markerRects)
        line = line.united(marker);
    return line;
}

QString PositionCell::toolTipAt(QPoint position) const
{
    // Rectangles and markers share their index. A point on no marker, even in a gap, gets the
    // cell's own tooltip.
    for (qsizetype index = 0; index < m_markerRects.size(); ++index) {
        if (m_markerRects.at(index).contains(position))
            return m_content.markers.at(index).toolTip;
    }
    return m_content.toolTip;
}

void PositionCell::paint(QPainter &painter) const
{
    // Restored at the end, so that pen, brush, font and antialiasing do not carry over into what
    // is painted next.
    painter.save();
    paintLine(painter, m_content.first, m_firstFont, m_firstText, m_firstRect);
    for (qsizetype index = 0; index < m_content.markers.size(); ++index)
        paintMarker(painter, m_content.markers.at(index), m_markerRects.at(index));
    if (m_content.second)
        paintLine(painter, *m_content.second, m_secondFont, m_secondText, m_secondRect);
    painter.restore();
}

void PositionCell::paintLine(QPainter &painter, const PositionCellContent::Line &line, const QFont &font,
                             const QString &text, const QRect &rect)
{
    const QColor color = line.color.isValid() ? line.color : AppTheme::textColor(AppTheme::TextStyle::Body);
    if (line.badge) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, 1));
        painter.setBrush(AppTheme::cautionBackground());
        // Moved in by half a pixel, so that the one-pixel border lies on whole pixels and inside
        // the rectangle.
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    // The rect is the text's own measured box (inside the badge's padding): drawing from its baseline
    // spares a second text layout.
    const QFontMetrics metrics(font);
    const int left = rect.left() + (line.badge ? badgePaddingX : 0);
    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPoint(left, baseline), text);
}

void PositionCell::paintMarker(QPainter &painter, const PositionCellContent::Marker &marker,
                               const QRect &rect)
{
    if (marker.kind == PositionCellContent::Marker::Kind::StopLoss) {
        const QPixmap icon
            = DashboardIcons::pixmap(DashboardIcons::Shape::Warning, AppTheme::rise(), warningSize);
        painter.drawPixmap(rect.left(), rect.center().y() - warningSize / 2, icon);
        return;
    }
    painter.setFont(dividendFont());
    painter.setPen(AppTheme::textColor(AppTheme::TextStyle::Body));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, dividendGlyph);
}
