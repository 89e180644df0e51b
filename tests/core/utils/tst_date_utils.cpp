/*
 * Checks both directions of DateUtils from tables: milliseconds to text, and text to a day and
 * time. Formatting is repeated under several computer zones and has to give the same text in each.
 * Reading involves no zone and either yields both parts or nothing.
 */
#include "core/utils/date_utils.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QTest>

class DateUtilsTest : public QObject
{
    Q_OBJECT

private slots:
    // The journal's time (Beijing, UTC+8), whatever the computer's zone: the stock tables are read as the
    // journal keeps them.
    void formatsTheJournalsTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        // A POSIX zone string counts hours west of UTC, so CST-8 lies eight hours ahead of it,
        // level with Beijing. The far zones follow, and every row below is made once for each
        // zone.
        QList<std::pair<const char *, QByteArray>> zones{{"UTC+8", "CST-8"}};
        zones.append(ZoneScope::farZones());
        for (const auto &[name, zone] : zones) {
            const auto row = [name](const char *what) -> QTestData & { return QTest::addRow("%s, %s", what, name); };
            row("the epoch") << zone << qint64(0) << "1970-01-01 08:00:00";
            // One millisecond before the epoch belongs to the second before it. Dividing -1 by
            // 1000 with truncation toward zero would give second 0 and the text 08:00:00.
            row("a millisecond before the epoch") << zone << qint64(-1) << "1970-01-01 07:59:59";
            row("milliseconds are dropped") << zone << qint64(1741485599999) << "2025-03-09 09:59:59";
            row("midnight in Beijing") << zone << qint64(1767196800000) << "2026-01-01 00:00:00";
            row("00:30 in Beijing, the day before in UTC") << zone << qint64(1797093000000) << "2026-12-13 00:30:00";
            // The limit is 100,000,000 days of 86,400,000 ms after the epoch, a midnight in UTC
            // and so 08:00 in Beijing. One millisecond more gives the text for an invalid time, as
            // does one beyond the same distance before the epoch.
            row("the last valid instant") << zone << qint64(8'640'000'000'000'000) << "275760-09-13 08:00:00";
            row("beyond the range") << zone << qint64(8'640'000'000'000'001) << "无效时间";
            row("far before the epoch") << zone << qint64(-8'640'000'000'000'001) << "无效时间";
        }
    }

    void formatsTheJournalsTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        const ZoneScope computer(zone);
        QCOMPARE(DateUtils::formatUnixTimestamp(milliseconds), text);
    }

    // A field's day and time as written, to the minute or the second; anything else is no day and time.
    void readsADayAndTimeAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::newRow("to the minute") << "1999-12-16 12:16" << QDate(1999, 12, 16) << QTime(12, 16);
        QTest::newRow("to the second") << "1999-12-16 12:16:30" << QDate(1999, 12, 16) << QTime(12, 16, 30);
        QTest::newRow("spaces around") << " 2026-12-18 00:00 " << QDate(2026, 12, 18) << QTime(0, 0);
        QTest::newRow("the last minute of a day") << "2024-02-29 23:59:59" << QDate(2024, 2, 29) << QTime(23, 59, 59);
        QTest::newRow("empty") << "" << QDate() << QTime();
        QTest::newRow("a day alone") << "1999-12-16" << QDate() << QTime();
        QTest::newRow("no such day") << "2023-02-29 10:00" << QDate() << QTime();
        // Hour 24 is refused, not carried over to 00:00 of the next day.
        QTest::newRow("no such time") << "1999-12-16 24:00" << QDate() << QTime();
        QTest::newRow("a T between") << "1999-12-16T12:16" << QDate() << QTime();
        QTest::newRow("something after") << "1999-12-16 12:16 x" << QDate() << QTime();
    }

    void readsADayAndTimeAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        const std::optional<DateUtils::DayAndTime> read = DateUtils::readDayAndTime(text);
        // An invalid day in the row means that nothing may be read; the row's time then goes
        // unused.
        QCOMPARE(read.has_value(), day.isValid());
        if (read) {
            QCOMPARE(read->day, day);
            QCOMPARE(read->time, time);
        }
    }
};

VORNIC_TEST_GUILESS_MAIN(DateUtilsTest)
#include "tst_date_utils.moc"
