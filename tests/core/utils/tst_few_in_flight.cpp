#include "core/utils/ends_at_exit.h"
#include "core/utils/few_in_flight.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTest>

namespace {

// What the jobs of a case wait for, as a request waits for its answer: every job waiting when it opens
// ends, and the jobs that lets start wait for the next opening.
class Gate : public QObject
{
    Q_OBJECT
public:
    // False if the jobs' work never ran out.
    [[nodiscard]] bool open()
    {
        emit opened();
        return PostedWork::run();
    }

signals:
    void opened();
};

// The jobs of a case: which started and which ended, in order.
struct JobLog
{
    QList<int> started;
    QList<int> ended;

    int running() const { return int(started.size() - ended.size()); }
};

FewInFlight::Job gatedJob(Gate &gate, JobLog &log, int id)
{
    return [&gate, &log, id]() -> QCoro::Task<> {
        log.started.append(id);
        co_await EndsAtExit::signal(&gate, &Gate::opened);
        log.ended.append(id);
    };
}

} // namespace

class FewInFlightTest : public QObject
{
    Q_OBJECT

private slots:
    // Given more jobs than places, then the first `most` start at once and each that ends lets the next in
    // line start, in the order they were added, until every job has run.
    void atMostAFewRunAndTheOthersFollowInOrder()
    {
        QObject owner;
        Gate gate;
        JobLog log;
        FewInFlight line(3, &owner);
        for (int id = 0; id < 8; ++id)
            line.add(owner, gatedJob(gate, log, id));

        QCOMPARE(log.started, (QList<int>{0, 1, 2}));
        QCOMPARE(line.running(), 3);
        QCOMPARE(line.waiting(), 5);
        QVERIFY(gate.open());
        QCOMPARE(log.ended, (QList<int>{0, 1, 2}));
        QCOMPARE(log.started, (QList<int>{0, 1, 2, 3, 4, 5}));
        QVERIFY(gate.open());
        QCOMPARE(log.started, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(log.running(), 2);
        QVERIFY(gate.open());
        QCOMPARE(log.ended, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(line.running(), 0);
        QCOMPARE(line.waiting(), 0);
    }

    // Given one place taken, then a job the user asked for goes ahead of those waiting, and one whose asker
    // went before its turn is never called.
    void aFirstJobGoesAheadAndOneWhoseAskerWentIsDropped()
    {
        QObject owner;
        Gate gate;
        JobLog log;
        FewInFlight line(1, &owner);
        auto *row = new QObject;
        line.add(owner, gatedJob(gate, log, 0));
        line.add(*row, gatedJob(gate, log, 1));
        line.add(owner, gatedJob(gate, log, 2));
        line.addFirst(owner, gatedJob(gate, log, 3));
        delete row;

        for (int step = 0; step < 3; ++step)
            QVERIFY(gate.open());

        QCOMPARE(log.started, (QList<int>{0, 3, 2}));
        QCOMPARE(log.ended, (QList<int>{0, 3, 2}));
        QCOMPARE(line.running(), 0);
    }

    // Given jobs waiting, when the line is cleared (its screen closed) or goes with its owner, then no job
    // waiting starts, and the one running ends as its wait does.
    void aClearedOrDeletedLineStartsNoMore_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("cleared") << false;
        QTest::newRow("gone with its owner") << true;
    }

    void aClearedOrDeletedLineStartsNoMore()
    {
        QFETCH(bool, deleted);
        Gate gate;
        JobLog log;
        auto *owner = new QObject;
        QPointer line = new FewInFlight(1, owner);
        for (int id = 0; id < 3; ++id)
            line->add(*owner, gatedJob(gate, log, id));

        if (deleted) {
            delete owner;
            owner = nullptr;
        } else {
            line->clear();
        }
        QVERIFY(gate.open());

        QCOMPARE(log.started, QList<int>{0});
        QCOMPARE(log.ended, QList<int>{0});
        QCOMPARE(bool(line), !deleted);
        if (!deleted) {
            QCOMPARE(line->running(), 0);
            QCOMPARE(line->waiting(), 0);
        }
        delete owner;
    }
};

VORNIC_TEST_GUILESS_MAIN(FewInFlightTest)
#include "tst_few_in_flight.moc"
