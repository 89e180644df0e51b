/*
 * Turns a shape and a colour into a pixmap. Each shape has a fragment of SVG text, which pixmap()
 * looks up and hands to IconPixmap together with the colour and the size. The fragments are string
 * literals, so their pointers stay valid for the whole run. In them a capital C appears just as a
 * complete fill or stroke value; the curves use the relative lower-case c, so the placeholder
 * cannot be confused with path data.
 */
#include "features/fund/presentation/widgets/fund_screen_icons.h"

#include "shared/widgets/icon_pixmap.h"


namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(FundScreenIcons::Shape shape)
{
    // Has no default branch, so a compiler that checks enum switches can report a shape that was
    // added to the enum but not drawn here.
    switch (shape) {
    case FundScreenIcons::Shape::Close:
        return R"(<path d="M6 6l12 12M18 6L6 18" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case FundScreenIcons::Shape::Info:
        // The disc takes the colour while the "i" on it is always white, so the icon needs a
        // colour that stands out against white. Warning is built the same way.
        return R"(<circle cx="12" cy="12" r="10" fill="C"/>
                  <path d="M12 11v6" stroke="white" stroke-width="2.2" stroke-linecap="round"/>
                  <circle cx="12" cy="7.5" r="1.3" fill="white"/>)";
    case FundScreenIcons::Shape::Hourglass:
        // Two bars at y 3 and 21. The sides start at x 7 and 17, meet at (12, 12) in the middle
        // and part again to 7 and 17 at the bottom.
        return R"(<path d="M6 3h12M6 21h12" stroke="C" stroke-width="2" stroke-linecap="round"/>
                  <path d="M7 3c0 5 5 6 5 9s-5 4-5 9M17 3c0 5-5 6-5 9s5 4 5 9" fill="none" stroke="C"
                        stroke-width="2" stroke-linejoin="round"/>)";
    case FundScreenIcons::Shape::Repeat:
        // Two half circles with arrowheads. The first line ends at (20, 8.7), which is the corner
        // of its arrowhead: 4 + 4.7 down from (20, 4). The second half is the first turned by 180
        // degrees about (12, 12), so (20, 8.7) becomes (4, 15.3); change both together.
        return R"(<path d="M4 12a8 8 0 0 1 13.7-5.6L20 8.7" fill="none" stroke="C" stroke-width="2"
                        stroke-linecap="round"/>
                  <path d="M20 4v4.7h-4.7" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                        stroke-linejoin="round"/>
                  <path d="M20 12a8 8 0 0 1-13.7 5.6L4 15.3" fill="none" stroke="C" stroke-width="2"
                        stroke-linecap="round"/>
                  <path d="M4 20v-4.7h4.7" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                        stroke-linejoin="round"/>)";
    case FundScreenIcons::Shape::ChevronRight:
        // Runs (9, 5), (16, 12), (9, 19). ChevronDown has the same arms turned by a quarter: (5,
        // 9), (12, 16), (19, 9).
        return R"(<path d="M9 5l7 7-7 7" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                        stroke-linejoin="round"/>)";
    case FundScreenIcons::Shape::ChevronDown:
        return R"(<path d="M5 9l7 7 7-7" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                        stroke-linejoin="round"/>)";
    case FundScreenIcons::Shape::Check:
        return R"(<path d="M4.5 12.5l5 5L20 7" fill="none" stroke="C" stroke-width="2.4" stroke-linecap="round"
                        stroke-linejoin="round"/>)";
    case FundScreenIcons::Shape::Search:
        return R"(<circle cx="10.5" cy="10.5" r="6.5" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M15.5 15.5L21 21" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case FundScreenIcons::Shape::Bank:
        return R"(<path d="M3 9l9-5 9 5z" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>
                  <path d="M5 10v8M9.5 10v8M14.5 10v8M19 10v8M3 20h18" stroke="C" stroke-width="2"
                        stroke-linecap="round"/>)";
    case FundScreenIcons::Shape::Image:
        return R"(<rect x="3" y="4" width="18" height="16" rx="2" fill="none" stroke="C" stroke-width="2"/>
                  <circle cx="8.5" cy="9.5" r="1.8" fill="C"/>
                  <path d="M4 18l5-5 4 4 3-3 4 4" fill="none" stroke="C" stroke-width="2"
                        stroke-linejoin="round"/>)";
    case FundScreenIcons::Shape::Warning:
        return R"(<path d="M12 2.5L23 21.5H1z" fill="C"/>
                  <path d="M12 9v6" stroke="white" stroke-width="2.2" stroke-linecap="round"/>
                  <circle cx="12" cy="18.2" r="1.3" fill="white"/>)";
    case FundScreenIcons::Shape::Delete:
        return R"(<path d="M4 7h16M9 7V4h6v3" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                        stroke-linejoin="round"/>
                  <path d="M6 7l1 13h10l1-13M10 11v6M14 11v6" fill="none" stroke="C" stroke-width="2"
                        stroke-linecap="round" stroke-linejoin="round"/>)";
    }
    // Reached just for a value outside the enum; it yields an empty outline.
    return "";
}

} // namespace

QPixmap FundScreenIcons::pixmap(Shape shape, const QColor &color, int size)
{
    return IconPixmap::cached(shapeSvg(shape), color, size);
}
