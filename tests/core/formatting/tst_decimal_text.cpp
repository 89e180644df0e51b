/*
 * Pins down two conversions with tables of cases: typed text to a whole number of thousandths, and
 * a double to display text. Each _data() function fills the rows for the test of the same name,
 * which makes one call and one comparison per row. Unusable input is expected as an empty
 * optional, which keeps it apart from a typed zero.
 */
#include "core/formatting/decimal_text.h"
#include "support/test_main.h"

#include <QTest>

#include <optional>

class DecimalTextTest : public QObject
{
    Q_OBJECT

private slots:
    void typedAmountsBecomeWholeThousandths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<qint64>>("thousandths");
        QTest::newRow("two decimals") << "5.00" << std::optional<qint64>(5000);
        QTest::newRow("three decimals") << "0.015" << std::optional<qint64>(15);
        // 1.0045 * 1000 is 1004.4999... in binary; the digits themselves say 1004.5.
        QTest::newRow("half from the digits") << "1.0045" << std::optional<qint64>(1005);
        QTest::newRow("below half") << "0.0004" << std::optional<qint64>(0);
        QTest::newRow("half of a thousandth") << "0.0005" << std::optional<qint64>(1);
        // -0.0025 is -2.5 thousandths and becomes -3: halves round away from zero on both sides.
        QTest::newRow("negative half") << "-0.0025" << std::optional<qint64>(-3);
        QTest::newRow("blanks around") << "  12.5 " << std::optional<qint64>(12500);
        QTest::newRow("sign and no whole") << "+.5" << std::optional<qint64>(500);
        QTest::newRow("no fraction digits") << "7." << std::optional<qint64>(7000);
        QTest::newRow("exponent") << "1.5e2" << std::optional<qint64>(150000);
        // 25E-4 is 0.0025, or 2.5 thousandths, which rounds to 3.
        QTest::newRow("negative exponent") << "25E-4" << std::optional<qint64>(3);
        QTest::newRow("tiny") << "1e-999999" << std::optional<qint64>(0);
        // Zero digits stay zero whatever the exponent, so this must not be refused as too large.
        QTest::newRow("zeros beyond range") << "0e999999" << std::optional<qint64>(0);
        // This is the highest qint64 value, reached exactly; going through a double would lose its
        // last digits.
        QTest::newRow("largest") << "9223372036854775.807" << std::optional<qint64>(9223372036854775807LL);
        // In thousandths this is about 1e20, beyond the qint64 limit of about 9.22e18, so no value
        // is expected instead of a wrapped one.
        QTest::newRow("too large") << "99999999999999999" << std::optional<qint64>();
        QTest::newRow("empty") << "" << std::optional<qint64>();
        QTest::newRow("words") << "五元" << std::optional<qint64>();
        // Grouping commas are refused, not skipped.
        QTest::newRow("grouped") << "1,000" << std::optional<qint64>();
        QTest::newRow("infinite") << "inf" << std::optional<qint64>();
        QTest::newRow("a point alone") << "." << std::optional<qint64>();
    }

    void typedAmountsBecomeWholeThousandths()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<qint64>, thousandths);
        QCOMPARE(DecimalText::toThousandths(typed), thousandths);
    }

    void valuesShowTheirOwnDecimalsAndAtLeastTheStatedOnes_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("padded") << 2.5 << 2 << "2.50";
        QTest::newRow("whole padded") << 5.0 << 3 << "5.000";
        // The stated count is a minimum: 0.00265 keeps its five decimals although four are asked
        // for.
        QTest::newRow("more than stated") << 0.00265 << 4 << "0.00265";
        QTest::newRow("rate kept") << 0.265 << 2 << "0.265";
        // Large values must appear in plain digits, not as 1e+06.
        QTest::newRow("none stated") << 1000000.0 << 0 << "1000000";
        QTest::newRow("fraction with none stated") << 10.5 << 0 << "10.5";
        // 1234.567 has no exact binary form, yet no stray digits may show.
        QTest::newRow("thousandths") << 1234567 / 1000.0 << 3 << "1234.567";
        QTest::newRow("zero") << 0.0 << 2 << "0.00";
    }

    void valuesShowTheirOwnDecimalsAndAtLeastTheStatedOnes()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(DecimalText::withDecimals(value, decimals), text);
    }
};

VORNIC_TEST_GUILESS_MAIN(DecimalTextTest)
#include "tst_decimal_text.moc"
