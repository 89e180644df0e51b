#include "core/utils/picture_bytes.h"
#include "core/utils/picture_memory.h"
#include "core/utils/worker_pools.h"
#include "support/child_report.h"
#include "support/large_pictures.h"
#include "support/memory_hold.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

// The memory all picture reads share (PictureMemory): a read given up leaves its wait, and the program's end
// leaves no read waiting.
namespace {

using Refusal = PictureBytes::Refusal;

// Reads kept waiting for memory by the child program until it ends.
constexpr int kReadsLeftWaiting = 3;

} // namespace

class PictureMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void aReadGivenUpLeavesItsWaitAndTakesNothing_data()
    {
        QTest::addColumn<bool>("stoppedFirst");
        QTest::newRow("stopped while it waits for memory") << false;
        QTest::newRow("stopped before it begins") << true;
    }

    // Given every byte of the budget held by another read, when a read of a picture is stopped while it waits
    // for its share, or before it begins, then it ends at once as given up, holding nothing, while the other
    // read still holds the budget.
    void aReadGivenUpLeavesItsWaitAndTakesNothing()
    {
        QFETCH(bool, stoppedFirst);
        const QByteArray bytes
            = LargePictures::jpegInQuarters(QSize(64, 64), {Qt::red, Qt::green, Qt::blue, Qt::white}, true);
        const MemoryHold hold(TestWait::limitMs);
        QTRY_VERIFY2(hold.taken(), "the other read never took the budget");
        const PictureMemory::Stop stop;
        if (stoppedFirst)
            stop.stop();

        QFuture<std::expected<QImage, Refusal>> reading
            = QtConcurrent::run(&WorkerPools::pictures(),
                                [bytes, stop] { return PictureBytes::read(bytes, QSize(64, 64), stop); });
        if (!stoppedFirst) {
            QTRY_VERIFY2(PictureMemory::waiting() == 1, "the read never asked for its share");
            stop.stop();
        }

        QTRY_VERIFY2(reading.isFinished(), "the read never ended");
        QVERIFY2(!hold.endedByItself(), "the read ended only once the other read let the memory go");
        QVERIFY(!reading.result());
        QCOMPARE(reading.result().error(), Refusal::Stopped);
        QCOMPARE(PictureMemory::waiting(), 0);
        QCOMPARE(PictureMemory::held(), PictureMemory::budget);
    }

    // Given a program of this test that ends while its reads wait for memory that another read keeps for good
    // (those its pool's workers hold, and more queued behind them), then it ends by itself: the reads queued
    // are dropped and those waiting give up. Mend: the program's end waited for every read, and a note of
    // twelve large pictures kept the window's close for twenty seconds.
    void theProgramEndsWithoutWaitingForItsReads()
    {
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("tst_picture_memory"), QStringLiteral("endsWhileReadsWaitForMemory")});

        QVERIFY2(program.waitForFinished(2 * TestWait::limitMs), "the program never ended");

        const QByteArray output = program.readAll();
        QVERIFY2(ChildReport::endedWell(program, output), ChildReport::seeAbove);
        const QString passed = QStringLiteral("PASS   : PictureMemoryTest::endsWhileReadsWaitForMemory()");
        QVERIFY2(ChildReport::tells(program, output, passed), ChildReport::seeAbove);
    }

    // Run as a program of its own by the case before (and last in a run of every case): ends with reads
    // waiting for memory that is never let go, and reads queued behind them.
    void endsWhileReadsWaitForMemory()
    {
        // Kept for as long as the process runs.
        static const MemoryHold *const forGood = new MemoryHold(-1);
        QTRY_VERIFY2(forGood->taken(), "the budget was never taken");
        const QByteArray bytes
            = LargePictures::jpegInQuarters(QSize(64, 64), {Qt::red, Qt::green, Qt::blue, Qt::white}, true);
        const int workers = WorkerPools::pictures().maxThreadCount();
        for (int read = 0; read < workers + kReadsLeftWaiting; ++read)
            WorkerPools::pictures().start([bytes] { PictureBytes::check(bytes); });

        QTRY_VERIFY2(PictureMemory::waiting() == workers, "the reads never all waited");
    }
};

VORNIC_TEST_GUILESS_MAIN(PictureMemoryTest)
#include "tst_picture_memory.moc"
