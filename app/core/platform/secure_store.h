#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

// Small secrets that the operating system keeps for this user (the Secret Service on Linux).
// Nothing ever falls back to a plain file: a caller that gets no answer decides what to do without.
//
// Every call has a time limit, because a locked keyring may wait for a prompt that nobody sees.
// The service handles its jobs one after the other, so after one call ran out of time every later
// call would only queue behind it: from then on the store counts as unreachable for this run and
// calls fail at once.
class SecureStore
{
public:
    enum class Status { Ok, NotFound, Failed };

    struct ReadResult
    {
        Status status = Status::Failed;
        QString value;
    };

    static constexpr std::chrono::milliseconds defaultTimeLimit{5000};
    // The service name under which the application's secrets are filed.
    static QString defaultService();

    explicit SecureStore(QString service = defaultService(),
                         std::chrono::milliseconds timeLimit = defaultTimeLimit);

    QCoro::Task<ReadResult> read(QString key);
    QCoro::Task<Status> write(QString key, QString value);
    // Ok also when there was nothing to delete.
    QCoro::Task<Status> remove(QString key);

    // False once a call ran out of time.
    bool reachable() const;
    const QString &service() const { return m_service; }

private:
    QString m_service;
    std::chrono::milliseconds m_timeLimit;
    // Shared with calls under way, which may outlive the store.
    std::shared_ptr<bool> m_timedOut;
};
