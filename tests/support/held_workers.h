#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Holds every worker of a pool (the program's pictures' pool, say) from the moment it is made until it is let
// go: work a step hands to that pool (a picture read, a large save's check) waits meanwhile, however quick it
// would be. A test then reads at leisure what the window's thread did before that work ended (the step set
// nothing more going: no request, no dialog; the window went on turning), where work done on the window's
// thread would have run to its end within the step. Made after the steps whose own work must end first (a
// form loaded).
//
// Each hold ends by itself after `limitMs`, so that a test whose window waits for that work fails on what it
// then finds instead of hanging.
class HeldWorkers
{
public:
    // Waits until every worker is held, at most `limitMs`: a worker may still end work of an earlier step.
    HeldWorkers(QThreadPool &pool, int limitMs) : m_count(pool.maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            // The holds share their semaphores with this: one may still be waking as this goes.
            pool.start([state = m_state, limitMs] {
                state->taken.release();
                state->gate.tryAcquire(1, limitMs);
            });
        }
        m_held = m_state->taken.tryAcquire(m_count, limitMs);
    }

    ~HeldWorkers() { release(); }

    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;

    // Whether every worker of the pool was held in time.
    bool held() const { return m_held; }

    // The workers take the work that waited, in the order it came.
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_state->gate.release(m_count);
    }

private:
    struct State
    {
        QSemaphore taken;
        QSemaphore gate;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
    const int m_count;
    bool m_held = false;
    bool m_released = false;
};
