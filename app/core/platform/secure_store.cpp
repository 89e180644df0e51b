#include "core/platform/secure_store.h"

#include "core/utils/diagnostics.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {

struct JobOutcome
{
    bool answered = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs one keychain job under the time limit. The job is deleted when it finishes, also when that
// happens after the caller has given up on it.
QCoro::Task<JobOutcome> runJob(QKeychain::Job *job, std::chrono::milliseconds timeLimit)
{
    job->setAutoDelete(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeLimit);
    if (!finished) {
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        qCWarning(lcDiag) << "[SecureStore] no answer in time";
        co_return JobOutcome{};
    }
    JobOutcome outcome{true, job->error(), {}};
    if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(job))
        outcome.text = reader->textData();
    job->deleteLater();
    co_return outcome;
}

SecureStore::Status statusOf(const JobOutcome &outcome)
{
    if (!outcome.answered)
        return SecureStore::Status::Failed;
    if (outcome.error == QKeychain::NoError)
        return SecureStore::Status::Ok;
    if (outcome.error == QKeychain::EntryNotFound)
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
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job, m_timeLimit);
    const Status status = statusOf(outcome);
    co_return ReadResult{status, status == Status::Ok ? outcome.text : QString()};
}

QCoro::Task<SecureStore::Status> SecureStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    const JobOutcome outcome = co_await runJob(job, m_timeLimit);
    co_return statusOf(outcome) == Status::Ok ? Status::Ok : Status::Failed;
}

QCoro::Task<SecureStore::Status> SecureStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const JobOutcome outcome = co_await runJob(job, m_timeLimit);
    co_return statusOf(outcome) == Status::Failed ? Status::Failed : Status::Ok;
}
