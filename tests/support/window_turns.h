#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Counts the turns of the window's thread that come while `during` holds: a timer of no interval ticks
// once a turn of the event loop, so a window whose thread is held (a picture decoded on it) counts none
// until it is let go, and one whose work runs on a worker counts turns all along. A test starts this
// before the step that starts the work and waits for the work's end, which is when `during` stops
// holding.
class WindowTurns : public QObject
{
public:
    explicit WindowTurns(std::function<bool()> during)
        : m_during(std::move(during))
    {
        m_ticks.setInterval(0);
        QObject::connect(&m_ticks, &QTimer::timeout, this, [this] {
            if (m_during())
                ++m_count;
        });
        m_ticks.start();
    }

    // The turns counted so far while `during` held.
    int count() const { return m_count; }

private:
    std::function<bool()> m_during;
    QTimer m_ticks;
    int m_count = 0;
};
