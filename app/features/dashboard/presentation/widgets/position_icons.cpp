/*
 * Turns a shape, a colour and a size into a pixmap: the shape picks an SVG outline, which is
 * rendered once and then served from a cache.
 */
#include "features/dashboard/presentation/widgets/position_icons.h"

#include "shared/widgets/icon_pixmap.h"

#include <QHash>

namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(PositionIcons::Shape shape)
{
    switch (shape) {
    case PositionIcons::Shape::Inventory:
        return R"(<path d="M3 4h18v4H3z" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
                  <path d="M4.5 8v12h15V8" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
                  <path d="M9.5 12h5" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case PositionIcons::Shape::Warning:
        return R"(<path d="M12 2.5L23 21.5H1z" fill="C"/>
                  <path d="M12 9v6" stroke="white" stroke-width="2.2" stroke-linecap="round"/>
                  <circle cx="12" cy="18.2" r="1.3" fill="white"/>)";
    }
    return "";
}

} // namespace

QPixmap PositionIcons::pixmap(Shape shape, const QColor &color, int size)
{
    // Lives until the program ends and has no lock, so calls belong on the GUI thread, as for
    // QPixmap in general.
    static QHash<QString, QPixmap> made;
    // The slashes keep the parts apart: shape value 1 in pure red at 16 px gives "1/#ff0000/16".
    const QString key = QStringLiteral("%1/%2/%3").arg(static_cast<int>(shape)).arg(color.name()).arg(size);
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    const QPixmap result = IconPixmap::fromSvg(QString::fromLatin1(shapeSvg(shape)), color, size);
    made.insert(key, result);
    return result;
}
