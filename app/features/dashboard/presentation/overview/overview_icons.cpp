/*
 * Draws icons from SVG fragments on a 24 by 24 grid and keeps each finished pixmap for reuse. A
 * request is first looked up by shape, colour and size; only a miss builds the fragment, renders
 * it and stores the result. The store is one unlocked static table of QPixmaps, so calls belong on
 * the GUI thread.
 */
#include "features/dashboard/presentation/overview/overview_icons.h"

#include "shared/widgets/icon_pixmap.h"

#include <QHash>

namespace {

// 24 x 24 outlines; "C" stands for the colour.
QString shapeSvg(OverviewIcons::Shape shape)
{
    using Shape = OverviewIcons::Shape;
    // The switch has no default, so a compiler that checks enum switches can point out a new shape
    // without an outline; an unhandled value ends at the empty string below.
    switch (shape) {
    case Shape::ChevronLeft:
        // Lowercase l takes offsets: from (15,5) the line goes to (8,12) and on to (15,19).
        return IconPixmap::stroked("M15 5l-7 7 7 7");
    case Shape::ChevronRight:
        return IconPixmap::stroked("M9 5l7 7-7 7");
    case Shape::ChevronUp:
        return IconPixmap::stroked("M5 15l7-7 7 7");
    case Shape::ChevronDown:
        return IconPixmap::stroked("M5 9l7 7 7-7");
    case Shape::UnfoldMore:
        return IconPixmap::stroked("M7 9l5-5 5 5M7 15l5 5 5-5");
    case Shape::UnfoldLess:
        return IconPixmap::stroked("M7 4l5 5 5-5M7 20l5-5 5 5");
    case Shape::DragIndicator:
        return QStringLiteral(R"(<circle cx="9" cy="6" r="1.8" fill="C"/><circle cx="15" cy="6" r="1.8" fill="C"/>
            <circle cx="9" cy="12" r="1.8" fill="C"/><circle cx="15" cy="12" r="1.8" fill="C"/>
            <circle cx="9" cy="18" r="1.8" fill="C"/><circle cx="15" cy="18" r="1.8" fill="C"/>)");
    case Shape::Refresh:
        // The arc runs clockwise from (19,12) round the centre (12,12) to (16.95,7.05), leaving an
        // eighth of the circle open for the arrow head.
        return IconPixmap::stroked("M19 12a7 7 0 1 1-2.05-4.95M19 4v4h-4");
    case Shape::Table:
        return IconPixmap::stroked("M3 5h18v14H3zM3 10h18M3 15h18M9 5v14");
    case Shape::Star:
        return QStringLiteral(
            R"(<path d="M12 2.5l2.9 6.1 6.6.8-4.9 4.6 1.3 6.6L12 17.3l-5.9 3.3 1.3-6.6-4.9-4.6 6.6-.8z" fill="C"/>)");
    case Shape::CheckCircle:
        return QStringLiteral(R"(<circle cx="12" cy="12" r="10" fill="C"/>
            <path d="M7.5 12.5l3 3 6-6.5" fill="none" stroke="white" stroke-width="2.2" stroke-linecap="round"
            stroke-linejoin="round"/>)");
    case Shape::CheckCircleOutline:
        // The style is filled in before the tick is appended, since the member call binds tighter
        // than +.
        return QStringLiteral(R"(<circle cx="12" cy="12" r="9" %1/>)")
                   .arg(QLatin1String(IconPixmap::lineStyle))
               + IconPixmap::stroked("M8 12.5l3 3 5-5.5");
    case Shape::Wallet:
        return IconPixmap::stroked(
            "M3 7h16a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2zM3 7l13-3v3M16 13.5h2");
    case Shape::Error:
        return QStringLiteral(R"(<circle cx="12" cy="12" r="10" fill="C"/>
            <path d="M12 7v6" stroke="white" stroke-width="2.2" stroke-linecap="round"/>
            <circle cx="12" cy="16.6" r="1.3" fill="white"/>)");
    case Shape::TrendUp:
        return IconPixmap::stroked("M3 17l6-6 4 4 8-8M15 7h6v6");
    case Shape::TrendDown:
        return IconPixmap::stroked("M3 7l6 6 4-4 8 8M15 17h6v-6");
    case Shape::ArrowBack:
        return IconPixmap::stroked("M20 12H5M11 5l-7 7 7 7");
    case Shape::Reorder:
        return IconPixmap::stroked("M4 8h16M4 12h16M4 16h16");
    case Shape::Dot:
        return QStringLiteral(R"(<circle cx="12" cy="12" r="6" fill="C"/>)");
    case Shape::Percent:
        return IconPixmap::stroked("M19 5L5 19")
               + QStringLiteral(R"(<circle cx="7" cy="7" r="2.5" %1/>
            <circle cx="17" cy="17" r="2.5" %1/>)")
                     .arg(QLatin1String(IconPixmap::lineStyle));
    }
    return {};
}

} // namespace

QPixmap OverviewIcons::pixmap(Shape shape, const QColor &color, int size)
{
    static QHash<QString, QPixmap> made;
    // HexArgb keeps the alpha, so a translucent colour does not get the pixmap of its opaque twin.
    // ChevronDown in opaque black at size 20 gives "3/#ff000000/20", where 3 is the enumerator's
    // value.
    const QString key
        = QStringLiteral("%1/%2/%3").arg(static_cast<int>(shape)).arg(color.name(QColor::HexArgb)).arg(size);
    const auto found = made.constFind(key);
    if (found != made.constEnd())
        return *found;
    const QPixmap result = IconPixmap::fromSvg(shapeSvg(shape), color, size);
    made.insert(key, result);
    return result;
}
