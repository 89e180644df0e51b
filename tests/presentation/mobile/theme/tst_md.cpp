/*
 * Checks how signed money and percent texts are built and which card shadow MD hands out. Qt Test
 * runs each private slot as a test, and a slot whose name ends in _data fills the table from which
 * the slot of the same name fetches one row per run. The column names and types must match between
 * the two, or the fetch fails. The slots share no state.
 */
#include "shared/compact/md.h"
#include "support/test_main.h"

#include <QTest>

class TestMD : public QObject
{
    Q_OBJECT

private slots:
    void signedMoney_data();
    void signedMoney();
    void signedPct_data();
    void signedPct();
    void shadowIsTheCardShadow();
    void shadowIsAFreshListEachTime();
};

void TestMD::signedMoney_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("thousands get a comma and a plus") << 1234.5 << QStringLiteral("+1,234.500");
    QTest::newRow("negative keeps its own minus") << -0.25 << QStringLiteral("-0.250");
    QTest::newRow("zero has no sign") << 0.0 << QStringLiteral("0.000");
    QTest::newRow("negative zero has no sign") << -0.0 << QStringLiteral("0.000");
    QTest::newRow("a loss that rounds to zero has no sign") << -0.0004 << QStringLiteral("0.000");
    QTest::newRow("millions") << 1234567.891 << QStringLiteral("+1,234,567.891");
    QTest::newRow("negative thousands") << -98765.4321 << QStringLiteral("-98,765.432");
    QTest::newRow("rounds to three decimals") << 2.0006 << QStringLiteral("+2.001");
    // The plus follows the value before rounding, so 0.0001 keeps it although three decimals show
    // 0.000, whereas the loss of 0.0004 above drops its minus once rounded.
    QTest::newRow("tiny positive still signed") << 0.0001 << QStringLiteral("+0.000");
    QTest::newRow("below a thousand, no comma") << 999.999 << QStringLiteral("+999.999");
}

void TestMD::signedMoney()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    QCOMPARE(MD::signedMoney(value), text);
}

void TestMD::signedPct_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("positive rounds to two decimals") << 3.456 << QStringLiteral("+3.46%");
    QTest::newRow("negative one") << -1.0 << QStringLiteral("-1.00%");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.00%");
    QTest::newRow("large values are not grouped") << 12345.678 << QStringLiteral("+12345.68%");
    QTest::newRow("small negative rounds to zero without a sign") << -0.004 << QStringLiteral("0.00%");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0.00%");
}

void TestMD::signedPct()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    QCOMPARE(MD::signedPct(value), text);
}

void TestMD::shadowIsTheCardShadow()
{
    const QList<BoxShadow> shadow = MD::shadow();

    QCOMPARE(shadow.size(), 1);
    // rgb() reports an opaque colour whatever the alpha is, so the transparency of 10 out of 255
    // needs its own check.
    QCOMPARE(shadow.first().color.rgb(), QColor(0x1E, 0x3A, 0x5C).rgb());
    QCOMPARE(shadow.first().color.alpha(), 10);
    QCOMPARE(shadow.first().offset, QPointF(0, 3));
    QCOMPARE(shadow.first().blurRadius, 20.0);
}

void TestMD::shadowIsAFreshListEachTime()
{
    QList<BoxShadow> changed = MD::shadow();
    // The non-const first() detaches this list from any storage it shares, so the write stays in
    // the local copy.
    changed.first().blurRadius = 4;
    changed.append(BoxShadow{});

    QCOMPARE(MD::shadow().size(), 1);
    QCOMPARE(MD::shadow().first().blurRadius, 20.0);
}

VORNIC_TEST_GUILESS_MAIN(TestMD)
#include "tst_md.moc"
