#include "core/utils/batches_per_turn.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Items made a batch at a time, each batch noting where it began and whether what the batch before it
// posted (as a layout or a paint is posted) had been handled by then.
struct TurnLog
{
    int total = 0;
    int made = 0;
    QList<int> starts;
    QList<bool> afterPostedWork;
    int posted = 0;
    int handled = 0;
};

BatchesPerTurn::Batch loggedBatch(QObject *context, const std::shared_ptr<TurnLog> &log)
{
    return [context, log](qsizetype size) {
        log->starts.append(log->made);
        log->afterPostedWork.append(log->handled == log->posted);
        log->made = std::min<int>(log->total, log->made + int(size));
        ++log->posted;
        QMetaObject::invokeMethod(context, [log] { ++log->handled; }, Qt::QueuedConnection);
        return log->made < log->total;
    };
}

// Turns the event loop until a run of `turns` batches of its own has ended: whatever was due at those turns
// has had its chance.
bool turnsPassed(int turns)
{
    QObject owner;
    int left = turns;
    BatchesPerTurn other(1, [&left](qsizetype) { return --left > 0; }, &owner);
    QSignalSpy ended(&other, &BatchesPerTurn::ended);
    other.start();
    return ended.wait(TestWait::limitMs);
}

} // namespace

class BatchesPerTurnTest : public QObject
{
    Q_OBJECT

private slots:
    // A batch now, then one per turn, each after what the one before posted, in order, to the last; the end
    // told once.
    void aRunDoesABatchNowAndTheRestOnePerTurnInOrder()
    {
        QObject owner;
        auto log = std::make_shared<TurnLog>();
        log->total = 10;
        BatchesPerTurn batches(3, loggedBatch(&owner, log), &owner);
        QSignalSpy ended(&batches, &BatchesPerTurn::ended);

        batches.start();

        QCOMPARE(log->made, 3);
        QVERIFY(batches.isRunning());
        QVERIFY(ended.wait(TestWait::limitMs));
        QCOMPARE(log->made, 10);
        QCOMPARE(log->starts, (QList<int>{0, 3, 6, 9}));
        QCOMPARE(log->afterPostedWork, (QList<bool>{true, true, true, true}));
        QVERIFY(!batches.isRunning());
        QVERIFY(turnsPassed(3));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(log->starts.size(), 4);
    }

    // Before a read of the whole: every batch left at once, and the end told at a turn after, not inside the
    // read. With no run under way, nothing.
    void finishDoesEveryBatchLeftNowAndTellsTheEndAfter()
    {
        QObject owner;
        auto log = std::make_shared<TurnLog>();
        log->total = 10;
        BatchesPerTurn batches(3, loggedBatch(&owner, log), &owner);
        QSignalSpy ended(&batches, &BatchesPerTurn::ended);
        batches.start();

        batches.finish();

        QCOMPARE(log->made, 10);
        QCOMPARE(log->starts, (QList<int>{0, 3, 6, 9}));
        QVERIFY(!batches.isRunning());
        QCOMPARE(ended.count(), 0);
        QVERIFY(ended.wait(TestWait::limitMs));
        batches.finish();
        QVERIFY(turnsPassed(3));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(log->starts.size(), 4);
    }

    // A run stopped (what it filled rebuilt or closed), or stopped by its own batch, makes nothing more and
    // tells no end; a start begins anew.
    void aStoppedRunMakesNothingMore_data()
    {
        QTest::addColumn<bool>("byItsBatch");
        QTest::newRow("by its owner") << false;
        QTest::newRow("by its own batch") << true;
    }

    void aStoppedRunMakesNothingMore()
    {
        QFETCH(bool, byItsBatch);
        QObject owner;
        auto log = std::make_shared<TurnLog>();
        log->total = 10;
        BatchesPerTurn *batches = nullptr;
        const BatchesPerTurn::Batch batch = loggedBatch(&owner, log);
        batches = new BatchesPerTurn(
            3,
            [&batches, batch, byItsBatch](qsizetype size) {
                const bool more = batch(size);
                if (byItsBatch)
                    batches->stop();
                return more;
            },
            &owner);
        QSignalSpy ended(batches, &BatchesPerTurn::ended);

        batches->start();
        if (!byItsBatch)
            batches->stop();

        QVERIFY(!batches->isRunning());
        QVERIFY(turnsPassed(5));
        QCOMPARE(log->made, 3);
        QCOMPARE(ended.count(), 0);
        if (byItsBatch)
            return;
        batches->start();
        QVERIFY(ended.wait(TestWait::limitMs));
        QCOMPARE(log->starts, (QList<int>{0, 3, 6, 9}));
    }

    // The batches go with their owner: a closed screen's run never makes its next batch.
    void theBatchesGoWithTheirOwner()
    {
        auto owner = std::make_unique<QObject>();
        auto log = std::make_shared<TurnLog>();
        log->total = 10;
        QPointer<BatchesPerTurn> batches = new BatchesPerTurn(3, loggedBatch(owner.get(), log), owner.get());
        batches->start();

        owner.reset();

        QVERIFY(!batches);
        QVERIFY(turnsPassed(5));
        QCOMPARE(log->made, 3);
    }

    // A batch the user asks for (a press) is that batch alone; work waiting for this turn starts at the next.
    void aPressMakesOneBatchAndTheNextTurnStartsLater()
    {
        QObject owner;
        auto log = std::make_shared<TurnLog>();
        log->total = 10;
        BatchesPerTurn batches(3, loggedBatch(&owner, log), &owner);

        QVERIFY(batches.batchNow(4));
        QCOMPARE(log->made, 4);
        QVERIFY(batches.batchNow());
        QCOMPARE(log->made, 7);
        QVERIFY(!batches.isRunning());
        QVERIFY(turnsPassed(3));
        QCOMPARE(log->made, 7);

        QSignalSpy ended(&batches, &BatchesPerTurn::ended);
        batches.startNextTurn();
        QCOMPARE(log->made, 7);
        QVERIFY(batches.isRunning());
        QVERIFY(ended.wait(TestWait::limitMs));
        QCOMPARE(log->starts, (QList<int>{0, 4, 7}));
    }
};

VORNIC_TEST_GUILESS_MAIN(BatchesPerTurnTest)
#include "tst_batches_per_turn.moc"
