/*
 * Keeps one piece of SVG drawing for each shape and turns it into a pixmap on request. A request
 * picks the piece by shape and passes it on with the colour and size to IconPixmap::fromSvg. The
 * pieces have no svg root element of their own, so they are not complete documents.
 */
#include "features/dashboard/presentation/review/review_icons.h"

#include "shared/widgets/icon_pixmap.h"

namespace {

// 24 x 24 outlines; "C" stands for the colour.
const char *shapeSvg(ReviewIcons::Shape shape)
{
    using Shape = ReviewIcons::Shape;
    switch (shape) {
    case Shape::Expand:
        return R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M12 8v8M8 12h8" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case Shape::Collapse:
        return R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M8 12h8" stroke="C" stroke-width="2" stroke-linecap="round"/>)";
    case Shape::Note:
        return R"(<path d="M6 3.5h8.5L19 8v12.5H6zM14 3.5V8h5M9 12h7M9 16h5" fill="none" stroke="C"
                  stroke-width="1.8" stroke-linejoin="round" stroke-linecap="round"/>)";
    case Shape::Chart:
        return R"(<path d="M4 4v16h16" fill="none" stroke="C" stroke-width="1.8" stroke-linecap="round"/>
                  <path d="M7.5 15l4-4.5 3 3 5-6" fill="none" stroke="C" stroke-width="2" stroke-linecap="round"
                  stroke-linejoin="round"/>)";
    case Shape::Book:
        // The capital C within this path data is SVG's curve command; the colour mark is only a C
        // that makes up a whole stroke or fill value.
        return R"(<path d="M4 5.5C4 4.7 4.7 4 5.5 4H11v16H5.5C4.7 20 4 19.3 4 18.5zM20 5.5c0-.8-.7-1.5-1.5-1.5H13v16
                  h5.5c.8 0 1.5-.7 1.5-1.5z" fill="none" stroke="C" stroke-width="1.8" stroke-linejoin="round"/>)";
    case Shape::Error:
        return R"(<circle cx="12" cy="12" r="9" fill="none" stroke="C" stroke-width="2"/>
                  <path d="M12 7v6" stroke="C" stroke-width="2.2" stroke-linecap="round"/>
                  <circle cx="12" cy="16.5" r="1.3" fill="C"/>)";
    case Shape::Refresh:
        return R"(<path d="M19 12a7 7 0 1 1-2.05-4.95M19 4.5V8h-3.5" fill="none" stroke="C" stroke-width="2"
                  stroke-linecap="round" stroke-linejoin="round"/>)";
    }
    // Reached only by a value that matches no case; without it control would run off the end of
    // the function.
    return "";
}

} // namespace

QPixmap ReviewIcons::pixmap(Shape shape, const QColor &color, int size)
{
    // Latin-1 is enough as long as the outlines stay plain ASCII.
    return IconPixmap::fromSvg(QString::fromLatin1(shapeSvg(shape)), color, size);
}
