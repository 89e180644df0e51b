/*
 * Turns a shape into an icon pixmap in two steps: a switch picks the SVG elements for the shape,
 * and the elements go with the colour and size to the shared pixmap cache. The strings hold
 * drawing elements alone, with no svg root around them. Nothing here keeps state, so an icon
 * depends only on the three arguments.
 */
#include "features/notebook/presentation/widgets/notebook_icons.h"

#include "shared/widgets/icon_pixmap.h"


namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(NotebookIcons::Shape shape)
{
    using Shape = NotebookIcons::Shape;
    // The switch has no default, so a compiler can warn when a new enumerator lacks a case. Each
    // case returns a string literal, which lives as long as the program, so the pointer needs no
    // owner.
    switch (shape) {
    case Shape::Book:
        // Only the quoted attribute value "C" is the colour; the C inside this path data is the
        // SVG curve command and must stay. The two pages mirror each other about x = 12, the left
        // one ending at 11 and the right one starting at 13. The line break inside the path counts
        // as white space.
        return R"(<path d="M4 5.5C4 4.7 4.7 4 5.5 4H11v16H5.5C4.7 20 4 19.3 4 18.5zM20 5.5c0-.8-.7-1.5-1.5-1.5H13v16
                  h5.5c.8 0 1.5-.7 1.5-1.5z" fill="none" stroke="C" stroke-width="1.8" stroke-linejoin="round"/>)";
    case Shape::Close:
        return R"(<path d="M6 6l12 12M18 6L6 18" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case Shape::Pen:
        return R"(<path d="M4 20l1-4L16 5l3 3L8 19zM14 7l3 3" fill="none" stroke="C" stroke-width="1.8"
                  stroke-linejoin="round"/>)";
    case Shape::Bin:
        return R"(<path d="M4 7h16M9 7V4.5h6V7M6.5 7l1 13h9l1-13M10 11v5M14 11v5" fill="none" stroke="C"
                  stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>)";
    case Shape::Calendar:
        return R"(<rect x="3.5" y="5" width="17" height="15" rx="2" fill="none" stroke="C" stroke-width="1.8"/>
                  <path d="M3.5 10h17M8 3v4M16 3v4" stroke="C" stroke-width="1.8" stroke-linecap="round"/>)";
    case Shape::Back:
        return R"(<path d="M11 5l-7 7 7 7M4 12h16" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                  stroke-linejoin="round"/>)";
    case Shape::Plus:
        return R"(<path d="M12 5v14M5 12h14" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case Shape::Error:
        // The ring reaches from 2 to 22 (radius 9 plus half the stroke of 2), inside the 24 units.
        // The dot takes its colour through fill, the other parts through stroke.
        return R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M12 7v6" stroke="C" stroke-width="2.2" stroke-linecap="round"/>
                  <circle cx="12" cy="16.5" r="1.3" fill="C"/>)";
    case Shape::ChevronLeft:
        return R"(<path d="M15 5l-7 7 7 7" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                  stroke-linejoin="round"/>)";
    case Shape::ChevronRight:
        // ChevronLeft mirrored about x = 12: its tip at 8 becomes 16. ChevronDown is this one with
        // x and y swapped, so the three look equally large.
        return R"(<path d="M9 5l7 7-7 7" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                  stroke-linejoin="round"/>)";
    case Shape::ChevronDown:
        return R"(<path d="M5 9l7 7 7-7" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                  stroke-linejoin="round"/>)";
    case Shape::Pin:
        return R"(<path d="M9 3h6l-1 6 4 4v1.5H6V13l4-4zM12 14.5V21" fill="none" stroke="C" stroke-width="1.8"
                  stroke-linejoin="round" stroke-linecap="round"/>)";
    case Shape::PinFilled:
        // The same head and needle coordinates as Pin, so swapping the two icons does not shift
        // the drawing. The needle is a path of its own because only the head is filled.
        return R"(<path d="M9 3h6l-1 6 4 4v1.5H6V13l4-4z" fill="C" stroke="C" stroke-width="1.8"
                  stroke-linejoin="round"/><path d="M12 14.5V21" stroke="C" stroke-width="1.8"
                  stroke-linecap="round"/>)";
    case Shape::FolderPlus:
        return R"(<path d="M3.5 7.5c0-1 .8-1.8 1.8-1.8h4.2l2 2.3h7.2c1 0 1.8.8 1.8 1.8v8.4c0 1-.8 1.8-1.8 1.8H5.3
                  c-1 0-1.8-.8-1.8-1.8zM12 11v5M9.5 13.5h5" fill="none" stroke="C" stroke-width="1.8"
                  stroke-linejoin="round" stroke-linecap="round"/>)";
    case Shape::Search:
        return R"(<circle cx="10.5" cy="10.5" r="6" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M15 15l5 5" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case Shape::Chart:
        return R"(<path d="M4 4v16h16" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>
                  <path d="M7.5 15l4-4.5 3 3 5-6" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                  stroke-linejoin="round"/>)";
    }
    // Reached only by a value that is no enumerator, such as an integer cast to Shape.
    return "";
}

} // namespace

QPixmap NotebookIcons::pixmap(Shape shape, const QColor &color, int size)
{
    return IconPixmap::cached(shapeSvg(shape), color, size);
}
