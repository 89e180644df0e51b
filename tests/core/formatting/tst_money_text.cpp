/*
 * Checks how MoneyText writes an amount with three decimals. Two functions take a whole number of
 * thousandths and must be right over the full qint64 range, one with symbol and groups, the other
 * with neither. The third takes a double in units, so it also has to round, and to answer with a
 * dash for a value it cannot write.
 */
#include "core/formatting/money_text.h"
#include "support/test_main.h"

#include <QTest>

#include <limits>

class MoneyTextTest : public QObject
{
    Q_OBJECT

private slots:
    void fromThousandths_data()
    {
        QTest::addColumn<qint64>("thousandths");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "¥0.000";
        QTest::newRow("one thousandth") << qint64(1) << "¥0.001";
        // The whole part of -1 / 1000 is 0 and carries no sign, so the minus must come from the
        // amount itself.
        QTest::newRow("minus one thousandth") << qint64(-1) << "-¥0.001";
        QTest::newRow("below a thousand") << qint64(999999) << "¥999.999";
        QTest::newRow("a thousand") << qint64(1000000) << "¥1,000.000";
        QTest::newRow("grouped") << qint64(12345678) << "¥12,345.678";
        QTest::newRow("a loss") << qint64(-1500) << "-¥1.500";
        QTest::newRow("a grouped loss") << qint64(-1234567890) << "-¥1,234,567.890";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "¥9,223,372,036,854,775.807";
        // The magnitude of this value is one more than the largest qint64, so negating it as a
        // qint64 would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-¥9,223,372,036,854,775.808";
    }

    void fromThousandths()
    {
        QFETCH(qint64, thousandths);
        QFETCH(QString, text);
        QCOMPARE(MoneyText::fromThousandths(thousandths), text);
    }

    // The same digits without the symbol and the groups.
    void plainFromThousandths_data()
    {
        QTest::addColumn<qint64>("thousandths");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0.000";
        QTest::newRow("one thousandth") << qint64(5) << "0.005";
        QTest::newRow("minus one thousandth") << qint64(-1) << "-0.001";
        QTest::newRow("not grouped") << qint64(123456789012345) << "123456789012.345";
        QTest::newRow("a loss") << qint64(-1234567) << "-1234.567";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9223372036854775.807";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9223372036854775.808";
    }

    void plainFromThousandths()
    {
        QFETCH(qint64, thousandths);
        QFETCH(QString, text);
        QCOMPARE(MoneyText::plainFromThousandths(thousandths), text);
    }

    // Amounts in units round to the nearest thousandth, halves away from zero.
    void fromUnits_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("exact") << 12345.678 << "¥12,345.678";
        // The nearest double lies slightly below 4.35, so cutting off digits instead of rounding
        // could show 4.349.
        QTest::newRow("binary just below") << 4.35 << "¥4.350";
        // 0.0625 is a sixteenth and exact in binary, so this is a true half: 62.5 thousandths
        // become 63, where rounding halves to even would give 62.
        QTest::newRow("half") << 0.0625 << "¥0.063";
        QTest::newRow("half of a loss") << -0.0625 << "-¥0.063";
        QTest::newRow("below half") << 1.0004 << "¥1.000";
        QTest::newRow("a loss") << -1.5 << "-¥1.500";
        QTest::newRow("a loss that rounds to nothing") << -0.0004 << "¥0.000";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "-";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "-";
        // 1e18 units are 1e21 thousandths, past the qint64 limit of about 9.2e18, so the answer is
        // a dash and not a wrapped number.
        QTest::newRow("too large") << 1e18 << "-";
    }

    void fromUnits()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(MoneyText::fromUnits(amount), text);
    }
};

VORNIC_TEST_GUILESS_MAIN(MoneyTextTest)
#include "tst_money_text.moc"
