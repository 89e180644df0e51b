#include "core/network/reply_reading.h"

#include "core/utils/ends_at_exit.h"
#include "core/utils/worker_pools.h"

#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// One reading on its way. The next one hands its result back only once this one has, and only on a later
// turn of the event loop, so that what this one's caller does at once with its result comes first, as it
// did when each reply was read where it finished.
class ReadingTurn : public QObject
{
    Q_OBJECT
public:
    bool handedBack() const { return m_handedBack; }

    void handBack()
    {
        m_handedBack = true;
        QMetaObject::invokeMethod(this, &ReadingTurn::wentBack, Qt::QueuedConnection);
    }

signals:
    void wentBack();

private:
    bool m_handedBack = false;
};

// The latest reading that began; read and written on the window's thread only.
std::weak_ptr<ReadingTurn> &latestTurn()
{
    static std::weak_ptr<ReadingTurn> turn;
    return turn;
}

} // namespace

QCoro::Task<> ReplyReading::run(qsizetype bytes, std::move_only_function<void()> work)
{
    std::shared_ptr<ReadingTurn> previous = latestTurn().lock();
    if (previous && previous->handedBack())
        previous.reset();
    const bool aside = bytes >= workerFromBytes;
    if (!previous && !aside) {
        work();
        co_return;
    }
    const auto turn = std::make_shared<ReadingTurn>();
    latestTurn() = turn;
    std::exception_ptr failure;
    if (aside) {
        // The work and what it holds (the reply's bytes, what they were parsed into) go to the worker and are
        // released there; only the result comes back.
        auto failed = std::make_shared<std::exception_ptr>();
        QFuture<void> done
            = QtConcurrent::run(&WorkerPools::background(), [work = std::move(work), failed]() mutable {
                  try {
                      work();
                  } catch (...) {
                      *failed = std::current_exception();
                  }
              });
        co_await EndsAtExit::finished(done);
        failure = *failed;
    } else {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (previous && !previous->handedBack())
        co_await EndsAtExit::signal(previous.get(), &ReadingTurn::wentBack);
    previous.reset();
    turn->handBack();
    if (failure)
        std::rethrow_exception(failure);
}

#include "reply_reading.moc"
