/*
 * Paints four line icons as pixmaps from coordinates given as fractions of the icon size. Each
 * public method hands its strokes as a lambda to draw, which prepares the pixmap, the painter and
 * the pen. The shapes therefore scale with the size and share one line style.
 */
#include "app_simple/widgets/trade_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

QPixmap draw(int size, const QColor &colour, const std::function<void(QPainter &, qreal)> &paint)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // At size 20 and ratio 2 the pixmap holds 40 by 40 pixels, yet the strokes still use
    // coordinates from 0 to 20, because the ratio is set before the painter opens.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap starts with undefined content, so it has to be cleared before anything is
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line is a tenth of the size, 2 wide at size 20.
    painter.setPen(QPen(colour, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    paint(painter, size);
    return pixmap;
}

} // namespace

QPixmap TradeIcons::trend(bool rising, const QColor &colour, int size)
{
    return draw(size, colour, [rising](QPainter &painter, qreal s) {
        // y grows downwards, so the low end has the larger value: at size 20, low is 15.6 and high
        // is 4.4.
        const qreal low = s * 0.78;
        const qreal high = s * 0.22;
        QPainterPath line;
        line.moveTo(s * 0.1, rising ? low : high);
        line.lineTo(s * 0.4, s * 0.5);
        line.lineTo(s * 0.58, rising ? s * 0.62 : s * 0.38);
        line.lineTo(s * 0.9, rising ? high : low);
        painter.drawPath(line);
        const qreal tipY = rising ? high : low;
        // The second stroke of the arrow head runs from the tip back towards the line, down when
        // rising and up when falling.
        const qreal back = rising ? s * 0.2 : -s * 0.2;
        painter.drawLine(QPointF(s * 0.9, tipY), QPointF(s * 0.66, tipY));
        painter.drawLine(QPointF(s * 0.9, tipY), QPointF(s * 0.9, tipY + back));
    });
}

QPixmap TradeIcons::calendar(const QColor &colour, int size)
{
    return draw(size, colour, [](QPainter &painter, qreal s) {
        painter.drawRoundedRect(QRectF(s * 0.12, s * 0.2, s * 0.76, s * 0.68), s * 0.08, s * 0.08);
        painter.drawLine(QPointF(s * 0.12, s * 0.4), QPointF(s * 0.88, s * 0.4));
        // The two rings start at 0.1, above the sheet's top edge at 0.2, and end inside it.
        painter.drawLine(QPointF(s * 0.32, s * 0.1), QPointF(s * 0.32, s * 0.28));
        painter.drawLine(QPointF(s * 0.68, s * 0.1), QPointF(s * 0.68, s * 0.28));
    });
}

QPixmap TradeIcons::clock(const QColor &colour, int size)
{
    return draw(size, colour, [](QPainter &painter, qreal s) {
        painter.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));
        painter.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.28));
        // The shorter hand points to the lower right, so the clock reads about four.
        painter.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.66, s * 0.6));
    });
}

QPixmap TradeIcons::wallet(const QColor &colour, int size)
{
    return draw(size, colour, [](QPainter &painter, qreal s) {
        painter.drawRoundedRect(QRectF(s * 0.1, s * 0.28, s * 0.8, s * 0.58), s * 0.08, s * 0.08);
        painter.drawLine(QPointF(s * 0.14, s * 0.28), QPointF(s * 0.64, s * 0.12));
        painter.drawLine(QPointF(s * 0.64, s * 0.12), QPointF(s * 0.64, s * 0.28));
        // The clasp ends at 0.62 + 0.28 = 0.9, flush with the right edge of the body.
        painter.drawRect(QRectF(s * 0.62, s * 0.48, s * 0.28, s * 0.18));
    });
}
