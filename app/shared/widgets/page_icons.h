#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The line icons of full pages and their app bars: going back and closing, adding, editing and
// removing an entry, picking a day, and the marks of the buy and sell checklists.
class PageIcons
{
public:
    enum class Shape { Back, Close, Add, Edit, Delete, RemoveCircle, Calendar, Globe, Chart, Checklist, Error };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
    static QIcon icon(Shape shape, const QColor &color, int size = 20);
};
