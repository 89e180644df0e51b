/*
 * Checks a cache of account statistics and rows against a clock that is pinned before each test
 * row and moved by hand, so ages are exact to the millisecond. The cache is one shared instance
 * that nothing here empties, so tests take fresh account numbers from m_nextAccount and cannot
 * meet entries left by earlier ones. A test stores with put, moves the clock where age matters,
 * then reads back with statsOf or get.
 */
#include "app_simple/services/account_data_cache.h"
#include "core/utils/clock.h"
#include "support/test_main.h"

#include <QTest>

namespace {

AccountStatistics statisticsWithAsset(double totalAsset)
{
    AccountStatistics statistics;
    statistics.totalAsset = totalAsset;
    return statistics;
}

} // namespace

class TstAccountDataCache : public QObject
{
    Q_OBJECT

    qint64 m_nextAccount = 1;

private slots:
    void init() { Clock::setFixed(QDateTime(QDate(2025, 3, 12), QTime(10, 0))); }
    void cleanup() { Clock::reset(); }

    void validForTenMinutesInclusive_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("valid");
        QTest::newRow("just stored") << qint64(0) << true;
        QTest::newRow("599 999 ms") << qint64(599'999) << true;
        // Ten minutes are 600 000 ms and the limit itself still counts: an age of 600 000 is
        // valid, 600 001 is not.
        QTest::newRow("600 000 ms") << qint64(600'000) << true;
        QTest::newRow("600 001 ms") << qint64(600'001) << false;
    }

    void validForTenMinutesInclusive()
    {
        QFETCH(qint64, age);
        QFETCH(bool, valid);
        AccountDataCache &cache = AccountDataCache::instance();
        const qint64 account = m_nextAccount++;
        cache.put(account, statisticsWithAsset(1000.5));
        Clock::advance(age);
        const auto statistics = cache.statsOf(account);
        QCOMPARE(statistics.has_value(), valid);
        if (valid)
            QCOMPARE(statistics->totalAsset, 1000.5);
    }

    void anExpiredEntryIsRemoved()
    {
        AccountDataCache &cache = AccountDataCache::instance();
        const qint64 account = m_nextAccount++;
        cache.put(account, statisticsWithAsset(1));
        Clock::advance(600'001);
        // This read meets the entry while it is too old; the later check, at age 0 again, shows
        // that the read dropped it.
        QVERIFY(!cache.get(account));
        // Even with the clock set back, the entry is gone for good.
        Clock::advance(-600'001);
        QVERIFY(!cache.get(account));
    }

    void aSecondPutReplacesAndRestartsTheTenMinutes()
    {
        AccountDataCache &cache = AccountDataCache::instance();
        const qint64 account = m_nextAccount++;
        cache.put(account, statisticsWithAsset(1));
        Clock::advance(500'000);
        cache.put(account, statisticsWithAsset(2));
        Clock::advance(500'000);
        // The first put is now 1 000 000 ms old but the second only 500 000, so a value comes back
        // only if the second put restarted the time.
        const auto statistics = cache.statsOf(account);
        QVERIFY(statistics);
        QCOMPARE(statistics->totalAsset, 2.0);
    }

    void accountsAreKeptApart()
    {
        AccountDataCache &cache = AccountDataCache::instance();
        const qint64 first = m_nextAccount++;
        const qint64 second = m_nextAccount++;
        cache.put(first, statisticsWithAsset(1));
        QVERIFY(!cache.statsOf(second));
        QCOMPARE(cache.statsOf(first)->totalAsset, 1.0);
    }

    void rowsAreCopies()
    {
        AccountDataCache &cache = AccountDataCache::instance();
        const qint64 account = m_nextAccount++;
        QList<QJsonObject> rows{QJsonObject{{QStringLiteral("a"), 1}}};
        cache.put(account, statisticsWithAsset(1), rows);
        // Both changes come after put: the cached list must keep its one row and the value 1.
        rows[0].insert(QStringLiteral("a"), 2);
        rows.append(QJsonObject());
        const auto entry = cache.get(account);
        QVERIFY(entry);
        QCOMPARE(entry->rows.size(), 1);
        QCOMPARE(entry->rows[0].value(QStringLiteral("a")).toInt(), 1);
        QCOMPARE(entry->savedAt, Clock::nowMsecs());
    }
};

VORNIC_TEST_GUILESS_MAIN(TstAccountDataCache)
#include "tst_account_data_cache.moc"
