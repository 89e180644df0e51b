#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Holds every worker of the global pool from the moment it is made until it is let go: work a step hands to a
// worker (a picture read, a large save's check) waits meanwhile, however quick it would be. A test then reads
// at leisure what the window's thread did before that work ended (the step set nothing more going: no request,
// no dialog; the window went on turning), where work done on the window's thread would have run to its end
// within the step. Made after the steps whose own work must end first (a form loaded).
//
// Qt draws and converts large pictures with the same workers, waiting for them on the window's thread: a step
// that does so while they are held would wait for ever. So each hold ends by itself after `limitMs`, and the
// test fails on what it then finds instead of hanging. That makes it a test of a screen that paints no large
// picture while its work waits (an overlay dialog paints the dimmed window behind it at every repaint), and one
// that fails when the window's thread decodes and paints a picture that was to wait for a worker.
class HeldWorkers
{
public:
    // Waits until every worker is held, at most `limitMs`: a worker may still end work of an earlier step.
    explicit HeldWorkers(int limitMs)
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            // The holds share their semaphores with this: one may still be waking as this goes.
            QThreadPool::globalInstance()->start([state = m_state, limitMs] {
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
