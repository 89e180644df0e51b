#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Runs the events that the steps of a test so far have posted to this thread (queued calls and the
// coroutines they resume, layouts, timers of no interval), then those that these post in turn, until none
// is left. What waits for a timer's time, the network or another thread is not waited for. A check that a step
// started nothing (no request, no dialog, no closing) runs this first: what the step would have set going
// on this thread has happened by then, on any machine, where a wait of some milliseconds proves nothing on
// a busy one. False if the thread never ran out of posted events.
namespace PostedWork {

inline bool run()
{
    class Counter : public QObject
    {
    public:
        int delivered = 0;

    protected:
        bool eventFilter(QObject *, QEvent *) override
        {
            ++delivered;
            return false;
        }
    };
    Counter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    // An object that posts to itself for ever would keep this going; no step of a test does that.
    bool ranOut = false;
    for (int pass = 0; pass < 1000 && !ranOut; ++pass) {
        counter.delivered = 0;
        QCoreApplication::processEvents();
        ranOut = counter.delivered == 0;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return ranOut;
}

} // namespace PostedWork
