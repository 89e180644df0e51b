#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the rich-text toolbar, drawn from vector outlines in any colour.
class RichTextIcons
{
public:
    enum class Shape { Bold, Italic, Image, Underline, Strike, OrderedList, BulletList, Quote, Undo, Redo };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
