#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the notebook page, drawn from vector outlines in any colour.
class NotebookIcons
{
public:
    enum class Shape {
        Book, Close, Pen, Bin, Calendar, Back, Plus, Error, ChevronLeft, ChevronRight, ChevronDown, Pin,
        PinFilled, FolderPlus, Search, Chart
    };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
