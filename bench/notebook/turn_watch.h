#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

// The longest time between two turns of the event loop while it runs: a timer of no interval times out
// once in every turn. How long the window may have kept input waiting.
class TurnWatch
{
public:
    using Clock = std::chrono::steady_clock;

    TurnWatch()
    {
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }

    void start()
    {
        m_last = Clock::now();
        m_tick.start();
    }

    Clock::duration stop()
    {
        m_tick.stop();
        return std::max(m_longest, Clock::now() - m_last);
    }

private:
    QTimer m_tick;
    Clock::time_point m_last;
    Clock::duration m_longest{};
};
