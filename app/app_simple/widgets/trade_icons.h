#pragma once

#include <QColor>
#include <QPixmap>

// The small line icons of the trade dialog, drawn at the screen's pixel density.
class TradeIcons
{
public:
    static QPixmap trend(bool rising, const QColor &colour, int size);
    static QPixmap calendar(const QColor &colour, int size);
    static QPixmap clock(const QColor &colour, int size);
    static QPixmap wallet(const QColor &colour, int size);
};
