#pragma once

#include "core/utils/picture_memory.h"

#include <QSemaphore>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// Holds a share of the pictures' memory (PictureMemory), the whole budget by default, as a large read would:
// it is taken on a thread of its own, in turn behind the reads that asked before, and kept until release() or
// until `limitMs` has passed since it was taken (-1: for as long as the process runs). Picture reads that ask
// meanwhile wait for their share, for as long as the test needs and whatever the machine's load, where real
// reads ahead of them would let them go as soon as they end.
//
// A hold that ends by its limit says so (endedByItself): a test whose next step waited for the reads fails
// on that rather than hanging.
class MemoryHold
{
public:
    explicit MemoryHold(int limitMs, qint64 bytes = PictureMemory::budget)
        : m_thread([state = m_state, limitMs, bytes] {
              std::optional<PictureMemory::Share> share = PictureMemory::take(bytes);
              state->taken = true;
              if (!state->gate.tryAcquire(1, limitMs))
                  state->endedByItself = true;
          })
    {
    }

    ~MemoryHold()
    {
        release();
        m_thread.join();
    }

    MemoryHold(const MemoryHold &) = delete;
    MemoryHold &operator=(const MemoryHold &) = delete;

    // Whether the share has been taken.
    bool taken() const { return m_state->taken; }
    // Whether the limit passed before release().
    bool endedByItself() const { return m_state->endedByItself; }

    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_state->gate.release();
    }

private:
    struct State
    {
        QSemaphore gate;
        std::atomic<bool> taken = false;
        std::atomic<bool> endedByItself = false;
    };

    // Made before the thread, which shares it.
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::thread m_thread;
    bool m_released = false;
};
