/*
 * Turns a named shape into a pixmap of the caller's colour and size; a new shape also needs its
 * own drawing case.
 */
#pragma once

#include <QColor>
#include <QPixmap>

// The line icons of the fund trade dialog.
class FundTradeIcons
{
public:
    enum class Shape {
        Cart,
        SellTag,
        Close,
        Warning,
        Search,
        Chevron,
        CheckCircle,
        Ring,
        Refresh,
        Help,
        Edit,
        Clear,
        Wallet,
        Calendar,
        Error,
    };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
