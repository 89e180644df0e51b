#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Measures how long the window's thread is held: a thread of its own posts a probe to the window's
// thread, waits until it has been handled, and posts the next one a millisecond later. A probe handled
// late waited for whatever held the thread, so the latest of them is the longest hold, to within that
// millisecond. Only one probe waits at a time, so a thread held for minutes finds one probe, not a
// queue of them, when it comes back.
class WindowThreadWatch : public QObject
{
public:
    using Clock = std::chrono::steady_clock;

    WindowThreadWatch();
    ~WindowThreadWatch() override;

    // Starts watching afresh; the window's thread is the thread that calls it.
    void start();
    // Stops watching and gives the longest hold seen since start, in milliseconds.
    double stop();

protected:
    bool event(QEvent *event) override;

private:
    void probeLoop();

    std::thread m_prober;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_running = false;
    bool m_probeHandled = true;
    Clock::time_point m_postedAt;
    Clock::duration m_longest{};
};
