/*
 * The prober thread and the window's thread share one mutex-guarded record of the current probe.
 * probeLoop() stamps and posts it, event() measures its delay and wakes the loop, and stop()
 * settles one still unhandled.
 */
#include "window_thread_watch.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

const QEvent::Type kProbe = QEvent::Type(QEvent::registerEventType());

} // namespace

WindowThreadWatch::WindowThreadWatch() = default;

WindowThreadWatch::~WindowThreadWatch()
{
    stop();
}

void WindowThreadWatch::start()
{
    // Assigning to a std::thread that is still joinable would terminate the program.
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
        m_probeHandled = true;
        m_longest = {};
    }
    m_prober = std::thread([this] { probeLoop(); });
}

double WindowThreadWatch::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    // Wakes either wait in probeLoop(). The join comes before the removal, so no probe can be
    // posted after it.
    m_wake.notify_all();
    if (m_prober.joinable())
        m_prober.join();
    // A probe still on its way counts as held until now: the watch ends while it waits.
    QCoreApplication::removePostedEvents(this, kProbe);
    std::lock_guard lock(m_mutex);
    if (!m_probeHandled) {
        m_longest = std::max(m_longest, Clock::now() - m_postedAt);
        m_probeHandled = true;
    }
    return std::chrono::duration<double, std::milli>(m_longest).count();
}

void WindowThreadWatch::probeLoop()
{
    std::unique_lock lock(m_mutex);
    while (m_running) {
        m_postedAt = Clock::now();
        m_probeHandled = false;
        QCoreApplication::postEvent(this, new QEvent(kProbe));
        // Waiting releases the mutex, which event() needs to mark the probe handled.
        m_wake.wait(lock, [this] { return m_probeHandled || !m_running; });
        m_wake.wait_for(lock, std::chrono::milliseconds(1), [this] { return !m_running; });
    }
}

bool WindowThreadWatch::event(QEvent *event)
{
    if (event->type() != kProbe)
        return QObject::event(event);
    {
        std::lock_guard lock(m_mutex);
        if (!m_probeHandled) {
            // With 25 ms as the longest so far, a probe handled 40 ms after posting raises it to
            // 40.
            m_longest = std::max(m_longest, Clock::now() - m_postedAt);
            m_probeHandled = true;
        }
    }
    m_wake.notify_all();
    return true;
}
