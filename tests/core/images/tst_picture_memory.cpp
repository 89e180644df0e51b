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

#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

// The memory all picture reads share (PictureMemory): a read's share comes back only once what the read held
// has gone, a read given up leaves its wait, and the program's end leaves no read waiting.
namespace {

using Refusal = PictureBytes::Refusal;

constexpr qint64 kMemoryMiB = 1024 * 1024;

// What the C library's allocator has handed out and not had back, on every thread: the blocks of its arenas
// and the large ones it maps apart (a progressive picture's coefficients are such).
qint64 allocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

bool pinToCore(pthread_t thread, int core)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    return pthread_setaffinity_np(thread, sizeof(one), &one) == 0;
}

// Waits on a thread of the test's own (no event loop) until `done`, at most `limitMs`.
template <typename Done> bool waitOnThread(Done done, int limitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Reads kept waiting for memory by the child program until it ends.
constexpr int kReadsLeftWaiting = 3;

} // namespace

class PictureMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    // Given a read of a progressive CMYK JPEG whose header claims 4000 x 4000 (libjpeg takes 128 MB of
    // coefficients for it as it starts, and the data ends soon after), on a thread of the lowest scheduling
    // class bound to the test's core, and the test's own thread waiting for the whole budget after it: when
    // the read gives its share back, the kernel runs the test's thread before another instruction of the
    // read's. Then the memory the read held has already gone. Mend: the reader, and libjpeg's coefficients
    // with it, went only after its share was back, so the next read started while they were still held (with
    // four large reads at once the heap peaked at 701 MB against the 512 MiB budget).
    void aReadsShareComesBackOnlyOnceItsMemoryHasGone()
    {
        const QByteArray bytes = LargePictures::cmykJpegClaiming(QSize(4000, 4000));
        const int core = sched_getcpu();
        QVERIFY(core >= 0);
        cpu_set_t testCores;
        QCOMPARE(pthread_getaffinity_np(pthread_self(), sizeof(testCores), &testCores), 0);
        // Most of the budget is held first, so that the read waits until the test's own ask is in line.
        std::optional<PictureMemory::Share> most
            = PictureMemory::take(PictureMemory::budget - 64 * kMemoryMiB);
        QVERIFY(most);

        std::atomic<bool> lowest = false;
        std::optional<Refusal> refusal;
        std::thread reading([&] {
            const sched_param none{};
            lowest = pinToCore(pthread_self(), core)
                     && pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0;
            const std::expected<QImage, Refusal> picture = PictureBytes::read(bytes, QSize(1080, 1080));
            if (!picture)
                refusal = picture.error();
        });
        QTRY_VERIFY2(PictureMemory::waiting() == 1, "the read never asked for its share");
        QVERIFY2(lowest, "the read's thread could not be bound to the test's core at the lowest class");
        QVERIFY(pinToCore(pthread_self(), core));
        std::thread letting([share = std::move(*most)]() mutable {
            waitOnThread([] { return PictureMemory::waiting() == 2; }, TestWait::limitMs);
            const PictureMemory::Share given = std::move(share);
        });
        most.reset();

        const qint64 before = allocatedBytes();
        std::optional<PictureMemory::Share> whole = PictureMemory::take(PictureMemory::budget);
        const qint64 after = allocatedBytes();

        whole.reset();
        pthread_setaffinity_np(pthread_self(), sizeof(testCores), &testCores);
        letting.join();
        reading.join();
        QCOMPARE(refusal, std::optional<Refusal>(Refusal::Incomplete));
        qInfo("held when the read's share came back: %.1f MiB more than before it",
              double(after - before) / kMemoryMiB);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' allocator keeps no count the C library gives: there the case checks what was read.
        return;
#endif
        QVERIFY2(after - before < 16 * kMemoryMiB,
                 qPrintable(QStringLiteral("%1 MiB still held").arg((after - before) / kMemoryMiB)));
    }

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
