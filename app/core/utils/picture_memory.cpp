#include "core/utils/picture_memory.h"

#include <QObject>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <utility>

namespace {

struct Ledger
{
    std::mutex lock;
    std::condition_variable changed;
    qint64 held = 0;
    // The reads waiting, in the order they asked: a large read is not overtaken for ever by small ones.
    std::list<qint64> queue;
    bool ended = false;
};

Ledger &ledger()
{
    static Ledger one;
    return one;
}

// Wakes every read waiting, to look again at what it waits for. The lock is taken first so that a read
// that has just found it must wait does not miss the call.
void wakeWaitingReads()
{
    Ledger &all = ledger();
    {
        const std::lock_guard guard(all.lock);
    }
    all.changed.notify_all();
}

} // namespace

PictureMemory::Stop::Stop() : m_stopped(std::make_shared<std::atomic<bool>>(false)) {}

void PictureMemory::Stop::stop() const
{
    if (m_stopped->exchange(true))
        return;
    wakeWaitingReads();
}

bool PictureMemory::Stop::stopped() const
{
    return m_stopped->load();
}

PictureMemory::Stop PictureMemory::Stop::whenGone(const QObject *owner)
{
    Stop stop;
    if (!owner) {
        stop.stop();
        return stop;
    }
    QObject::connect(owner, &QObject::destroyed, [stop] { stop.stop(); });
    return stop;
}

PictureMemory::Share::Share(Share &&other) noexcept
    : m_bytes(std::exchange(other.m_bytes, 0))
{
}

PictureMemory::Share &PictureMemory::Share::operator=(Share &&other) noexcept
{
    if (this == &other)
        return *this;
    giveBack();
    m_bytes = std::exchange(other.m_bytes, 0);
    return *this;
}

PictureMemory::Share::~Share()
{
    giveBack();
}

void PictureMemory::Share::giveBack()
{
    if (m_bytes == 0)
        return;
    Ledger &all = ledger();
    {
        const std::lock_guard guard(all.lock);
        all.held -= std::exchange(m_bytes, 0);
    }
    all.changed.notify_all();
}

std::optional<PictureMemory::Share> PictureMemory::take(qint64 bytes, const Stop &stop)
{
    bytes = std::clamp<qint64>(bytes, 0, budget);
    Ledger &all = ledger();
    std::unique_lock guard(all.lock);
    const auto place = all.queue.insert(all.queue.end(), bytes);
    const auto givenUp = [&] { return all.ended || stop.stopped(); };
    all.changed.wait(guard,
                     [&] { return givenUp() || (all.queue.begin() == place && all.held + bytes <= budget); });
    all.queue.erase(place);
    const bool taken = !givenUp();
    if (taken)
        all.held += bytes;
    guard.unlock();
    // The next in line may fit beside this one, or come first now that this one went.
    all.changed.notify_all();
    if (!taken)
        return std::nullopt;
    return Share(bytes);
}

qint64 PictureMemory::held()
{
    Ledger &all = ledger();
    const std::lock_guard guard(all.lock);
    return all.held;
}

int PictureMemory::waiting()
{
    Ledger &all = ledger();
    const std::lock_guard guard(all.lock);
    return int(all.queue.size());
}

void PictureMemory::end()
{
    Ledger &all = ledger();
    {
        const std::lock_guard guard(all.lock);
        all.ended = true;
    }
    all.changed.notify_all();
}
