#include "core/utils/clock.h"

#include <optional>

namespace {
std::optional<QDateTime> &fixedNow()
{
    static std::optional<QDateTime> value;
    return value;
}
} // namespace

QDateTime Clock::now()
{
    return fixedNow() ? *fixedNow() : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

qint64 Clock::nowMsecs()
{
    // The instant alone needs no time zone: QDateTime::currentDateTime() converts to local time, which
    // cost some 8 us a call, paid once per position read at every start of a large account.
    return fixedNow() ? fixedNow()->toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setFixed(const QDateTime &at)
{
    fixedNow() = at;
}

void Clock::advance(qint64 msecs)
{
    fixedNow() = now().addMSecs(msecs);
}

void Clock::reset()
{
    fixedNow().reset();
}
