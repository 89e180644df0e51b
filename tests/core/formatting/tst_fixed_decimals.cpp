/*
 * Checks the formatters that round a double to text, with most weight on values around zero.
 * FixedDecimals is called directly, by text() with its zeros kept and by upTo() with them dropped.
 * The formatters built for money, percentages, digit groups and Chinese units then share one
 * table, each wrapped as a function from a double to a string. The rows pair a value that rounds
 * to zero with one that just does not, so a sign lost too early shows as clearly as one kept too
 * long.
 */
#include "shared/compact/md.h"
#include "core/formatting/chinese_units.h"
#include "core/formatting/fixed_decimals.h"
#include "core/formatting/grouped_number.h"
#include "core/formatting/money_text.h"
#include "support/test_main.h"

#include <QTest>

#include <functional>

using FigureFormat = std::function<QString(double)>;
// Allows a function to be a column of a test table, since Qt Test keeps column values by their
// meta type.
Q_DECLARE_METATYPE(FigureFormat)

// No figure shows a negative zero: every formatter of rates and amounts writes a value that rounds
// to zero from below as zero, and keeps the sign of one that does not.
class FixedDecimalsTest : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative zero") << -0.0 << 2 << "0.00";
        QTest::newRow("a rate just below zero") << -0.004 << 2 << "0.00";
        // The negative double closest to zero. It still compares as less than zero, so a sign
        // taken from the value before rounding would give -0.000.
        QTest::newRow("the smallest negative") << -5e-324 << 3 << "0.000";
        QTest::newRow("a loss below a thousandth") << -0.0004 << 3 << "0.000";
        QTest::newRow("no decimals") << -0.4 << 0 << "0";
        QTest::newRow("one decimal") << -0.04 << 1 << "0.0";
        QTest::newRow("four decimals") << -0.00004 << 4 << "0.0000";
        // At two decimals -0.006 rounds to -0.01, which is not zero, so the sign stays.
        QTest::newRow("a loss that shows") << -0.006 << 2 << "-0.01";
        QTest::newRow("a loss of ten") << -10.0 << 2 << "-10.00";
        // The fraction rounds to zeros but the whole part does not: the sign may go only when
        // every digit is zero.
        QTest::newRow("a loss with zeros in it") << -100.004 << 2 << "-100.00";
        QTest::newRow("a gain that rounds to zero") << 0.004 << 2 << "0.00";
        QTest::newRow("a gain") << 3.456 << 2 << "3.46";
    }

    void text()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(FixedDecimals::text(value, decimals), text);
        // shown() is the number a reader sees, such as 3.46 for 3.456 at two decimals. A double
        // comparison takes -0.0 and 0.0 as equal, so the sign of a zero is checked by the text
        // above and not here.
        QCOMPARE(FixedDecimals::shown(value, decimals), text.toDouble());
    }

    // A figure a reply puts into a field: rounded, without the zeros that end its fraction, but with
    // those of a whole number.
    void upTo_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("four decimals into three") << 128.5321 << 3 << "128.532";
        QTest::newRow("rounded up") << 35.123456 << 3 << "35.123";
        QTest::newRow("fewer decimals than the field") << 300.5 << 3 << "300.5";
        // Dropping the zeros of 2000.00 must stop at the point, or the number would shrink to 2.
        QTest::newRow("a whole number keeps its zeros") << 2000.0 << 2 << "2000";
        // With no decimals there is no point in the text, so its closing zeros all belong to the
        // number.
        QTest::newRow("no decimals") << 1500.0 << 0 << "1500";
        QTest::newRow("a loss") << -150.5678 << 2 << "-150.57";
        QTest::newRow("a loss that rounds to zero") << -0.0004 << 3 << "0";
    }

    void upTo()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(FixedDecimals::upTo(value, decimals), text);
    }

    // The shared formatters screens write money and rates with.
    void sharedFormatters_data()
    {
        QTest::addColumn<FigureFormat>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The formatters are stored as FigureFormat rather than as bare lambdas, because a row
        // value must have exactly the type its column was declared with.
        const FigureFormat grouped = [](double v) { return GroupedNumber::text(v, 2); };
        const FigureFormat money = [](double v) { return MoneyText::fromUnits(v); };
        const FigureFormat signedMoney = [](double v) { return MD::signedMoney(v); };
        const FigureFormat signedPct = [](double v) { return MD::signedPct(v); };
        const FigureFormat tenThousands = [](double v) { return ChineseUnits::tenThousands(v, 2); };
        const FigureFormat hundredMillions = [](double v) { return ChineseUnits::hundredMillions(v, 2); };
        QTest::newRow("grouped: rounds to zero from below") << grouped << -0.004 << "0.00";
        QTest::newRow("grouped: a grouped loss") << grouped << -1234567.891 << "-1,234,567.89";
        QTest::newRow("money: rounds to zero from below") << money << -0.0004 << "¥0.000";
        QTest::newRow("money: negative zero") << money << -0.0 << "¥0.000";
        // Half a thousandth rounds away from zero, so this loss shows as 0.001, with the sign
        // before the symbol.
        QTest::newRow("money: a loss") << money << -0.0005 << "-¥0.001";
        QTest::newRow("signed money: rounds to zero from below") << signedMoney << -0.0004 << "0.000";
        QTest::newRow("signed money: a loss") << signedMoney << -1234.5 << "-1,234.500";
        QTest::newRow("signed percent: rounds to zero from below") << signedPct << -0.004 << "0.00%";
        // A little past the half, so the expected -0.01 does not hang on how a double stores
        // -0.005.
        QTest::newRow("signed percent: a loss") << signedPct << -0.005001 << "-0.01%";
        QTest::newRow("ten thousands") << tenThousands << 12345.0 << "1.23万";
        QTest::newRow("ten thousands: a loss") << tenThousands << -25000.0 << "-2.50万";
        // -40 is far from zero itself but becomes -0.004 once divided by 10,000, so the sign must
        // be settled after the division.
        QTest::newRow("ten thousands: rounds to zero from below") << tenThousands << -40.0 << "0.00万";
        QTest::newRow("hundred millions") << hundredMillions << 250000000.0 << "2.50亿";
    }

    void sharedFormatters()
    {
        QFETCH(FigureFormat, format);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(format(value), text);
    }
};

VORNIC_TEST_GUILESS_MAIN(FixedDecimalsTest)
#include "tst_fixed_decimals.moc"
