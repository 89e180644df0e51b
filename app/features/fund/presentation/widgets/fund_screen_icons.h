#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the fund plan and snapshot dialogs, drawn from vector outlines in any colour.
class FundScreenIcons
{
public:
    enum class Shape {
        Close,
        Info,
        Hourglass,
        Repeat,
        ChevronRight,
        ChevronDown,
        Check,
        Search,
        Bank,
        Image,
        Warning,
        Delete,
    };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
