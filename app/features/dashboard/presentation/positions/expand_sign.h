#pragma once

#include <QPoint>
#include <QRect>

class QPainter;

// The "+" / "−" at the head of a holdings row that opens the trades under it, painted in the row's cell by
// the stock and the fund holdings tables alike, and where it answers the pointer.
class ExpandSign
{
public:
    // Centred in a cell's content box.
    static void paint(QPainter &painter, const QRect &box, bool expanded);
    // The sign with a margin that a hand finds; `box` and `at` in the same coordinates.
    static bool answers(const QRect &box, QPoint at);
};
