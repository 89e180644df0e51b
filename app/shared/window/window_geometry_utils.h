#pragma once

#include <QCoro/QCoroTask>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Restores the window's saved size, position and maximised state at start and keeps it on screen.
class WindowGeometryUtils
{
public:
    // What is saved of the window: its size, its frame's position (what move() takes) and whether it is
    // maximised. A maximised window saves its maximised size and place; the next start restores them and
    // maximises again.
    struct Geometry
    {
        QSize size;
        QPoint position;
        bool maximized = false;
    };

    // None when there is no window.
    static std::optional<Geometry> capture();
    static QCoro::Task<> save(Geometry geometry);

    static QCoro::Task<> restore();
    // The window's size at its first start, with no size stored: 1280 × 800 where that fits in the screen's
    // `available` area with room for the window's frame, else as much of it as fits, never below `minimum`.
    static QSize firstSize(const QRect &available, const QSize &minimum);
    // A window at a negative x or y moves to (0, 0); one that no screen shows enough of to reach its
    // title bar moves to the middle of the primary screen.
    static QCoro::Task<> ensureVisible();
};
