#include "features/dashboard/presentation/positions/position_cell.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/positions/position_icons.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int lineGap = 2;
constexpr int markerGap = 3;
constexpr int dividendPixelSize = 12;
constexpr int warningSize = 13;
constexpr int badgePaddingX = 4;
constexpr int badgePaddingY = 1;
constexpr int smallestShrunkSize = 6;
const QString dividendGlyph = QStringLiteral("💎");

QFont dividendFont()
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Caption);
    font.setPixelSize(dividendPixelSize);
    return font;
}

int markerWidth(PositionCellContent::Marker::Kind kind)
{
    if (kind == PositionCellContent::Marker::Kind::StopLoss)
        return warningSize;
    return QFontMetrics(dividendFont()).horizontalAdvance(dividendGlyph);
}

} // namespace

PositionCell::PositionCell(PositionCellContent content, QWidget *parent)
    : QWidget(parent), m_content(std::move(content))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize PositionCell::sizeHint() const
{
    return {120, 52};
}

QFont PositionCell::fontOf(const PositionCellContent::Line &line) const
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Body);
    font.setPixelSize(line.pixelSize);
    font.setUnderline(line.underline);
    return font;
}

PositionCell::Layout PositionCell::layOut() const
{
    Layout layout;
    const int width = this->width();
    int markersWidth = 0;
    for (const auto &marker : m_content.markers)
        markersWidth += markerGap + markerWidth(marker.kind);

    layout.firstFont = fontOf(m_content.first);
    const int room = std::max(0, width - markersWidth);
    int textWidth = QFontMetrics(layout.firstFont).horizontalAdvance(m_content.first.text);
    if (m_content.first.shrinkToFit && textWidth > room && textWidth > 0) {
        const int size = static_cast<int>(std::floor(m_content.first.pixelSize * double(room) / textWidth));
        layout.firstFont.setPixelSize(std::max(smallestShrunkSize, size));
        textWidth = QFontMetrics(layout.firstFont).horizontalAdvance(m_content.first.text);
    }
    const QFontMetrics firstMetrics(layout.firstFont);
    layout.firstText = m_content.first.text;
    if (textWidth > room) {
        layout.firstText = firstMetrics.elidedText(m_content.first.text, Qt::ElideRight, room);
        textWidth = firstMetrics.horizontalAdvance(layout.firstText);
    }
    const int firstHeight = firstMetrics.height();

    int secondHeight = 0;
    if (m_content.second) {
        const auto &second = *m_content.second;
        layout.secondFont = fontOf(second);
        const QFontMetrics metrics(layout.secondFont);
        const int padding = second.badge ? 2 * badgePaddingX : 0;
        const int room = std::max(0, width - padding);
        layout.secondText = second.text;
        int textWidth = metrics.horizontalAdvance(second.text);
        if (textWidth > room) {
            layout.secondText = metrics.elidedText(second.text, Qt::ElideRight, room);
            textWidth = metrics.horizontalAdvance(layout.secondText);
        }
        secondHeight = metrics.height() + (second.badge ? 2 * badgePaddingY : 0);
        const int secondWidth = textWidth + padding;
        layout.secondRect = QRect((width - secondWidth) / 2, 0, secondWidth, secondHeight);
    }

    const int total = firstHeight + (m_content.second ? lineGap + secondHeight : 0);
    const int top = (height() - total) / 2;
    const int groupWidth = textWidth + markersWidth;
    int left = (width - groupWidth) / 2;
    layout.firstRect = QRect(left, top, textWidth, firstHeight);
    left += textWidth;
    for (const auto &marker : m_content.markers) {
        const int size = markerWidth(marker.kind);
        layout.markerRects.append(QRect(left + markerGap, top, size, firstHeight));
        left += markerGap + size;
    }
    layout.secondRect.moveTop(top + firstHeight + lineGap);
    return layout;
}

const PositionCell::Layout &PositionCell::cachedLayout() const
{
    if (!m_layout || m_layoutSize != size()) {
        m_layout = layOut();
        m_layoutSize = size();
    }
    return *m_layout;
}

QList<QRect> PositionCell::markerRects() const
{
    return cachedLayout().markerRects;
}

QRect PositionCell::firstLineRect() const
{
    const Layout &layout = cachedLayout();
    QRect line = layout.firstRect;
    for (const QRect &marker : layout.markerRects)
        line = line.united(marker);
    return line;
}

QString PositionCell::toolTipAt(QPoint position) const
{
    const QList<QRect> markers = markerRects();
    for (qsizetype index = 0; index < markers.size(); ++index) {
        if (markers.at(index).contains(position))
            return m_content.markers.at(index).toolTip;
    }
    return m_content.toolTip;
}

void PositionCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout &layout = cachedLayout();
    paintLine(painter, m_content.first, layout.firstFont, layout.firstText, layout.firstRect);
    for (qsizetype index = 0; index < m_content.markers.size(); ++index)
        paintMarker(painter, m_content.markers.at(index), layout.markerRects.at(index));
    if (m_content.second)
        paintLine(painter, *m_content.second, layout.secondFont, layout.secondText, layout.secondRect);
}

void PositionCell::paintLine(QPainter &painter, const PositionCellContent::Line &line, const QFont &font,
                             const QString &text, const QRect &rect) const
{
    const QColor color = line.color.isValid() ? line.color : AppTheme::textColor(AppTheme::TextStyle::Body);
    if (line.badge) {
        painter.setPen(QPen(color, 1));
        painter.setBrush(AppTheme::cautionBackground());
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
                               const QRect &rect) const
{
    if (marker.kind == PositionCellContent::Marker::Kind::StopLoss) {
        const QPixmap icon
            = PositionIcons::pixmap(PositionIcons::Shape::Warning, AppTheme::rise(), warningSize);
        painter.drawPixmap(rect.left(), rect.center().y() - warningSize / 2, icon);
        return;
    }
    painter.setFont(dividendFont());
    painter.setPen(AppTheme::textColor(AppTheme::TextStyle::Body));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, dividendGlyph);
}
