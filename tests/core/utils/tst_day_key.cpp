#include "core/utils/day_key.h"
#include "support/test_main.h"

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
        QTest::newRow("the 30th of February") << qint64(20240230) << QDate() << QDate(2024, 3, 1);
        QTest::newRow("the 31st of April") << qint64(20240431) << QDate() << QDate(2024, 5, 1);
        QTest::newRow("a thirteenth month") << qint64(20241301) << QDate() << QDate(2025, 1, 1);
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
        if (exact.isValid())
            QCOMPARE(DayKey::of(exact), key);
    }

    void months()
    {
        QCOMPARE(DayKey::monthOf(QDate(2024, 6, 28)), qint64(202406));
        QCOMPARE(DayKey::monthOf(QDate(2025, 12, 1)), qint64(202512));
        QCOMPARE(DayKey::monthStart(202406), QDate(2024, 6, 1));
        QCOMPARE(DayKey::monthStart(202413), QDate());
        QCOMPARE(DayKey::monthStart(0), QDate());
    }
};

VORNIC_TEST_GUILESS_MAIN(DayKeyTest)
#include "tst_day_key.moc"
