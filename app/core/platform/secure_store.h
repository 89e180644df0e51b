#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

// Small secrets that the operating system keeps for this user (the Secret Service on Linux).
// Nothing ever falls back to a plain file: a caller that gets no answer decides what to do without.
//
// Every call has a time limit, because a locked keyring may wait for a prompt that nobody sees, and a
// busy one may answer only after seconds. A call that runs out of time fails alone: the next call asks
// the service again (it answers the calls one after the other, so a late answer only delays it).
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
    const QString &service() const { return m_service; }

private:
    QString m_service;
    std::chrono::milliseconds m_timeLimit;
};
