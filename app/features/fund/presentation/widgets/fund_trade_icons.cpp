/*
 * Draws the icons from SVG path data held in the code, so no image files are needed. A shape is
 * first turned into SVG elements, which are then rendered in the colour and size the caller asks
 * for.
 */
#include "features/fund/presentation/widgets/fund_trade_icons.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/icon_pixmap.h"

namespace {

// Circles are written as two half arcs, as in the ring from (12,3) down 18 and back with radius 9,
// or as one nearly full arc. An SVG arc whose ends coincide is not drawn, so the small circles end
// 0.1 away from their start.
QString shapesOf(FundTradeIcons::Shape shape)
{
    using Shape = FundTradeIcons::Shape;
    // There is no default case, so a compiler that checks enum switches can report a shape without
    // a drawing.
    switch (shape) {
    case Shape::Cart:
        return IconPixmap::stroked("M3 4h2l2.4 11h10.2L20 7H6.2M9 20a1 1 0 1 0 0-.1M17 20a1 1 0 1 0 0-.1");
    case Shape::SellTag:
        return IconPixmap::stroked("M3 12V4h8l10 10-8 8zM7.5 8a.5.5 0 1 0 0-.1");
    case Shape::Close:
        return IconPixmap::stroked("M6 6l12 12M18 6L6 18");
    case Shape::Warning:
        return IconPixmap::stroked("M12 3l10 18H2zM12 10v5M12 18v.2");
    case Shape::Search:
        return IconPixmap::stroked("M10.5 4a6.5 6.5 0 1 0 0 13a6.5 6.5 0 1 0 0-13zM15.5 15.5L21 21");
    case Shape::Chevron:
        return IconPixmap::stroked("M9 6l6 6-6 6");
    case Shape::CheckCircle:
        // A filled disc with a tick on it does not fit the stroked form, so its elements are
        // written out. The tick keeps the theme's on-accent colour whatever colour the caller
        // passes.
        return QStringLiteral(R"(<circle cx="12" cy="12" r="10" fill="C"/>)"
                              R"(<path d="M7 12.5l3 3 7-7" fill="none" stroke="%1" stroke-width="2.4" )"
                              R"(stroke-linecap="round" stroke-linejoin="round"/>)")
            .arg(AppTheme::onAccent().name());
    case Shape::Ring:
        return IconPixmap::stroked("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18z");
    case Shape::Refresh:
        return IconPixmap::stroked("M20 12a8 8 0 1 1-2.3-5.7M20 4v4h-4");
    case Shape::Help:
        return IconPixmap::stroked(
            "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 1.6v.6"
            "M12 17v.2");
    case Shape::Edit:
        return IconPixmap::stroked("M4 20h4L19 9l-4-4L4 16zM13.5 6.5l4 4");
    case Shape::Clear:
        return IconPixmap::stroked("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM9 9l6 6M15 9l-6 6");
    case Shape::Wallet:
        return IconPixmap::stroked(
            "M4 6h14a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H4zM4 6V5a2 2 0 0 1 2-2h10M15 12h5v4h-5a2 2 0 0 1 0-4z");
    case Shape::Calendar:
        return IconPixmap::stroked("M4 6h16v14H4zM4 10h16M8 3v4M16 3v4");
    case Shape::Error:
        return IconPixmap::stroked("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 7v6M12 16.5v.2");
    }
    // Reached only by a value outside the enum.
    return QString();
}

} // namespace

QPixmap FundTradeIcons::pixmap(Shape shape, const QColor &color, int size)
{
    return IconPixmap::fromSvg(shapesOf(shape), color, size);
}
