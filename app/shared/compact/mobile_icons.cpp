/*
 * Draws icons from SVG fragments: shapeSvg() picks the fragment of a shape, pixmap() hands it to
 * IconPixmap with the colour and the size, and icon() wraps that single pixmap. The fragments have
 * no svg root element of their own.
 */
#include "shared/compact/mobile_icons.h"

#include "shared/widgets/icon_pixmap.h"

namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(MobileIcons::Shape shape)
{
    // Without a default case the compiler can warn when a new Shape has no outline here.
    switch (shape) {
    case MobileIcons::Shape::Settings:
        // The teeth end on the ring's centre line: the top one runs from y 2.5 to 5.5, which is 12
        // - 6.5.
        return R"(<circle cx="12" cy="12" r="3" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1
                           M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1" stroke="C" stroke-width="2"
                  stroke-linecap="round"/>
                  <circle cx="12" cy="12" r="6.5" fill="none" stroke="C" stroke-width="2"/>)";
    case MobileIcons::Shape::BarChart:
        // Three bars rise from one baseline at y 20, to heights of 9, 16 and 6.
        return R"(<path d="M5 20V11M12 20V4M19 20v-6" stroke="C" stroke-width="2.6"
                  stroke-linecap="round"/>)";
    case MobileIcons::Shape::OpenBook:
        return R"(<path d="M2.5 5.5C5 4.5 8.5 4.5 12 6.5c3.5-2 7-2 9.5-1v13c-2.5-1-6-1-9.5 1
                           -3.5-2-7-2-9.5-1z" fill="none" stroke="C" stroke-width="2"
                  stroke-linejoin="round"/>
                  <path d="M12 6.5v13" stroke="C" stroke-width="2"/>)";
    case MobileIcons::Shape::DragHandle:
        return R"(<path d="M4 8h16M4 12h16M4 16h16" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case MobileIcons::Shape::Edit:
        // The short stroke from (13, 7) to (17, 11) joins the pencil's two long edges.
        return R"(<path d="M4 20h4L19 9l-4-4L4 16z" fill="none" stroke="C" stroke-width="2"
                  stroke-linejoin="round"/><path d="M13 7l4 4" stroke="C" stroke-width="2"/>)";
    case MobileIcons::Shape::Add:
        return R"(<path d="M12 5v14M5 12h14" stroke="C" stroke-width="2.2" stroke-linecap="round"/>)";
    case MobileIcons::Shape::ArrowBack:
        return R"(<path d="M20 12H5M11 5l-7 7 7 7" fill="none" stroke="C" stroke-width="2"/>)";
    }
    return "";
}

} // namespace

QPixmap MobileIcons::pixmap(Shape shape, const QColor &color, int size)
{
    // Latin-1 decodes the fragments exactly, as they are plain ASCII.
    return IconPixmap::fromSvg(QString::fromLatin1(shapeSvg(shape)), color, size);
}

QIcon MobileIcons::icon(Shape shape, const QColor &color, int size)
{
    return QIcon(pixmap(shape, color, size));
}
