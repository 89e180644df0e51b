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
        QList<std::pair<const char *, QByteArray>> zones{{"UTC+8", "CST-8"}};
        zones.append(ZoneScope::farZones());
        for (const auto &[name, zone] : zones) {
            const auto row = [name](const char *what) -> QTestData & { return QTest::addRow("%s, %s", what, name); };
            row("the epoch") << zone << qint64(0) << "1970-01-01 08:00:00";
            row("a millisecond before the epoch") << zone << qint64(-1) << "1970-01-01 07:59:59";
            row("milliseconds are dropped") << zone << qint64(1741485599999) << "2025-03-09 09:59:59";
            row("midnight in Beijing") << zone << qint64(1767196800000) << "2026-01-01 00:00:00";
            row("00:30 in Beijing, the day before in UTC") << zone << qint64(1797093000000) << "2026-12-13 00:30:00";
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
};

VORNIC_TEST_GUILESS_MAIN(DateUtilsTest)
#include "tst_date_utils.moc"
