#include "core/utils/date_utils.h"
#include "support/test_main.h"

#include <QTest>

#include <ctime>

class DateUtilsTest : public QObject
{
    Q_OBJECT

private slots:
    // The stock tables are read in China: the test machine's zone is UTC+8 like theirs.
    void initTestCase()
    {
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void formatsLocalTime_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("the epoch") << qint64(0) << "1970-01-01 08:00:00";
        QTest::newRow("a millisecond before the epoch") << qint64(-1) << "1970-01-01 07:59:59";
        QTest::newRow("milliseconds are dropped") << qint64(1741485599999) << "2025-03-09 09:59:59";
        QTest::newRow("midnight local time") << qint64(1767196800000) << "2026-01-01 00:00:00";
        QTest::newRow("the last valid instant") << qint64(8'640'000'000'000'000) << "275760-09-13 08:00:00";
        QTest::newRow("beyond the range") << qint64(8'640'000'000'000'001) << "无效时间";
        QTest::newRow("far before the epoch") << qint64(-8'640'000'000'000'001) << "无效时间";
    }

    void formatsLocalTime()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(DateUtils::formatUnixTimestamp(milliseconds), text);
    }
};

VORNIC_TEST_GUILESS_MAIN(DateUtilsTest)
#include "tst_date_utils.moc"
