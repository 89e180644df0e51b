/*
 * Turns an icon shape, a colour and a size into a pixmap. A switch picks the shape's SVG elements,
 * written as literals whose coordinates stay between 0 and 24, and IconPixmap::fromSvg gets them
 * with the colour and size. The elements hold no colour of their own: the letter C sits in each
 * stroke or fill attribute that needs one.
 */
#include "app_simple/widgets/import_icons.h"

#include "shared/widgets/icon_pixmap.h"

namespace {

// The pieces of one shape are adjacent raw literals, which the compiler joins with nothing between
// them. A piece that carries on an element therefore opens with the space that parts its attribute
// from the one before. Upper-case C appears only as a quoted colour; the curves in path data use
// the relative lower-case c, and a new shape should keep to that.
const char *shapeSvg(ImportIcons::Shape shape)
{
    // There is no default case, so a compiler that checks enum switches can point to a shape added
    // without a drawing.
    switch (shape) {
    case ImportIcons::Shape::Lock:
        return R"(<rect x="5" y="11" width="14" height="10" rx="2" fill="none" stroke="C" stroke-width="2"/>)"
               R"(<path d="M8 11V7a4 4 0 0 1 8 0v4" fill="none" stroke="C" stroke-width="2"/>)";
    case ImportIcons::Shape::CheckCircle:
        return R"(<circle cx="12" cy="12" r="9.5" fill="none" stroke="C" stroke-width="2"/>)"
               R"(<path d="M7.5 12.5l3 3 6-6.5" fill="none" stroke="C" stroke-width="2.2")"
               R"( stroke-linecap="round" stroke-linejoin="round"/>)";
    case ImportIcons::Shape::EmptyCircle:
        return R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>)";
    // The dot has a fill and no stroke, so it carries the colour letter in its fill, unlike the
    // outlines, whose fill is none.
    case ImportIcons::Shape::Error:
        return R"(<circle cx="12" cy="12" r="9.5" fill="none" stroke="C" stroke-width="2"/>)"
               R"(<path d="M12 7v6.5" stroke="C" stroke-width="2.2" stroke-linecap="round"/>)"
               R"(<circle cx="12" cy="16.8" r="1.3" fill="C"/>)";
    // The outline runs from the apex at 12,3.5 to 2.5,20 and across to 21.5,20; the closing z
    // draws the third side and gives the apex a joined corner.
    case ImportIcons::Shape::Warning:
        return R"(<path d="M12 3.5L2.5 20h19z" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>)"
               R"(<path d="M12 9.5v5" stroke="C" stroke-width="2.2" stroke-linecap="round"/>)"
               R"(<circle cx="12" cy="17.2" r="1.2" fill="C"/>)";
    case ImportIcons::Shape::Sync:
        return R"(<path d="M4.5 12a7.5 7.5 0 0 1 13-5.1L19.5 9M19.5 12a7.5 7.5 0 0 1-13 5.1L4.5 15")"
               R"( fill="none" stroke="C" stroke-width="2" stroke-linecap="round"/>)"
               R"(<path d="M19.5 4.5V9H15M4.5 19.5V15H9" fill="none" stroke="C" stroke-width="2")"
               R"( stroke-linecap="round" stroke-linejoin="round"/>)";
    case ImportIcons::Shape::FullScreen:
        return R"(<path d="M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5" fill="none" stroke="C" stroke-width="2")"
               R"( stroke-linecap="round" stroke-linejoin="round"/>)";
    case ImportIcons::Shape::Image:
        return R"(<rect x="3" y="4" width="18" height="16" rx="2" fill="none" stroke="C" stroke-width="1.8"/>)"
               R"(<circle cx="8.5" cy="9.5" r="1.8" fill="C"/>)"
               R"(<path d="M4 18l5-5 4 4 3-3 4 4" fill="none" stroke="C" stroke-width="1.8")"
               R"( stroke-linejoin="round"/>)";
    case ImportIcons::Shape::Drop:
        return R"(<path d="M12 3.5v11M7 10l5 5 5-5M4.5 20h15" fill="none" stroke="C" stroke-width="2")"
               R"( stroke-linecap="round" stroke-linejoin="round"/>)";
    case ImportIcons::Shape::File:
        return R"(<path d="M6 3h8l4 4v14H6z" fill="none" stroke="C" stroke-width="1.8" stroke-linejoin="round"/>)"
               R"(<path d="M14 3v4h4M9 12h6M9 16h6" fill="none" stroke="C" stroke-width="1.8"/>)";
    case ImportIcons::Shape::Clean:
        return R"(<path d="M15 3l-3.5 8" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)"
               R"(<path d="M6 11.5h11l2 9H4z" fill="none" stroke="C" stroke-width="1.8")"
               R"( stroke-linejoin="round"/><path d="M9 15.5v5M13.5 15.5v5" stroke="C" stroke-width="1.5"/>)";
    case ImportIcons::Shape::Camera:
        return R"(<path d="M3.5 8h4l1.8-2.5h5.4L16.5 8h4v11.5h-17z" fill="none" stroke="C" stroke-width="1.8")"
               R"( stroke-linejoin="round"/><circle cx="12" cy="13.5" r="3.5" fill="none" stroke="C")"
               R"( stroke-width="1.8"/>)";
    // The first literal ends inside the path data, so the two join to "8.5s9 3.5 9 8.5". Each side
    // crosses over at height 12: the left one goes from x 7.5 to 16.5 and back, the right one
    // mirrors it.
    case ImportIcons::Shape::Hourglass:
        return R"(<path d="M6.5 3.5h11M6.5 20.5h11M7.5 3.5c0 5 9 5 9 8.5s-9 3.5-9 8.5M16.5 3.5c0 5-9 5-9 8.5)"
               R"(s9 3.5 9 8.5" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)";
    }
    // Reached only by a value outside the enumerators; it keeps the function returning a valid
    // pointer on every path.
    return "";
}

} // namespace

QPixmap ImportIcons::pixmap(Shape shape, const QColor &color, int size)
{
    // Latin-1 is enough because the literals are plain ASCII.
    return IconPixmap::fromSvg(QString::fromLatin1(shapeSvg(shape)), color, size);
}
