#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

// Requests a screen would otherwise ask by the hundred at once (a NAV per recognised row, a quote per card)
// go a few at a time: every request in flight keeps a network reply with its buffers and timers, and Qt
// opens at most six connections to one server, so the others would only wait inside it. The jobs wait in
// line in the order they were added (one the user asked for goes first) and start as places free up, so a
// screen that adds them in the order it shows its rows has those in view asked first.
//
//     m_lookUps = new FewInFlight(mostLookUpsInFlight, this);
//     m_lookUps->add(*row, [this, asked] { return lookUp(asked); });
//
// A job is a coroutine that asks and applies its answer. It is dropped without being called when its asker
// (a row, a card, the screen) has gone before its turn; it checks itself, when called, that what it asks
// about is still as it was (a row changed while it waited asks nothing). The line belongs to its owner (the
// object's parent) and goes with it: the jobs waiting go too, and those running end as their reads do.
class FewInFlight : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<QCoro::Task<>()>;

    FewInFlight(int most, QObject *owner);

    int most() const { return m_most; }
    // At the end of the line.
    void add(const QObject &asker, Job job);
    // Ahead of every job waiting: one the user asked for.
    void addFirst(const QObject &asker, Job job);
    // The jobs waiting are dropped (the screen closed); those running run on.
    void clear();

    int running() const { return m_running; }
    qsizetype waiting() const { return qsizetype(m_waiting.size()); }

private:
    struct Waiting
    {
        QPointer<const QObject> asker;
        Job job;
    };

    void startJobs();
    QCoro::Task<> run(Job job);

    int m_most;
    int m_running = 0;
    // A job that ends at once (its row gone) frees its place inside startJobs(): the loop under way takes it.
    bool m_starting = false;
    std::deque<Waiting> m_waiting;
};
