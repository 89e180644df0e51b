/*
 * Checks day keys, which are year * 10000 + month * 100 + day, against calendar dates in both
 * directions, and month keys likewise. The last test fixes the clock at an instant near Beijing's
 * midnight under a foreign zone, then expects the clock and today's key to agree on Beijing's day.
 */
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QTest>

class DayKeyTest : public QObject
{
    Q_OBJECT

private slots:
    // A key names a day of the calendar or none; only toDate rolls a day past its month's end over.
    void keysAndDates_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QDate>("exact");
        QTest::addColumn<QDate>("rolled");
        QTest::newRow("a day") << qint64(20240628) << QDate(2024, 6, 28) << QDate(2024, 6, 28);
        QTest::newRow("a leap day") << qint64(20240229) << QDate(2024, 2, 29) << QDate(2024, 2, 29);
        // February 2024 has 29 days, so day 30 is one past its end and rolls to 1 March.
        QTest::newRow("the 30th of February") << qint64(20240230) << QDate() << QDate(2024, 3, 1);
        QTest::newRow("the 31st of April") << qint64(20240431) << QDate() << QDate(2024, 5, 1);
        QTest::newRow("a thirteenth month") << qint64(20241301) << QDate() << QDate(2025, 1, 1);
        // Rolling also goes backwards: day 0 of January is the day before the 1st, 31 December
        // 2023.
        QTest::newRow("day 0") << qint64(20240100) << QDate() << QDate(2023, 12, 31);
        QTest::newRow("no key") << qint64(0) << QDate() << QDate();
        QTest::newRow("below zero") << qint64(-20240101) << QDate() << QDate();
        QTest::newRow("year 10000") << qint64(100000101) << QDate() << QDate();
    }

    void keysAndDates()
    {
        QFETCH(qint64, key);
        QFETCH(QDate, exact);
        QFETCH(QDate, rolled);
        QCOMPARE(DayKey::exactDate(key), exact);
        QCOMPARE(DayKey::toDate(key), rolled);
        // The way back holds only for exact keys: 20240230 rolls to 1 March, whose key is
        // 20240301.
        if (exact.isValid())
            QCOMPARE(DayKey::of(exact), key);
    }

    void months()
    {
        QCOMPARE(DayKey::monthOf(QDate(2024, 6, 28)), qint64(202406));
        QCOMPARE(DayKey::monthOf(QDate(2025, 12, 1)), qint64(202512));
        QCOMPARE(DayKey::monthStart(202406), QDate(2024, 6, 1));
        // A month key does not roll: 202413 gives no date, though toDate takes 20241301 to January
        // 2025.
        QCOMPARE(DayKey::monthStart(202413), QDate());
        QCOMPARE(DayKey::monthStart(0), QDate());
    }

    void todayIsTheJournalsDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QTime>("time");
        // Both edges of the day are needed. 00:30 in Beijing is 16:30 UTC the day before, which
        // catches zones behind; 23:59 is 15:59 UTC, already tomorrow in zones more than eight
        // hours ahead of UTC.
        for (const auto &[name, zone] : ZoneScope::farZones()) {
            QTest::addRow("00:30 in Beijing, %s", name)
                << zone << ZoneScope::beijing(QDate(2026, 12, 13), QTime(0, 30)) << QDate(2026, 12, 13)
                << QTime(0, 30);
            QTest::addRow("23:59 in Beijing, %s", name)
                << zone << ZoneScope::beijing(QDate(2026, 12, 31), QTime(23, 59)) << QDate(2026, 12, 31)
                << QTime(23, 59);
        }
    }

    // Given a computer whose day is not Beijing's, the day keys (the reminders' marks, the reviews', the
    // caches') and the time of day are the journal's.
    void todayIsTheJournalsDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QDate, today);
        QFETCH(QTime, time);
        // Set before the clock is fixed, because toLocalTime converts with the zone in force when
        // it is called.
        const ZoneScope computer(zone);
        // As the computer's clock reads it: in its own zone.
        Clock::setFixed(now.toLocalTime());
        QCOMPARE(Clock::today(), today);
        QCOMPARE(DayKey::today(), DayKey::of(today));
        QCOMPARE(Clock::now().time(), time);
        QCOMPARE(Clock::now().date(), today);
        Clock::reset();
    }
};

VORNIC_TEST_GUILESS_MAIN(DayKeyTest)
#include "tst_day_key.moc"
