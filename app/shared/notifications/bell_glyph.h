#pragma once

#include <QPainterPath>
#include <QSizeF>

// The bell of the common "notifications" icon as one filled path, drawn on a 24 × 24 grid and
// scaled to the size asked for.
class BellGlyph
{
public:
    static QPainterPath path(const QSizeF &size);
};
