#pragma once

#include <QObject>

// Lets whoever started a request end it at any stage, while it is sent, while its answer is awaited or
// while the answer comes in: an upload the user no longer waits for is aborted rather than left to run
// on. The starter and the transport share it; a cancel before the request starts keeps it from starting.
class RequestCancel : public QObject
{
    Q_OBJECT
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};
