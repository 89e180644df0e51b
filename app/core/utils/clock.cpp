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
    return now().toMSecsSinceEpoch();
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
