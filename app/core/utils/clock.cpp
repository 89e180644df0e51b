#include "core/utils/clock.h"

#include "core/utils/journal_time.h"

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

// In the journal's time, whatever the computer's zone: today, the hour of the markets and the day keys are
// the journal's.
QDateTime Clock::now()
{
    const std::optional<QDateTime> fixed = fixedNowCopy();
    return fixed ? *fixed : JournalTime::at(QDateTime::currentMSecsSinceEpoch());
}

QDate Clock::today()
{
    return now().date();
}

qint64 Clock::nowMsecs()
{
    // The instant alone needs no time zone: a conversion cost some 8 us a call, paid once per position
    // read at every start of a large account.
    const std::lock_guard lock(fixedNowMutex());
    return fixedNow() ? fixedNow()->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

// Kept as the moment it names now: a local date and time would name another moment once the zone changed.
void Clock::setFixed(const QDateTime &at)
{
    const QDateTime moment = JournalTime::at(at);
    const std::lock_guard lock(fixedNowMutex());
    fixedNow() = moment;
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
