#include "core/utils/picture_memory.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

struct Ledger
{
    std::mutex lock;
    std::condition_variable changed;
    qint64 held = 0;
    // Tickets in the order the reads asked: a large read is not overtaken for ever by small ones.
    quint64 nextTicket = 0;
    quint64 serving = 0;
};

Ledger &ledger()
{
    static Ledger one;
    return one;
}

} // namespace

PictureMemory::Share::Share(Share &&other) noexcept
    : m_bytes(std::exchange(other.m_bytes, 0))
{
}

PictureMemory::Share::~Share()
{
    if (m_bytes == 0)
        return;
    Ledger &all = ledger();
    {
        const std::lock_guard guard(all.lock);
        all.held -= m_bytes;
    }
    all.changed.notify_all();
}

PictureMemory::Share PictureMemory::take(qint64 bytes)
{
    bytes = std::clamp<qint64>(bytes, 0, budget);
    Ledger &all = ledger();
    std::unique_lock guard(all.lock);
    const quint64 ticket = all.nextTicket++;
    all.changed.wait(guard, [&] { return all.serving == ticket && all.held + bytes <= budget; });
    all.held += bytes;
    ++all.serving;
    guard.unlock();
    // The next in line may fit beside this one.
    all.changed.notify_all();
    return Share(bytes);
}

qint64 PictureMemory::held()
{
    Ledger &all = ledger();
    const std::lock_guard guard(all.lock);
    return all.held;
}
