#pragma once

#include <QColor>
#include <QPixmap>

// The icons of the review diary's tab, drawn from vector outlines in any colour.
class ReviewIcons
{
public:
    enum class Shape { Expand, Collapse, Note, Chart, Book, Error, Refresh };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
};
