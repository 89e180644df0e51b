#include "core/utils/time_limit.h"

#include "core/utils/ends_at_exit.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

class Race : public QObject
{
    Q_OBJECT
public:
    void decide(bool inTime)
    {
        if (outcome)
            return;
        outcome = inTime;
        emit decided(inTime);
    }

    std::optional<bool> outcome;

signals:
    void decided(bool inTime);
};

QCoro::Task<> swallowingErrors(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (const EndsAtExit::Ended &) {
        throw;
    } catch (...) {
    }
}

} // namespace

QCoro::Task<bool> TimeLimit::await(QCoro::Task<> task, std::chrono::milliseconds limit)
{
    // The race object outlives neither outcome: once this coroutine ends, a late end of the task or of
    // the timer finds its context gone and does nothing.
    auto race = std::make_shared<Race>();
    Race *raw = race.get();
    // A task that is already done decides at once, before anything could wait for the signal.
    QCoro::connect(swallowingErrors(std::move(task)), raw, [raw] { raw->decide(true); });
    if (raw->outcome)
        co_return *raw->outcome;
    QTimer::singleShot(limit, raw, [raw] { raw->decide(false); });
    co_await EndsAtExit::signal(raw, &Race::decided);
    co_return *raw->outcome;
}

#include "time_limit.moc"
