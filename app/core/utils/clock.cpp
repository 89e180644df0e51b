#include "core/utils/clock.h"

#include <mutex>
#include <optional>

namespace {
// Replies are read into models on workers too (a position's holding days count from now), while a test may
// move the clock on the window's thread.
std::mutex &fixedNowMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<QDateTime> &fixedNow()
{
    static std::optional<QDateTime> value;
    return value;
}

std::optional<QDateTime> fixedNowCopy()
{
    const std::lock_guard lock(fixedNowMutex());
    return fixedNow();
}
} // namespace

QDateTime Clock::now()
{
    const std::optional<QDateTime> fixed = fixedNowCopy();
    return fixed ? *fixed : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

qint64 Clock::nowMsecs()
{
    // The instant alone needs no time zone: QDateTime::currentDateTime() converts to local time, which
    // cost some 8 us a call, paid once per position read at every start of a large account.
    const std::lock_guard lock(fixedNowMutex());
    return fixedNow() ? fixedNow()->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setFixed(const QDateTime &at)
{
    const std::lock_guard lock(fixedNowMutex());
    fixedNow() = at;
}

void Clock::advance(qint64 msecs)
{
    const QDateTime moved = now().addMSecs(msecs);
    const std::lock_guard lock(fixedNowMutex());
    fixedNow() = moved;
}

void Clock::reset()
{
    const std::lock_guard lock(fixedNowMutex());
    fixedNow().reset();
}
