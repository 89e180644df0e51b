/*
 * Checks that MoneyInput turns amounts into whole thousandths in a qint64, and answers with an
 * error naming the field when an amount does not fit.
 */
#include "shared/validation/money_input.h"
#include "support/test_main.h"

#include <QTest>

#include <limits>

class MoneyInputTest : public QObject
{
    Q_OBJECT

private slots:
    void amountsAreRecordableUpTo64BitThousandths_data()
    {
        QTest::addColumn<double>("units");
        QTest::addColumn<std::optional<qint64>>("thousandths");
        QTest::newRow("a price") << 12.345 << std::optional<qint64>(12345);
        QTest::newRow("a loss") << -0.5 << std::optional<qint64>(-500);
        // A qint64 ends at 9223372036854775807, so about 9.22e15 units fit: 9.2e15 gives 9.2e18
        // thousandths, while 9.3e15 would give 9.3e18.
        QTest::newRow("just inside") << 9.2e15 << std::optional<qint64>(9200000000000000000);
        QTest::newRow("just outside") << 9.3e15 << std::optional<qint64>();
        QTest::newRow("far outside, negative") << -1e20 << std::optional<qint64>();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << std::optional<qint64>();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << std::optional<qint64>();
    }

    void amountsAreRecordableUpTo64BitThousandths()
    {
        QFETCH(double, units);
        QFETCH(std::optional<qint64>, thousandths);

        const std::expected<qint64, QString> read = MoneyInput::thousandths(units, QStringLiteral("价格"));

        // Both outcomes become an optional, so one comparison serves all rows. The error is read
        // only without a value, as expected requires.
        QCOMPARE(read ? std::optional<qint64>(*read) : std::nullopt, thousandths);
        if (!read)
            QCOMPARE(read.error(), QStringLiteral("价格超出可记录的范围，请检查输入"));
    }

    void theFirstFieldThatDoesNotFitIsNamed()
    {
        // Two amounts are too large here, and the earlier one in the list must be named.
        QCOMPARE(MoneyInput::firstRangeError({{1, "价格"}, {1e20, "成交金额"}, {1e30, "手续费"}}),
                 std::optional<QString>(QStringLiteral("成交金额超出可记录的范围，请检查输入")));
        QCOMPARE(MoneyInput::firstRangeError({{1, "价格"}, {0, "手续费"}}), std::nullopt);
    }
};

VORNIC_TEST_GUILESS_MAIN(MoneyInputTest)
#include "tst_money_input.moc"
