#include "features/dashboard/presentation/review/review_card_shadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <qdrawutil.h>

#include <cmath>

QT_BEGIN_NAMESPACE
// Qt's own blur, which its drop shadow filter runs on the outline's alpha (exported by Qt Widgets, not
// declared in a public header).
Q_WIDGETS_EXPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                                   int transposed = 0);
QT_END_NAMESPACE

ReviewCardShadow::ReviewCardShadow(qreal blurRadius, QPointF offset, const QColor &colour, qreal cornerRadius,
                                   QObject *parent)
    : QGraphicsEffect(parent),
      m_blurRadius(blurRadius),
      m_offset(offset),
      m_colour(colour),
      m_cornerRadius(cornerRadius)
{
}

// As far as Qt's drop shadow reaches: the card, and the card moved by the offset and widened by the blur.
QRectF ReviewCardShadow::boundingRectFor(const QRectF &rect) const
{
    const qreal blur = m_blurRadius;
    return rect.united(rect.translated(m_offset).adjusted(-blur, -blur, blur, blur));
}

void ReviewCardShadow::setPaintedApart(bool apart)
{
    if (apart == m_paintedApart)
        return;
    m_paintedApart = apart;
    update();
}

void ReviewCardShadow::draw(QPainter *painter)
{
    const QRect card = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
    drawShadow(painter, card);
    if (!m_paintedApart) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
    painter->drawPixmap(offset, picture);
}

// A card no larger than the slices is blurred whole. A larger one takes the blurred outline of a card of
// the slices' size: its corners as they are, its middle row and column stretched along the edges and over
// the middle. They lie beyond the blur's reach of every corner, so each is what the same row or column of
// the whole card's blur holds, and the shadow costs what is painted, not the card's size: blurred whole,
// a card of two thousand plans (tens of thousands of pixels high) was blurred again at every paint.
void ReviewCardShadow::drawShadow(QPainter *painter, const QRect &card) const
{
    const int slices = 2 * sliceMargin() + 1;
    if (card.width() <= slices || card.height() <= slices) {
        const QPointF reach = boundingRectFor(QRectF(QPointF(0, 0), card.size())).topLeft();
        painter->drawPixmap(card.topLeft() + reach, shadowFor(card.size()));
        return;
    }
    const QPixmap sliced = shadowFor(QSize(slices, slices));
    const QRectF slicedReach = boundingRectFor(QRectF(0, 0, slices, slices));
    const QRectF reach = boundingRectFor(QRectF(QPointF(0, 0), card.size())).translated(card.topLeft());
    // From the picture's edges to the outline's middle row and column.
    const QPointF outline = m_offset - slicedReach.topLeft();
    const int left = int(outline.x()) + sliceMargin();
    const int top = int(outline.y()) + sliceMargin();
    const QMargins margins(left, top, sliced.width() - left - 1, sliced.height() - top - 1);
    qDrawBorderPixmap(painter, reach.toAlignedRect(), margins, sliced, sliced.rect(), margins);
}

// How far from a corner the blurred outline keeps changing along the edge: the corner's round and the
// blur's reach from it, with room for the blur's tail.
int ReviewCardShadow::sliceMargin() const
{
    return int(std::ceil(m_cornerRadius + 4 * m_blurRadius));
}

// The blurred outline in the shadow's colour, over the whole reach, made as Qt's drop shadow filter makes it.
QPixmap ReviewCardShadow::shadowFor(QSize size) const
{
    const QString key = QStringLiteral("reviewCardShadow:%1x%2:%3:%4,%5:%6:%7")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(m_blurRadius)
                            .arg(m_offset.x())
                            .arg(m_offset.y())
                            .arg(m_colour.rgba())
                            .arg(m_cornerRadius);
    QPixmap shadow;
    if (QPixmapCache::find(key, &shadow))
        return shadow;
    const QRectF reach = boundingRectFor(QRectF(QPointF(0, 0), size));
    QImage outline(reach.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    QPainter outlinePainter(&outline);
    outlinePainter.setRenderHint(QPainter::Antialiasing);
    outlinePainter.translate(-reach.topLeft() + m_offset);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), size), m_cornerRadius, m_cornerRadius);
    outlinePainter.fillPath(shape, Qt::black);
    outlinePainter.end();

    QImage blurred(outline.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.fill(Qt::transparent);
    QPainter blurPainter(&blurred);
    qt_blurImage(&blurPainter, outline, m_blurRadius, false, true);
    blurPainter.end();
    QPainter tint(&blurred);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(blurred.rect(), m_colour);
    tint.end();
    shadow = QPixmap::fromImage(std::move(blurred));
    QPixmapCache::insert(key, shadow);
    return shadow;
}
