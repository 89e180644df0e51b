#include "core/utils/time_limit.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QTimer>

#include <memory>

namespace {

class Race : public QObject
{
    Q_OBJECT
signals:
    void decided(bool inTime);
};

QCoro::Task<> swallowingErrors(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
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
    QCoro::connect(swallowingErrors(std::move(task)), raw, [raw] { emit raw->decided(true); });
    QTimer::singleShot(limit, raw, [raw] { emit raw->decided(false); });
    const bool inTime = co_await qCoro(raw, &Race::decided);
    co_return inTime;
}

#include "time_limit.moc"
