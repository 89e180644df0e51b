#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointF>

// The shadow under a review card, as Qt's drop shadow casts it under an opaque rounded rectangle, without
// what that costs in a long list: Qt's effect renders its widget to a picture at every paint, and each such
// render first visits every widget of the window (QWidgetPrivate::prepareToRender), so a tab of thousands
// of cards took a second per scrolled frame. This one blurs the rounded outline of a card of a small size
// once, stretches its edges along a card of any size, and paints the card as any widget is painted.
class ReviewCardShadow : public QGraphicsEffect
{
    Q_OBJECT
public:
    ReviewCardShadow(qreal blurRadius, QPointF offset, const QColor &colour, qreal cornerRadius,
                     QObject *parent = nullptr);

    QRectF boundingRectFor(const QRectF &rect) const override;
    // While a part of the card has an effect of its own (the body's fade), the card is painted into a
    // picture first, as Qt's drop shadow does: a widget's effect cannot paint inside another's painting.
    void setPaintedApart(bool apart);

protected:
    void draw(QPainter *painter) override;

private:
    void drawShadow(QPainter *painter, const QRect &card) const;
    int sliceMargin() const;
    QPixmap shadowFor(QSize size) const;

    qreal m_blurRadius;
    QPointF m_offset;
    QColor m_colour;
    qreal m_cornerRadius;
    bool m_paintedApart = false;
};
