/*
 * Traces the bell as two closed subpaths, the clapper and the body, through one helper that
 * converts grid coordinates to the target size.
 */
#include "shared/notifications/bell_glyph.h"

QPainterPath BellGlyph::path(const QSizeF &size)
{
    // Each axis scales by itself: for a size of 48 by 24, the grid point (12, 22) lands at (24,
    // 22).
    const auto at = [&size](qreal x, qreal y) {
        return QPointF(x * size.width() / 24, y * size.height() / 24);
    };
    QPainterPath bell;
    // The clapper.
    bell.moveTo(at(12, 22));
    bell.cubicTo(at(13.1, 22), at(14, 21.1), at(14, 20));
    // The clapper's flat top at y 20 stays one unit below the rim at 19, so the subpaths do not
    // overlap.
    bell.lineTo(at(10, 20));
    bell.cubicTo(at(10, 21.1), at(10.89, 22), at(12, 22));
    bell.closeSubpath();
    // The body, from its right side up over the top and down to the rim.
    bell.moveTo(at(18, 16));
    bell.lineTo(at(18, 11));
    bell.cubicTo(at(18, 7.93), at(16.37, 5.36), at(13.5, 4.68));
    bell.lineTo(at(13.5, 4));
    bell.cubicTo(at(13.5, 3.17), at(12.83, 2.5), at(12, 2.5));
    bell.cubicTo(at(11.17, 2.5), at(10.5, 3.17), at(10.5, 4));
    bell.lineTo(at(10.5, 4.68));
    bell.cubicTo(at(7.64, 5.36), at(6, 7.92), at(6, 11));
    bell.lineTo(at(6, 16));
    bell.lineTo(at(4, 18));
    bell.lineTo(at(4, 19));
    bell.lineTo(at(20, 19));
    bell.lineTo(at(20, 18));
    bell.lineTo(at(18, 16));
    bell.closeSubpath();
    return bell;
}
