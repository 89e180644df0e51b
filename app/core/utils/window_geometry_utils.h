#pragma once

#include <QCoro/QCoroTask>

// Restores the window's saved size, position and maximised state at start and keeps it on screen.
class WindowGeometryUtils
{
public:
    static QCoro::Task<> restore();
    static QCoro::Task<> ensureVisible();
};
