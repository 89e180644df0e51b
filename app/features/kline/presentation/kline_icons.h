#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The icons of the k-line dialog, drawn from vector outlines in any colour.
class KLineIcons
{
public:
    enum class Shape { Refresh, Close, Upload, Error };

    static QPixmap pixmap(Shape shape, const QColor &color, int size);
    static QIcon icon(Shape shape, const QColor &color, int size);
};
