/*
 * Turns a named shape into a line icon in the colour and size the caller asks for. Each shape is a
 * short set of SVG path data that gets wrapped as a stroked drawing, and the pixmap is rendered
 * from that text on request. The icon form goes through the same rendering, so both look alike.
 */
#include "shared/widgets/page_icons.h"

#include "shared/widgets/icon_pixmap.h"

namespace {

QString shapesOf(PageIcons::Shape shape)
{
    using Shape = PageIcons::Shape;
    switch (shape) {
    case Shape::Back:
        return IconPixmap::stroked("M20 12H5M11 5l-7 7 7 7");
    case Shape::Close:
        return IconPixmap::stroked("M6 6l12 12M18 6L6 18");
    case Shape::Add:
        return IconPixmap::stroked("M12 5v14M5 12h14");
    case Shape::Edit:
        return IconPixmap::stroked("M4 20h4L19 9l-4-4L4 16zM13.5 6.5l4 4");
    case Shape::Delete:
        return IconPixmap::stroked("M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3");
    case Shape::RemoveCircle:
        // The circle is two half-circle arcs, from (12, 3) down to (12, 21) and back, since SVG
        // drops an arc that ends where it starts.
        return IconPixmap::stroked("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM8 12h8");
    case Shape::Calendar:
        return IconPixmap::stroked(
            "M5 5h14a1 1 0 0 1 1 1v13a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V6a1 1 0 0 1 1-1zM4 10h16M8 3v4M16 3v4");
    case Shape::Globe:
        return IconPixmap::stroked(
            "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM3 12h18M12 3c2.5 2.5 3.5 5.5 3.5 9s-1 6.5-3.5 9"
            "M12 3c-2.5 2.5-3.5 5.5-3.5 9s1 6.5 3.5 9");
    case Shape::Chart:
        return IconPixmap::stroked("M3 17l6-6 4 4 8-8M3 21h18");
    case Shape::Checklist:
        return IconPixmap::stroked(
            "M4 6l1.5 1.5L8 5M4 12l1.5 1.5L8 11M4 18l1.5 1.5L8 17M11 6h9M11 12h9M11 18h9");
    case Shape::Error:
        return IconPixmap::stroked("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 7.5v6M12 16.5v.2");
    }
    // Reached for a value outside the enumerators; it yields an empty drawing.
    return {};
}

} // namespace

QPixmap PageIcons::pixmap(Shape shape, const QColor &color, int size)
{
    return IconPixmap::fromSvg(shapesOf(shape), color, size);
}

QIcon PageIcons::icon(Shape shape, const QColor &color, int size)
{
    // The icon holds this one pixmap, which QIcon scales down but not up, so `size` is its
    // largest.
    return QIcon(pixmap(shape, color, size));
}
