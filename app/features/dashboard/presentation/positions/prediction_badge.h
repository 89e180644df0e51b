#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>

class QPainter;

// The "Ai推演" badge of a position row: white semi-bold text on a violet gradient pill. The table paints it
// in the row's cell, and the page answers a click on it.
class PredictionBadge
{
public:
    static QSize size();
    // Where the badge is in a cell's content box: its middle.
    static QRect placeIn(const QRect &box);
    static void paint(QPainter &painter, const QRect &rect);

private:
    static QPixmap draw(QSize size, qreal ratio);
};
