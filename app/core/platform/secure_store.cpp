#include "core/platform/secure_store.h"

#include "core/utils/diagnostics.h"
#include "core/utils/ends_at_exit.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

namespace {

struct JobOutcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

using JobFactory = std::function<QKeychain::Job *()>;

// The keychain's calls run on a thread of their own. The Secret Service answers a call in several
// exchanges over the session bus, and each exchange is handled by the event loop of the thread that
// made the call: on the window's thread, a call would stand still while the window builds a screen,
// and the start-up would wait for the sign-in longer than the service takes to give it.
class KeychainThread
{
public:
    static KeychainThread &instance()
    {
        // Never destroyed: the thread is stopped when the application object goes, before the
        // libraries it uses are unloaded.
        static auto *thread = new KeychainThread;
        return *thread;
    }

    // Starts `makeJob` on the keychain's thread; `done` is called there with its outcome.
    void run(JobFactory makeJob, std::function<void(const JobOutcome &)> done)
    {
        QMetaObject::invokeMethod(m_context, [makeJob = std::move(makeJob), done = std::move(done)] {
            QKeychain::Job *job = makeJob();
            job->setAutoDelete(false);
            QObject::connect(job, &QKeychain::Job::finished, job, [job, done] {
                JobOutcome outcome{job->error(), {}};
                if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(job))
                    outcome.text = reader->textData();
                job->deleteLater();
                done(outcome);
            });
            job->start();
        }, Qt::QueuedConnection);
    }

private:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("SecureStore"));
        m_context->moveToThread(&m_thread);
        m_thread.start();
        qAddPostRoutine([] { instance().stop(); });
    }

    void stop()
    {
        m_thread.quit();
        m_thread.wait();
    }

    QThread m_thread;
    QObject *m_context = new QObject;
};

// A caller waiting for the outcome of its call.
class Waiter : public QObject
{
    Q_OBJECT
public:
    JobOutcome outcome;

signals:
    void answered();
};

// Where the outcomes come back to: one object of the calling thread that lives for the whole run, so
// that an outcome arriving after its caller gave up still has somewhere to go.
class OutcomeDesk : public QObject
{
public:
    static OutcomeDesk &instance()
    {
        static auto *desk = new OutcomeDesk;
        return *desk;
    }

    quint64 expect(Waiter *waiter)
    {
        m_waiters.insert(++m_lastCall, waiter);
        return m_lastCall;
    }

    void forget(quint64 call) { m_waiters.remove(call); }

    // Called on the keychain's thread: the outcome is handed over to the desk's own thread.
    void deliver(quint64 call, const JobOutcome &outcome)
    {
        QMetaObject::invokeMethod(this, [this, call, outcome] { answer(call, outcome); }, Qt::QueuedConnection);
    }

private:
    void answer(quint64 call, const JobOutcome &outcome)
    {
        const QPointer<Waiter> waiter = m_waiters.take(call);
        if (!waiter)
            return;
        waiter->outcome = outcome;
        emit waiter->answered();
    }

    QHash<quint64, QPointer<Waiter>> m_waiters;
    quint64 m_lastCall = 0;
};

// Runs one keychain job under the time limit; none when it gave no answer in time. The job is deleted
// when it finishes, also when that happens after the caller has given up on it.
QCoro::Task<std::optional<JobOutcome>> runJob(JobFactory makeJob, std::chrono::milliseconds timeLimit)
{
    Waiter waiter;
    const quint64 call = OutcomeDesk::instance().expect(&waiter);
    KeychainThread::instance().run(std::move(makeJob), [call](const JobOutcome &outcome) {
        OutcomeDesk::instance().deliver(call, outcome);
    });
    if (!co_await EndsAtExit::signal(&waiter, &Waiter::answered, timeLimit)) {
        OutcomeDesk::instance().forget(call);
        qCWarning(lcDiag) << "[SecureStore] no answer in time";
        co_return std::nullopt;
    }
    co_return waiter.outcome;
}

SecureStore::Status statusOf(const std::optional<JobOutcome> &outcome)
{
    if (!outcome)
        return SecureStore::Status::Failed;
    if (outcome->error == QKeychain::NoError)
        return SecureStore::Status::Ok;
    if (outcome->error == QKeychain::EntryNotFound)
        return SecureStore::Status::NotFound;
    return SecureStore::Status::Failed;
}

} // namespace

QString SecureStore::defaultService()
{
    return QStringLiteral("vornic_notes");
}

SecureStore::SecureStore(QString service, std::chrono::milliseconds timeLimit)
    : m_service(std::move(service)), m_timeLimit(timeLimit)
{
}

QCoro::Task<SecureStore::ReadResult> SecureStore::read(QString key)
{
    // Named before the await: g++ 12 mishandles a temporary that owns resources inside co_await.
    JobFactory makeJob = [service = m_service, key] {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    };
    const auto outcome = co_await runJob(std::move(makeJob), m_timeLimit);
    const Status status = statusOf(outcome);
    co_return ReadResult{status, status == Status::Ok ? outcome->text : QString()};
}

QCoro::Task<SecureStore::Status> SecureStore::write(QString key, QString value)
{
    JobFactory makeJob = [service = m_service, key, value] {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return job;
    };
    const auto outcome = co_await runJob(std::move(makeJob), m_timeLimit);
    co_return statusOf(outcome) == Status::Ok ? Status::Ok : Status::Failed;
}

QCoro::Task<SecureStore::Status> SecureStore::remove(QString key)
{
    JobFactory makeJob = [service = m_service, key] {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    };
    const auto outcome = co_await runJob(std::move(makeJob), m_timeLimit);
    co_return statusOf(outcome) == Status::Failed ? Status::Failed : Status::Ok;
}

#include "secure_store.moc"
