/*
 * Turns a Shape into a pixmap in two steps: shapeSvg picks a literal of SVG elements, and
 * IconPixmap::cached gets it together with the colour and the size. The coordinates stay on the
 * 24-unit grid whatever size is asked for. A new icon needs a value in the enum and a case in the
 * switch.
 */
#include "features/dashboard/presentation/common/dashboard_icons.h"

#include "shared/widgets/icon_pixmap.h"


namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(DashboardIcons::Shape shape)
{
    // The switch has no default, so a compiler that checks enum switches can report a shape
    // without a case. The literals live as long as the program, so the returned pointer stays
    // valid. None of the paths uses SVG's capital C curve command: the letter occurs only as a
    // colour value.
    switch (shape) {
    case DashboardIcons::Shape::Inventory:
        return R"(<path d="M3 4h18v4H3z" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
                  <path d="M4.5 8v12h15V8" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
                  <path d="M9.5 12h5" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    // SVG paints in document order, so the white mark comes after the triangle it lies on. The
    // white is fixed and does not follow the colour asked for.
    case DashboardIcons::Shape::Warning:
        return R"(<path d="M12 2.5L23 21.5H1z" fill="C"/>
                  <path d="M12 9v6" stroke="white" stroke-width="2.2" stroke-linecap="round"/>
                  <circle cx="12" cy="18.2" r="1.3" fill="white"/>)";
    // One path with two strokes: from (12,5) down to (12,19), then from (5,12) across to (19,12).
    case DashboardIcons::Shape::Plus:
        return R"(<path d="M12 5v14M5 12h14" stroke="C" stroke-width="2.4" stroke-linecap="round"/>)";
    case DashboardIcons::Shape::Minus:
        return R"(<path d="M5 12h14" stroke="C" stroke-width="2.4" stroke-linecap="round"/>)";
    // The disc spans 2 to 22 on both axes, which leaves 2 units free at each edge; the plus is
    // drawn over it in fixed white.
    case DashboardIcons::Shape::AddCircle:
        return R"(<circle cx="12" cy="12" r="10" fill="C"/>
                  <path d="M12 7v10M7 12h10" stroke="white" stroke-width="2" stroke-linecap="round"/>)";
    case DashboardIcons::Shape::RemoveCircle:
        return R"(<circle cx="12" cy="12" r="10" fill="C"/>
                  <path d="M7 12h10" stroke="white" stroke-width="2" stroke-linecap="round"/>)";
    // The body and the clapper are filled, while the two arcs beside them are stroked and need
    // fill="none", since SVG would otherwise fill them black.
    case DashboardIcons::Shape::Bell:
        return R"(<path d="M12 3a6 6 0 0 0-6 6v4.5L4 17h16l-2-3.5V9a6 6 0 0 0-6-6z" fill="C"/>
                  <path d="M10 19a2 2 0 0 0 4 0" fill="C"/>
                  <path d="M3.5 6.5a9 9 0 0 1 2.5-3.5M20.5 6.5a9 9 0 0 0-2.5-3.5" fill="none" stroke="C"
                        stroke-width="1.6" stroke-linecap="round"/>)";
    case DashboardIcons::Shape::ChartLine:
        return R"(<path d="M3 20h18" stroke="C" stroke-width="2" stroke-linecap="round"/>
                  <path d="M4 16l5-6 4 3 7-8" fill="none" stroke="C" stroke-width="2"
                        stroke-linecap="round" stroke-linejoin="round"/>)";
    case DashboardIcons::Shape::Wallet:
        return R"(<path d="M3 7h16a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z" fill="none" stroke="C"
                        stroke-width="2" stroke-linejoin="round"/>
                  <path d="M3 7l12-3v3" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
                  <circle cx="16.5" cy="13.5" r="1.5" fill="C"/>)";
    case DashboardIcons::Shape::Reorder:
        return R"(<path d="M4 7h16M4 12h16M4 17h16" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    // Six dots in two columns at x 9 and 15 and three rows at y 6, 12 and 18, so the pattern is
    // centred on (12,12).
    case DashboardIcons::Shape::DragHandle:
        return R"(<circle cx="9" cy="6" r="1.6" fill="C"/><circle cx="15" cy="6" r="1.6" fill="C"/>
                  <circle cx="9" cy="12" r="1.6" fill="C"/><circle cx="15" cy="12" r="1.6" fill="C"/>
                  <circle cx="9" cy="18" r="1.6" fill="C"/><circle cx="15" cy="18" r="1.6" fill="C"/>)";
    // The handle starts at (15.5,15.5), about 7.1 from the lens's centre. The lens's stroke
    // reaches from 5.5 to 7.5, so the two join without a gap.
    case DashboardIcons::Shape::Search:
        return R"(<circle cx="10.5" cy="10.5" r="6.5" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M15.5 15.5L21 21" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case DashboardIcons::Shape::Clear:
        return R"(<path d="M6 6l12 12M18 6L6 18" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case DashboardIcons::Shape::Edit:
        return R"(<path d="M4 20h4L19 9l-4-4L4 16z" fill="none" stroke="C" stroke-width="2"
                        stroke-linejoin="round"/>)";
    }
    // Reached only with a value that is none of the enumerators; the result is then an empty
    // string, not a null pointer.
    return "";
}

} // namespace

QPixmap DashboardIcons::pixmap(Shape shape, const QColor &color, int size)
{
    return IconPixmap::cached(shapeSvg(shape), color, size);
}
