#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The line icons of the compact pages, drawn from vector shapes in any colour.
class MobileIcons
{
public:
    enum class Shape { Settings, BarChart, OpenBook, DragHandle, Edit, Add, ArrowBack };

    static QIcon icon(Shape shape, const QColor &color, int size);
    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
