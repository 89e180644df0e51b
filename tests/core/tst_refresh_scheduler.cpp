#include "core/services/refresh_scheduler.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTimer>
#include <QTest>

using namespace std::chrono_literals;

class TstRefreshScheduler : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTickZeroAndNoTimer()
    {
        RefreshScheduler &scheduler = RefreshScheduler::instance();
        QCOMPARE(scheduler.tick().value(), 0);
        QVERIFY(scheduler.remainingTime() < 0ms);
        QCOMPARE(scheduler.period(), 300'000ms);
    }

    void theDefaultPeriodIsFiveMinutes()
    {
        RefreshScheduler &scheduler = RefreshScheduler::instance();
        scheduler.start();
        // A coarse timer may be placed a little past its period, never far before it.
        QVERIFY(scheduler.remainingTime() > 290'000ms);
    }

    void ticksOncePerPeriod()
    {
        RefreshScheduler &scheduler = RefreshScheduler::instance();
        scheduler.setPeriod(40ms);
        const int before = scheduler.tick().value();
        QList<int> seen;
        QObject context;
        connect(&scheduler.tick(), &ObservableBase::changed, &context,
                [&] { seen.append(scheduler.tick().value()); });
        scheduler.start();
        // Each period advances the tick by exactly one, whatever the machine's load.
        QTRY_VERIFY(seen.size() >= 2);
        QCOMPARE(seen.mid(0, 2), (QList<int>{before + 1, before + 2}));
    }

    // Every page restarts the one timer: the next tick comes a full period after the latest start,
    // and starting twice never makes two timers.
    void aSecondStartRestartsTheOneTimer()
    {
        RefreshScheduler &scheduler = RefreshScheduler::instance();
        scheduler.setPeriod(400ms);
        scheduler.start();
        // A good part of the period has gone by.
        QTRY_VERIFY(scheduler.remainingTime() < 300ms);
        const int before = scheduler.tick().value();

        scheduler.start();
        // The one timer starts over: a full period to go, not what was left of the first.
        QVERIFY(scheduler.remainingTime() > 300ms);
        QCOMPARE(scheduler.findChildren<QTimer *>().size(), 1);

        // A busy machine may let more than one period go by before the check looks: the first tick is the
        // next one.
        QList<int> seen;
        QObject context;
        connect(&scheduler.tick(), &ObservableBase::changed, &context,
                [&] { seen.append(scheduler.tick().value()); });
        QTRY_VERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), before + 1);
    }
};

VORNIC_TEST_GUILESS_MAIN(TstRefreshScheduler)
#include "tst_refresh_scheduler.moc"
