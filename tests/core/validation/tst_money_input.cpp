/*
 * Checks how amounts of money become 64-bit counts of thousandths, and which message comes back
 * when one is refused. Amounts arrive by three routes: as a double in units, as typed text, and as
 * thousandths multiplied by a count. Each slot ending in _data fills a table, and Qt Test runs the
 * slot of the same name once per row. An empty optional in a table stands for a refusal, whose
 * wording is compared separately.
 */
#include "core/validation/money_input.h"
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
        // The limit is 9223372036854775807 thousandths, about 9.223e15 units: 9.2e15 gives 9.2e18
        // and fits, 9.3e15 gives 9.3e18 and does not.
        QTest::newRow("just inside") << 9.2e15 << std::optional<qint64>(9200000000000000000);
        QTest::newRow("just outside") << 9.3e15 << std::optional<qint64>();
        QTest::newRow("far outside, negative") << -1e20 << std::optional<qint64>();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << std::optional<qint64>();
        // Comparisons of NaN with a bound are false, so a check that only asks "too large or too
        // small" would let it through.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << std::optional<qint64>();
    }

    void amountsAreRecordableUpTo64BitThousandths()
    {
        QFETCH(double, units);
        QFETCH(std::optional<qint64>, thousandths);

        const std::expected<qint64, QString> read = MoneyInput::thousandths(units, QStringLiteral("价格"));

        // The expected is folded into an optional to match the column; it is dereferenced only
        // after the test that it holds a value.
        QCOMPARE(read ? std::optional<qint64>(*read) : std::nullopt, thousandths);
        if (!read)
            QCOMPARE(read.error(), QStringLiteral("价格超出可记录的范围，请检查输入"));
    }

    void theFirstFieldThatDoesNotFitIsNamed()
    {
        // Two fields are out of range, and the earlier one is named although the later one is
        // larger: list order decides.
        QCOMPARE(MoneyInput::firstRangeError({{1, "价格"}, {1e20, "成交金额"}, {1e30, "手续费"}}),
                 std::optional<QString>(QStringLiteral("成交金额超出可记录的范围，请检查输入")));
        QCOMPARE(MoneyInput::firstRangeError({{1, "价格"}, {0, "手续费"}}), std::nullopt);
    }

    // What a money field takes as typed: the exact thousandths, or why not, and never another number.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("thousandths");
        QTest::addColumn<QString>("error");
        const std::optional<qint64> none;
        // Nothing typed gives neither an amount nor an error, so an empty result alone does not
        // mean the text was refused.
        QTest::newRow("empty") << "" << none << "";
        QTest::newRow("blanks") << "  " << none << "";
        QTest::newRow("whole") << "12" << std::optional<qint64>(12000) << "";
        QTest::newRow("three decimals") << "1.001" << std::optional<qint64>(1001) << "";
        QTest::newRow("not exact in binary") << "4.35" << std::optional<qint64>(4350) << "";
        QTest::newRow("a trailing point") << "12." << std::optional<qint64>(12000) << "";
        QTest::newRow("a leading point") << ".5" << std::optional<qint64>(500) << "";
        QTest::newRow("blanks around") << " 7 " << std::optional<qint64>(7000) << "";
        QTest::newRow("zero") << "0" << std::optional<qint64>(0) << "";
        // This is 2^63 - 1 thousandths. A double keeps only 53 significant bits, so the row holds
        // only if the digits are read without passing through one.
        QTest::newRow("the largest") << "9223372036854775.807" << std::optional<qint64>(9223372036854775807)
                                     << "";
        // A fourth decimal is refused rather than rounded: 12.3456 must not turn into 12346
        // thousandths.
        QTest::newRow("a fourth decimal") << "12.3456" << none << "价格最多保留三位小数";
        QTest::newRow("a fourth decimal after a point") << ".0001" << none << "价格最多保留三位小数";
        QTest::newRow("an exponent") << "1e20" << none << "请输入有效价格";
        QTest::newRow("a minus") << "-5" << none << "请输入有效价格";
        QTest::newRow("a plus") << "+5" << none << "请输入有效价格";
        QTest::newRow("two points") << "1.2.3" << none << "请输入有效价格";
        QTest::newRow("a grouping comma") << "1,000" << none << "请输入有效价格";
        QTest::newRow("a lone point") << "." << none << "请输入有效价格";
        // QChar::isDigit() accepts full-width digits too, so this row keeps the field to ASCII
        // ones.
        QTest::newRow("full-width digits") << "１２" << none << "请输入有效价格";
        QTest::newRow("letters") << "abc" << none << "请输入有效价格";
        QTest::newRow("one past the largest") << "9223372036854775.808" << none
                                              << "价格超出可记录的范围，请检查输入";
        QTest::newRow("twenty digits") << "99999999999999999999" << none << "价格超出可记录的范围，请检查输入";
    }

    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, thousandths);
        QFETCH(QString, error);

        QCOMPARE(MoneyInput::typedThousandths(text), thousandths);
        // Both functions read the same text, so each row ties the amount to its message; no
        // message and an empty one compare equal here.
        const std::optional<QString> refused = MoneyInput::typedError(text, QStringLiteral("价格"));
        QCOMPARE(refused.value_or(QString()), error);
    }

    void productsAreRecordableUpTo64BitThousandths_data()
    {
        QTest::addColumn<qint64>("thousandths");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<std::optional<qint64>>("product");
        QTest::newRow("a price times shares") << qint64(1001) << qint64(3) << std::optional<qint64>(3003);
        // Doubles near 5e17 lie 64 apart and 499999999999995000 is no multiple of 64, so only
        // integer arithmetic gives this product.
        QTest::newRow("exact where a double is not")
            << qint64(99999999999999000) << qint64(5) << std::optional<qint64>(499999999999995000);
        QTest::newRow("the largest") << std::numeric_limits<qint64>::max() << qint64(1)
                                     << std::optional<qint64>(std::numeric_limits<qint64>::max());
        // Signed overflow is undefined in C++, so the product has to be checked rather than
        // computed and inspected afterwards.
        QTest::newRow("one too many")
            << std::numeric_limits<qint64>::max() << qint64(2) << std::optional<qint64>();
    }

    void productsAreRecordableUpTo64BitThousandths()
    {
        QFETCH(qint64, thousandths);
        QFETCH(qint64, count);
        QFETCH(std::optional<qint64>, product);

        const std::expected<qint64, QString> read
            = MoneyInput::times(thousandths, count, QStringLiteral("成交金额"));

        QCOMPARE(read ? std::optional<qint64>(*read) : std::nullopt, product);
        if (!read)
            QCOMPARE(read.error(), QStringLiteral("成交金额超出可记录的范围，请检查输入"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it.
VORNIC_TEST_GUILESS_MAIN(MoneyInputTest)
#include "tst_money_input.moc"
