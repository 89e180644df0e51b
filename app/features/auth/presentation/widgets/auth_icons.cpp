/*
 * Renders a named shape as a coloured pixmap or icon. The shape picks a fragment of SVG drawing
 * elements, which goes with the colour and size to IconPixmap::fromSvg, and icon() wraps the
 * pixmap that comes back. No state is kept here, so each call renders afresh. The fragments use a
 * capital C solely as a colour value and write their curves with the relative lowercase c, a habit
 * to keep in new shapes.
 */
#include "features/auth/presentation/widgets/auth_icons.h"

#include "shared/widgets/icon_pixmap.h"

namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(AuthIcons::Shape shape)
{
    // Each enumerator of Shape has its case and there is no default, so a compiler that checks
    // switches over enums can point out a new shape that has no drawing yet.
    switch (shape) {
    case AuthIcons::Shape::Phone:
        return R"(<rect x="6" y="2" width="12" height="20" rx="2.5" fill="none" stroke="C" stroke-width="2"/>
                  <circle cx="12" cy="18" r="1.2" fill="C"/>)";
    case AuthIcons::Shape::Sms:
        return R"(<path d="M4 4h16a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H8l-4 4V5a1 1 0 0 1 1-1z" fill="none"
                  stroke="C" stroke-width="2" stroke-linejoin="round"/>
                  <circle cx="8.5" cy="10.5" r="1.2" fill="C"/><circle cx="12" cy="10.5" r="1.2" fill="C"/>
                  <circle cx="15.5" cy="10.5" r="1.2" fill="C"/>)";
    case AuthIcons::Shape::Lock:
        return R"(<rect x="5" y="10" width="14" height="11" rx="2" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M8 10V7a4 4 0 0 1 8 0v3" fill="none" stroke="C" stroke-width="2"/>)";
    case AuthIcons::Shape::Person:
        return R"(<circle cx="12" cy="8" r="4" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M4 21c0-4 3.6-7 8-7s8 3 8 7" fill="none" stroke="C" stroke-width="2"/>)";
    // The figure of Person moved two units to the left, which frees the right edge for a plus sign
    // centred on (19, 8).
    case AuthIcons::Shape::PersonAdd:
        return R"(<circle cx="10" cy="8" r="4" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M2 21c0-4 3.6-7 8-7s8 3 8 7" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M19 5v6M16 8h6" stroke="C" stroke-width="2"/>)";
    case AuthIcons::Shape::Eye:
        return R"(<path d="M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12z" fill="none" stroke="C"
                  stroke-width="2"/>
                  <circle cx="12" cy="12" r="3" fill="none" stroke="C" stroke-width="2"/>)";
    // The same outline and pupil as Eye plus a stroke from (3, 3) to (21, 21). A change to Eye has
    // to be repeated here, or the icon will jump when the two are swapped.
    case AuthIcons::Shape::EyeOff:
        return R"(<path d="M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12z" fill="none" stroke="C"
                  stroke-width="2"/>
                  <circle cx="12" cy="12" r="3" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M3 3l18 18" stroke="C" stroke-width="2"/>)";
    // The line runs from (3, 17) over (9, 11) and (13, 15) to (21, 7), which is also the corner of
    // the arrowhead in the second path, so both paths must move together.
    case AuthIcons::Shape::TrendingUp:
        return R"(<path d="M3 17l6-6 4 4 8-8" fill="none" stroke="C" stroke-width="2.2"
                  stroke-linejoin="round"/>
                  <path d="M15 7h6v6" fill="none" stroke="C" stroke-width="2.2"/>)";
    case AuthIcons::Shape::ArrowBack:
        return R"(<path d="M20 12H5M11 5l-7 7 7 7" fill="none" stroke="C" stroke-width="2"/>)";
    // Both ends of the arc lie on a circle of radius 7 around (12, 12). It starts at (19, 12) and
    // takes the long way round to (17, 7.1), beside the arrowhead.
    case AuthIcons::Shape::Refresh:
        return R"(<path d="M19 12a7 7 0 1 1-2-4.9" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M19 3v5h-5" fill="none" stroke="C" stroke-width="2"/>)";
    case AuthIcons::Shape::Close:
        return R"(<path d="M6 6l12 12M18 6L6 18" stroke="C" stroke-width="2"/>)";
    // Filled instead of outlined. The eyes and the rim that parts the front bubble from the back
    // one are fixed white, so they do not follow the requested colour.
    case AuthIcons::Shape::Wechat:
        return R"(<ellipse cx="9.5" cy="10" rx="7.5" ry="6.2" fill="C"/>
                  <path d="M5 14l-1 4 4-2z" fill="C"/>
                  <ellipse cx="15.5" cy="15" rx="6.5" ry="5.2" fill="C" stroke="white" stroke-width="1"/>
                  <path d="M19 18.5l1.5 3-3.5-1.5z" fill="C"/>
                  <circle cx="7" cy="8.5" r="1" fill="white"/><circle cx="12" cy="8.5" r="1" fill="white"/>
                  <circle cx="13.5" cy="14" r="0.9" fill="white"/>
                  <circle cx="17.5" cy="14" r="0.9" fill="white"/>)";
    case AuthIcons::Shape::Email:
        return R"(<rect x="3" y="5" width="18" height="14" rx="2" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M3.5 6.5l8.5 6.5 8.5-6.5" fill="none" stroke="C" stroke-width="2"/>)";
    case AuthIcons::Shape::Star:
        return R"(<path d="M12 2.5l2.9 6 6.6.8-4.9 4.5 1.3 6.5L12 17.1l-5.9 3.2 1.3-6.5-4.9-4.5 6.6-.8z"
                  fill="C"/>)";
    case AuthIcons::Shape::Logout:
        return R"(<path d="M10 4H5v16h5" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M9 12h11M16 8l4 4-4 4" fill="none" stroke="C" stroke-width="2"/>)";
    case AuthIcons::Shape::ChevronRight:
        return R"(<path d="M9 5l7 7-7 7" fill="none" stroke="C" stroke-width="2"/>)";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. The fragment is
    // then empty.
    return "";
}

} // namespace

QPixmap AuthIcons::pixmap(Shape shape, const QColor &color, int size)
{
    return IconPixmap::fromSvg(QString::fromLatin1(shapeSvg(shape)), color, size);
}

// The icon holds one pixmap of the given size. QIcon scales it down on demand but not up, so ask
// for the largest size that will be shown.
QIcon AuthIcons::icon(Shape shape, const QColor &color, int size)
{
    return QIcon(pixmap(shape, color, size));
}
