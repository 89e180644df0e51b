#pragma once

#include <QList>
#include <QObject>

#include <memory>

// Lets whoever started a request end it at any stage, while it is sent, while its answer is awaited or
// while the answer comes in: an upload the user no longer waits for is aborted rather than left to run
// on. The starter and the transport share it; a cancel before the request starts keeps it from starting.
class RequestCancel : public QObject
{
    Q_OBJECT
public:
    // Cancelled once `owner` has gone (a screen, or a row of one, that reads): queued, so that what the
    // aborted requests' callers do next never runs inside the owner's destructor.
    static std::shared_ptr<RequestCancel> whenGone(const QObject &owner);
    // Cancelled as soon as any of `cancels` is (at once when one already is); none when none is given.
    static std::shared_ptr<RequestCancel> anyOf(const QList<std::shared_ptr<RequestCancel>> &cancels);

    void cancel();
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};
