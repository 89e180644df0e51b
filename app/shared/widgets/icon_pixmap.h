#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The icons the program draws itself. They are made at twice their size, so that they stay sharp on
// high-density screens.
class IconPixmap
{
public:
    // The line of an outline icon: 2 units wide in the icon's colour, with round ends and joins.
    static constexpr const char *lineStyle
        = R"(fill="none" stroke="C" stroke-width="2" stroke-linecap="round" stroke-linejoin="round")";

    // A path on the 24 x 24 grid drawn as that line.
    static QString stroked(const char *path);

    // A transparent square, `size` pixels wide on screen, to paint an icon on.
    static QPixmap blank(int size);
    // `shapes` are SVG elements on a 24 x 24 grid in which the attribute value "C" stands for `color`.
    // Each shape, colour and size is drawn once in a run.
    static QPixmap fromSvg(const QString &shapes, const QColor &color, int size);
    // fromSvg for shapes that are text the program holds for its whole run (a literal).
    static QPixmap cached(const char *shapes, const QColor &color, int size);
};
