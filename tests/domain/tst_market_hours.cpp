/*
 * Checks when MarketHours lets an account type refresh by itself, for one type, for a list of
 * types and for computers in other time zones. The functions tested take no time argument, so each
 * test first fixes Clock at the moment it wants and then asks. That fixed time is shared state,
 * and cleanup() clears it after each row.
 */
#include "core/utils/clock.h"
#include "domain/entities/market_hours.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QTest>

// Lets std::optional<int> travel through QTest's data table, which stores values by their
// metatype.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// 2025-03-12 is a Wednesday, 2025-03-14 a Friday, 2025-03-15 a Saturday, 2025-03-16 a Sunday,
// 2025-03-17 a Monday.
QDateTime at(const char *when)
{
    // The result carries no zone of its own and is read as local time. Text that does not match
    // the pattern gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromLatin1(when), QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

class TstMarketHours : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each data row as well as after each plain test, so no fixed time
    // reaches the next one.
    void cleanup() { Clock::reset(); }

    void openingWindows_data()
    {
        QTest::addColumn<std::optional<int>>("type");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<bool>("open");

        // The A-share windows include their first minute and exclude their last: 09:30 is open and
        // 11:30 closed, 13:00 is open and 15:00 closed. Weekends are closed at hours that are open
        // on a weekday.
        const std::optional<int> a = 1;
        QTest::newRow("A 09:29 Wed") << a << at("2025-03-12 09:29") << false;
        QTest::newRow("A 09:30 Wed") << a << at("2025-03-12 09:30") << true;
        QTest::newRow("A 11:29 Wed") << a << at("2025-03-12 11:29") << true;
        QTest::newRow("A 11:30 Wed") << a << at("2025-03-12 11:30") << false;
        QTest::newRow("A 12:59 Wed") << a << at("2025-03-12 12:59") << false;
        QTest::newRow("A 13:00 Wed") << a << at("2025-03-12 13:00") << true;
        QTest::newRow("A 14:59 Wed") << a << at("2025-03-12 14:59") << true;
        QTest::newRow("A 15:00 Wed") << a << at("2025-03-12 15:00") << false;
        QTest::newRow("A 10:00 Sat") << a << at("2025-03-15 10:00") << false;
        QTest::newRow("A 10:00 Sun") << a << at("2025-03-16 10:00") << false;
        // Types 2 and 3 follow the same hours as type 1.
        QTest::newRow("type 2 as A, 11:29") << std::optional<int>(2) << at("2025-03-12 11:29") << true;
        QTest::newRow("type 2 as A, 11:30") << std::optional<int>(2) << at("2025-03-12 11:30") << false;
        QTest::newRow("margin as A, 13:00") << std::optional<int>(3) << at("2025-03-12 13:00") << true;

        // Hong Kong opens at 09:30 too, but its morning runs up to 12:00 and its afternoon up to
        // 16:00.
        const std::optional<int> hk = 4;
        QTest::newRow("HK 15:59 Fri") << hk << at("2025-03-14 15:59") << true;
        QTest::newRow("HK 16:00 Fri") << hk << at("2025-03-14 16:00") << false;
        QTest::newRow("HK 11:59 Fri") << hk << at("2025-03-14 11:59") << true;
        QTest::newRow("HK 12:00 Fri") << hk << at("2025-03-14 12:00") << false;
        QTest::newRow("HK 13:00 Fri") << hk << at("2025-03-14 13:00") << true;
        QTest::newRow("HK 09:29 Fri") << hk << at("2025-03-14 09:29") << false;
        QTest::newRow("HK 10:00 Sat") << hk << at("2025-03-15 10:00") << false;

        // The US window crosses midnight and shifts by an hour with the season: 21:00 to 04:00 in
        // summer, 22:00 to 05:00 in winter. The rows sit on both sides of each change: 21:00 is
        // closed on 14 March and open on 15 March, while 04:00 is closed on 6 November and 04:59
        // still open on 7 November.
        const std::optional<int> us = 5;
        QTest::newRow("US 15 Mar 21:00 summer") << us << at("2025-03-15 21:00") << true;
        QTest::newRow("US 14 Mar 21:00 winter") << us << at("2025-03-14 21:00") << false;
        QTest::newRow("US 14 Mar 22:00 winter") << us << at("2025-03-14 22:00") << true;
        QTest::newRow("US 14 Mar 04:59 winter") << us << at("2025-03-14 04:59") << true;
        QTest::newRow("US 6 Nov 03:59 summer") << us << at("2025-11-06 03:59") << true;
        QTest::newRow("US 6 Nov 04:00 summer") << us << at("2025-11-06 04:00") << false;
        QTest::newRow("US 7 Nov 03:59 winter") << us << at("2025-11-07 03:59") << true;
        QTest::newRow("US 7 Nov 04:59 winter") << us << at("2025-11-07 04:59") << true;
        QTest::newRow("US 7 Nov 05:00 winter") << us << at("2025-11-07 05:00") << false;
        QTest::newRow("US 7 Nov 21:59 winter") << us << at("2025-11-07 21:59") << false;
        QTest::newRow("US Sat 23:00") << us << at("2025-03-15 23:00") << true;
        QTest::newRow("US 31 Oct 20:59") << us << at("2025-10-31 20:59") << false;

        // Funds have a single hour, from 01:00 up to but not including 02:00, and Sunday counts as
        // well.
        const std::optional<int> fund = 6;
        QTest::newRow("fund 01:30 Sun") << fund << at("2025-03-16 01:30") << true;
        QTest::newRow("fund 01:00 Wed") << fund << at("2025-03-12 01:00") << true;
        QTest::newRow("fund 00:59 Wed") << fund << at("2025-03-12 00:59") << false;
        QTest::newRow("fund 02:00 Sun") << fund << at("2025-03-16 02:00") << false;

        // The moments chosen are ones when some market is open, 10:00 for A-shares and 01:30 for
        // funds, so a false here can come only from the type.
        QTest::newRow("type 0") << std::optional<int>(0) << at("2025-03-12 10:00") << false;
        QTest::newRow("type 7") << std::optional<int>(7) << at("2025-03-12 10:00") << false;
        QTest::newRow("no type") << std::optional<int>() << at("2025-03-12 10:00") << false;
        QTest::newRow("negative type") << std::optional<int>(-1) << at("2025-03-12 01:30") << false;
    }

    void openingWindows()
    {
        QFETCH(std::optional<int>, type);
        QFETCH(QDateTime, when);
        QFETCH(bool, open);
        Clock::setFixed(when);
        QCOMPARE(MarketHours::shouldAutoRefresh(type), open);
    }

    void theHoursAreBeijingsWhateverTheComputersZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QTime>("beijingTime");
        QTest::addColumn<bool>("open");
        // Each zone gets one open and one closed hour, so an answer that ignored the time would
        // fail one of them.
        for (const auto &[name, zone] : ZoneScope::farZones()) {
            QTest::addRow("A 10:00 Wed, %s", name) << zone << QTime(10, 0) << true;
            QTest::addRow("A 18:00 Wed, %s", name) << zone << QTime(18, 0) << false;
        }
    }

    // Given a computer in another zone, the A-share market is open by Beijing's clock.
    void theHoursAreBeijingsWhateverTheComputersZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QTime, beijingTime);
        QFETCH(bool, open);
        // Must come before the conversion below, because toLocalTime() uses the zone in force when
        // it is called. With the computer at UTC, for example, 10:00 in Beijing is handed to Clock
        // as 02:00.
        const ZoneScope computer(zone);
        // As the computer's clock reads it: in its own zone.
        Clock::setFixed(ZoneScope::beijing(QDate(2025, 3, 12), beijingTime).toLocalTime());
        QCOMPARE(MarketHours::shouldAutoRefresh(1), open);
    }

    void anyOpenMarket()
    {
        Clock::setFixed(at("2025-03-17 10:00")); // Monday
        // The missing type adds nothing; Hong Kong, open at 10:00 on a Monday, is enough for the
        // whole list.
        QVERIFY(MarketHours::anyShouldAutoRefresh({std::nullopt, 4}));
        QVERIFY(!MarketHours::anyShouldAutoRefresh({}));
        // At 10:00 both the US window and the fund hour are over, so no entry can make the answer
        // true.
        QVERIFY(!MarketHours::anyShouldAutoRefresh({std::nullopt, 5, 6}));
    }
};

VORNIC_TEST_GUILESS_MAIN(TstMarketHours)
#include "tst_market_hours.moc"
