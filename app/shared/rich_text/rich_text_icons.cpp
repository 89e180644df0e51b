/*
 * Holds the toolbar pictures as SVG fragments and turns one into a pixmap on request. pixmap()
 * looks up the fragment for a shape and hands it, with colour and size, to the shared icon cache,
 * so one outline serves every colour and size.
 */
#include "shared/rich_text/rich_text_icons.h"

#include "shared/widgets/icon_pixmap.h"


namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(RichTextIcons::Shape shape)
{
    using Shape = RichTextIcons::Shape;
    // There is no default case, so a compiler can warn when a new shape has no outline.
    switch (shape) {
    case Shape::Bold:
        return R"(<path d="M7 5h5.5a3.5 3.5 0 0 1 0 7H7zM7 12h6.5a3.5 3.5 0 0 1 0 7H7z" fill="none"
                  stroke="C" stroke-width="2.6" stroke-linejoin="round"/>)";
    case Shape::Italic:
        return R"(<path d="M10 5h8M6 19h8M14.5 5l-5 14" fill="none" stroke="C" stroke-width="2"
                  stroke-linecap="round"/>)";
    case Shape::Image:
        return R"(<rect x="3" y="5" width="18" height="14" rx="2" fill="none" stroke="C" stroke-width="2"/>
                  <circle cx="8.5" cy="10" r="1.7" fill="C"/>
                  <path d="M4 18l5-5 4 4 3-3 4 4" fill="none" stroke="C" stroke-width="2" stroke-linejoin="round"/>)";
    case Shape::Underline:
        return R"(<path d="M7 4v7a5 5 0 0 0 10 0V4M5 20h14" fill="none" stroke="C" stroke-width="2"
                  stroke-linecap="round"/>)";
    // The bare C in this path data is SVG's curve command; only the quoted "C" of an attribute is
    // the colour mark.
    case Shape::Strike:
        return R"(<path d="M16.5 7.5C15.8 5.9 14.2 5 12 5c-2.6 0-4.4 1.3-4.4 3.2 0 1.2.7 2.1 2.2 2.8M4 12h16
                  M7.5 16.2C8.2 17.9 9.8 19 12.2 19c2.7 0 4.5-1.3 4.5-3.4" fill="none" stroke="C" stroke-width="2"
                  stroke-linecap="round"/>)";
    case Shape::OrderedList:
        return R"(<path d="M10 6h10M10 12h10M10 18h10" stroke="C" stroke-width="2" stroke-linecap="round"/>
                  <path d="M4 4.5l1.5-1v5M3.5 11.2a1.4 1.4 0 0 1 2.7.4c0 1-2.7 2.1-2.7 3h2.9M3.6 16.6h2.5l-1.4 1.6
                  a1.3 1.3 0 1 1-1.2 1.9" fill="none" stroke="C" stroke-width="1.2" stroke-linecap="round"
                  stroke-linejoin="round"/>)";
    // The dots sit at heights 6, 12 and 18, the same as the text lines.
    case Shape::BulletList:
        return R"(<circle cx="5" cy="6" r="1.6" fill="C"/><circle cx="5" cy="12" r="1.6" fill="C"/>
                  <circle cx="5" cy="18" r="1.6" fill="C"/>
                  <path d="M10 6h10M10 12h10M10 18h10" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case Shape::Quote:
        return R"(<path d="M5 18c2.2-1 3.5-3.2 3.5-6H5V6h6v5.5c0 4.3-2.3 7-6 8zM13 18c2.2-1 3.5-3.2 3.5-6H13V6h6
                  v5.5c0 4.3-2.3 7-6 8z" fill="C"/>)";
    case Shape::Undo:
        return R"(<path d="M8.5 6.5l-4 4 4 4M4.5 10.5h10a5 5 0 0 1 0 10h-3" fill="none" stroke="C"
                  stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)";
    // Undo mirrored about x = 12: each x becomes 24 - x, so 8.5 turns into 15.5, and the arc's
    // sweep flag flips from 1 to 0.
    case Shape::Redo:
        return R"(<path d="M15.5 6.5l4 4-4 4M19.5 10.5h-10a5 5 0 0 0 0 10h3" fill="none" stroke="C"
                  stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)";
    }
    // Reached only by a value outside the cases above, which gets an empty drawing.
    return "";
}

} // namespace

QPixmap RichTextIcons::pixmap(Shape shape, const QColor &color, int size)
{
    return IconPixmap::cached(shapeSvg(shape), color, size);
}
