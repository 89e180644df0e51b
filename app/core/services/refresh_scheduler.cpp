/*
 * A repeating timer raises an observable counter, and observers of that counter do the reloading.
 */
#include "core/services/refresh_scheduler.h"

#include <QTimer>

RefreshScheduler &RefreshScheduler::instance()
{
    static RefreshScheduler *scheduler = new RefreshScheduler;
    return *scheduler;
}

void RefreshScheduler::start()
{
    // Harmless on the first start, when the pointer is null; the new timer takes up a changed
    // period.
    delete m_timer;
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { m_tick.set(m_tick.value() + 1); });
    m_timer->start(m_period);
}

std::chrono::milliseconds RefreshScheduler::remainingTime() const
{
    return m_timer ? m_timer->remainingTimeAsDuration() : std::chrono::milliseconds(-1);
}
