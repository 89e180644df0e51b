/*
 * Measures, places and paints a pill-shaped badge. Callers take the rectangle from placeIn and
 * hand it to paint, which copies a cached pixmap and draws one only for a new combination of size
 * and screen density.
 */
#include "features/dashboard/presentation/positions/prediction_badge.h"

#include "shared/theme/app_theme.h"

#include <QLinearGradient>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

const QString badgeText = QStringLiteral("Ai推演");

QFont badgeFont()
{
    QFont font = AppTheme::font(AppTheme::TextStyle::Caption);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// The text gets 8 pixels on either side and 3 above and below, as draw() centres it.
QSize PredictionBadge::size()
{
    const QFontMetrics metrics(badgeFont());
    return {metrics.horizontalAdvance(badgeText) + 16, metrics.height() + 6};
}

QRect PredictionBadge::placeIn(const QRect &box)
{
    // A box smaller than the badge shrinks it, so it never reaches outside the cell.
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size().boundedTo(box.size()), box);
}

// Every row shows the same badge: it is drawn once for each screen density and copied after.
void PredictionBadge::paint(QPainter &painter, const QRect &rect)
{
    static QHash<QPair<int, QSize>, QPixmap> drawn;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // The density is stored as a whole number, 1.25 as 125, so that keys compare exactly.
    const QPair<int, QSize> key(qRound(ratio * 100), rect.size());
    auto found = drawn.constFind(key);
    if (found == drawn.constEnd())
        found = drawn.insert(key, draw(rect.size(), ratio));
    painter.drawPixmap(rect.topLeft(), *found);
}

QPixmap PredictionBadge::draw(QSize size, qreal ratio)
{
    // Allocated in device pixels: 60 by 20 at a ratio of 1.5 becomes 90 by 30. Setting the ratio
    // before the painter opens lets the drawing below use logical coordinates.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    const QRect rect(QPoint(0, 0), size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, AppTheme::predictionBadgeStart());
    gradient.setColorAt(1, AppTheme::predictionBadgeEnd());
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    // A radius of half the height makes the ends full half circles.
    painter.drawRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    painter.setPen(AppTheme::onAccent());
    painter.setFont(badgeFont());
    painter.drawText(rect, Qt::AlignCenter, badgeText);
    return pixmap;
}
