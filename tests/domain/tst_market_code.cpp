/*
 * Checks two questions asked of a security code as text: whether it names no security, and whether
 * it has a known form. The two are not opposites: no row expects both to be true, but several
 * expect both to be false.
 */
#include "domain/entities/market_code.h"
#include "support/test_main.h"

#include <QTest>

class MarketCodeTest : public QObject
{
    Q_OBJECT

private slots:
    // A code of zeros names no security whatever its marks; any other digit makes one.
    void codesOfNoSecurity_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("none");
        QTest::addColumn<bool>("knownForm");
        QTest::newRow("six zeros") << "000000" << true << false;
        // Blanks, prefixes and suffixes are ignored when looking for zeros, so this is as empty a
        // code as "000000".
        QTest::newRow("six zeros, blanks around") << " 000000 " << true << false;
        QTest::newRow("an exchange prefix") << "sh000000" << true << false;
        QTest::newRow("an exchange suffix") << "000000.SZ" << true << false;
        QTest::newRow("a fund's mark") << "000000.OF" << true << false;
        QTest::newRow("Hong Kong's five") << "00000.HK" << true << false;
        QTest::newRow("Hong Kong's underscore") << "hk_00000" << true << false;
        QTest::newRow("a real code that starts with zeros") << "000001" << false << true;
        QTest::newRow("a fund") << "005827.OF" << false << true;
        QTest::newRow("Hong Kong") << "00700.HK" << false << true;
        QTest::newRow("a ticker") << "AAPL" << false << true;
        // Letters are not zeros, so this is not a code of none, yet six letters are no known form
        // either.
        QTest::newRow("the letter O for a zero") << "OOOOOO" << false << false;
        // Empty text holds no zeros, so it does not count as a code of none.
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("a ticker with zeros") << "A000" << false << false;
    }

    void codesOfNoSecurity()
    {
        QFETCH(QString, code);
        QFETCH(bool, none);
        QFETCH(bool, knownForm);
        QCOMPARE(MarketCode::isNone(code), none);
        QCOMPARE(MarketCode::isKnownForm(code), knownForm);
    }
};

VORNIC_TEST_GUILESS_MAIN(MarketCodeTest)
#include "tst_market_code.moc"
