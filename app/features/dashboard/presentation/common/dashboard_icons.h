#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the main screen's parts (the stock tabs, the top bars, the order and search boxes, the row
// menus) and their dialogs, drawn from vector outlines in any colour.
class DashboardIcons
{
public:
    enum class Shape {
        Inventory,
        Warning,
        Plus,
        Minus,
        AddCircle,
        RemoveCircle,
        Bell,
        ChartLine,
        Wallet,
        Reorder,
        DragHandle,
        Search,
        Clear,
        Edit,
    };

    // Made once per shape, colour and size: table cells ask for them on every paint.
    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
