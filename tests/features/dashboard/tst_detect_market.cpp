/*
 * Checks how DashboardBloc::detectMarket sorts a stock code into "a", "us", "hk", "etf" or "fund".
 * QtTest runs marketOfACode once for each row of marketOfACode_data, so a new case is just a new
 * row.
 */
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "support/test_main.h"

#include <QTest>

class DetectMarketTest : public QObject
{
    Q_OBJECT

private slots:
    void marketOfACode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("market");
        // Codes that point to no other market end up as "a"; the empty code does too, and so do
        // five bare digits below.
        QTest::newRow("empty") << "" << "a";
        QTest::newRow("US ticker") << "AAPL" << "us";
        QTest::newRow("US ticker in lower case") << "tsla" << "us";
        QTest::newRow("US ticker starting like Shanghai") << "SHOP" << "us";
        QTest::newRow("US ticker named like Beijing") << "BJ" << "us";
        QTest::newRow("Shanghai prefix") << "sh600000" << "a";
        QTest::newRow("Shenzhen prefix, upper case") << "SZ000001" << "a";
        QTest::newRow("Beijing prefix") << "bj430047" << "a";
        // The exchange prefix does not hide the kind: sh510300 gives "etf", just as the bare
        // 510300 does further down.
        QTest::newRow("Shanghai ETF with prefix") << "sh510300" << "etf";
        QTest::newRow("Shenzhen fund with prefix") << "sz501018" << "fund";
        QTest::newRow("Hong Kong prefix") << "hk00700" << "hk";
        QTest::newRow("Hong Kong prefix, upper case") << "HK09988" << "hk";
        QTest::newRow("Hong Kong suffix") << "00700.HK" << "hk";
        QTest::newRow("five digits alone") << "00700" << "a";
        // The ending alone does not make a code "hk": with six digits before it the answer stays
        // "a", while 00700.HK gives "hk".
        QTest::newRow("six digits with hk") << "600700.hk" << "a";
        QTest::newRow("ETF 510") << "510300" << "etf";
        QTest::newRow("ETF 159") << "159915" << "etf";
        QTest::newRow("ETF 588") << "588000" << "etf";
        QTest::newRow("fund 50") << "501018" << "fund";
        QTest::newRow("fund 56") << "560010" << "fund";
        QTest::newRow("A share") << "600519" << "a";
        QTest::newRow("Shanghai suffix") << "600519.SH" << "a";
    }

    void marketOfACode()
    {
        QFETCH(QString, code);
        QFETCH(QString, market);
        QCOMPARE(DashboardBloc::detectMarket(code), market);
    }
};

VORNIC_TEST_GUILESS_MAIN(DetectMarketTest)
#include "tst_detect_market.moc"
