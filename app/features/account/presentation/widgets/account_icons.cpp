/*
 * Turns a shape name and a colour into a pixmap or a QIcon. The drawing of each shape is kept as
 * SVG path data, mostly turned into markup by IconPixmap::stroked(), and pixmap() hands that
 * markup with the colour and size to IconPixmap::fromSvg(). icon() builds on pixmap() and draws
 * the shape twice, once per button state. Nothing is cached, so each call draws anew.
 */
#include "features/account/presentation/widgets/account_icons.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/icon_pixmap.h"

namespace {

QString shapesOf(AccountIcons::Shape shape)
{
    using Shape = AccountIcons::Shape;
    switch (shape) {
    case Shape::Save:
        return IconPixmap::stroked(
            "M5 3h11l4 4v13a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1zM8 3v5h7V3M8 21v-7h8v7");
    case Shape::Delete:
        return IconPixmap::stroked("M4 7h16M10 11v6M14 11v6M6 7l1 13h10l1-13M9 7V4h6v3");
    case Shape::Broom:
        return IconPixmap::stroked("M15 3l-3.5 8M6 11h11l2 10H4zM9 15v6M14 15v6");
    case Shape::Close:
        return IconPixmap::stroked("M6 6l12 12M18 6L6 18");
    case Shape::Chart:
        return IconPixmap::stroked("M3 17l6-6 4 4 8-8M3 21h18");
    case Shape::TrendingUp:
        return IconPixmap::stroked("M3 17l6-6 4 4 7-7M15 8h5v5");
    case Shape::CurrencyExchange:
        return IconPixmap::stroked("M4 8h14l-3-3M20 16H6l3 3");
    case Shape::Money:
        return IconPixmap::stroked("M12 3v18M17 7h-6.5a3 3 0 0 0 0 6h3a3 3 0 0 1 0 6H7");
    case Shape::PiggyBank:
        // The two literals join into one path; the second opens with M, so it starts a new subpath
        // and needs no separator. The eye is a filled dot, so it is appended as an element of its
        // own.
        return IconPixmap::stroked(
                   "M5 11a7 5.5 0 0 1 13.5-1.5H21v4h-2a6 6 0 0 1-2 3V20h-3v-2h-4v2H7v-3.5A5.5 5.5 0 0 1 5 11z"
                   "M10 6.5h4M2.5 10.5 5 11")
               + QStringLiteral(R"(<circle cx="15.5" cy="10" r="1" fill="C"/>)");
    // The disc is filled and takes the caller's colour, while the tick on it is fixed white, so a
    // very light colour would hide the tick.
    case Shape::CheckCircle:
        return QStringLiteral(R"(<circle cx="12" cy="12" r="10" fill="C"/>)"
                              R"(<path d="M7 12.5l3 3 7-7" fill="none" stroke="#ffffff" stroke-width="2.4" )"
                              R"(stroke-linecap="round" stroke-linejoin="round"/>)");
    case Shape::Info:
        // The ring is two half arcs, from (12,3) to (12,21) and back, because SVG draws nothing
        // for an arc that ends where it starts. The dot of the i is a line just 0.2 long.
        return IconPixmap::stroked("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM12 11v6M12 7.5v.2");
    case Shape::Lock:
        return IconPixmap::stroked("M7 11h10a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2v-6a2 2 0 0 1 2-2z"
                                   "M8 11V8a4 4 0 0 1 8 0v3");
    case Shape::ExpandMore:
        return IconPixmap::stroked("M6 9l6 6 6-6");
    case Shape::ExpandLess:
        return IconPixmap::stroked("M6 15l6-6 6 6");
    case Shape::Add:
        return IconPixmap::stroked("M12 5v14M5 12h14");
    case Shape::RemoveCircle:
        return IconPixmap::stroked("M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM8 12h8");
    case Shape::Person:
        return IconPixmap::stroked("M12 4a4 4 0 1 0 0 8a4 4 0 1 0 0-8zM4 21a8 8 0 0 1 16 0");
    case Shape::Wallet:
        return IconPixmap::stroked(
            "M4 6h14a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H4zM4 6V5a2 2 0 0 1 2-2h10M15 12h5v4h-5a2 2 0 0 1 0-4z");
    case Shape::Percent:
        return IconPixmap::stroked("M19 5L5 19M7 4.5a2.5 2.5 0 1 0 0 5a2.5 2.5 0 1 0 0-5z"
                                   "M17 14.5a2.5 2.5 0 1 0 0 5a2.5 2.5 0 1 0 0-5z");
    case Shape::Receipt:
        return IconPixmap::stroked("M6 3h12v18l-3-2-3 2-3-2-3 2zM9 8h6M9 12h6M9 16h4");
    case Shape::PieChart:
        // The first subpath is three quarters of a disc, closed through the centre; the second is
        // the loose slice at the upper right.
        return IconPixmap::stroked("M12 3v9h9A9 9 0 1 1 12 3zM15 3.5A9 9 0 0 1 20.5 9H15z");
    case Shape::Globe:
        return IconPixmap::stroked(
            "M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18zM3 12h18M12 3c3 3.5 3 14.5 0 18M12 3c-3 3.5-3 14.5 0 18");
    case Shape::Sync:
        return IconPixmap::stroked("M4 12a8 8 0 0 1 14-5.3M20 4v4h-4M20 12a8 8 0 0 1-14 5.3M4 20v-4h4");
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point to
    // a shape added to the enum alone. A value outside the enum gives empty markup.
    return QString();
}

} // namespace

QPixmap AccountIcons::pixmap(Shape shape, const QColor &color, int size)
{
    return IconPixmap::fromSvg(shapesOf(shape), color, size);
}

QIcon AccountIcons::icon(Shape shape, const QColor &color, int size)
{
    QIcon icon(pixmap(shape, color, size));
    // Without a pixmap of its own for the disabled state, Qt would derive one from the normal
    // pixmap through the widget style. Both colours are fixed here, so another colour needs a new
    // icon.
    icon.addPixmap(pixmap(shape, AppTheme::disabledText(), size), QIcon::Disabled);
    return icon;
}
