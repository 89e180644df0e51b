/*
 * Checks the text that FilledFigure writes into a field: text() rounds to a number of decimals,
 * while exact() keeps the digits it is given and pads them to a least number of decimals. The
 * value arrives as JSON, as a double or as an ExactFraction. Each test with a matching _data()
 * function runs once per row of it, and fetches its columns by the names and types they were added
 * with. What cannot be written as a figure gives either its own text or an empty field.
 */
#include "core/formatting/filled_figure.h"
#include "core/utils/exact_fraction.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QTest>

#include <limits>

namespace {

constexpr auto kKept = FilledFigure::Zeros::Kept;
constexpr auto kDropped = FilledFigure::Zeros::Dropped;

} // namespace

// Lets a Zeros value travel through a QVariant, which is how addColumn and QFETCH pass a column to
// the test. The macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(FilledFigure::Zeros)

class FilledFigureTest : public QObject
{
    Q_OBJECT

private slots:
    // A price or an amount goes into its field rounded to the field's decimals, in plain digits.
    void roundedFigures_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<FilledFigure::Zeros>("zeros");
        QTest::addColumn<QString>("text");
        QTest::newRow("a cost of four decimals") << QJsonValue(128.5321) << 3 << kDropped << "128.532";
        QTest::newRow("a total of four decimals") << QJsonValue(150000.1234) << 3 << kDropped << "150000.123";
        // Three decimals give 0.000; dropping the zeros takes the point with them and leaves a
        // bare 0, with no exponent.
        QTest::newRow("a tiny figure") << QJsonValue(1e-7) << 3 << kDropped << "0";
        // The sign has to go as well: the value is below zero, but its rounded digits are not.
        QTest::newRow("a tiny loss") << QJsonValue(-1e-7) << 3 << kDropped << "0";
        QTest::newRow("a whole figure") << QJsonValue(2000) << 3 << kDropped << "2000";
        QTest::newRow("a half") << QJsonValue(300.5) << 3 << kDropped << "300.5";
        // 1e21 is past the range of a 64-bit integer, and shortest-form formatting would switch to
        // an exponent, so this row holds the digits plain.
        QTest::newRow("a large figure") << QJsonValue(1e21) << 2 << kDropped << "1000000000000000000000";
        // Kept pads to the full count of decimals: 1.05 at four becomes 1.0500, where Dropped
        // would give 1.05.
        QTest::newRow("a NAV with its zeros") << QJsonValue(1.05) << 4 << kKept << "1.0500";
        QTest::newRow("a price with its zeros") << QJsonValue(12.5) << 3 << kKept << "12.500";
        // A string that reads as a number is rounded like one, so 88.456 at two decimals becomes
        // 88.46.
        QTest::newRow("a number in a text") << QJsonValue("88.456") << 2 << kDropped << "88.46";
        // Text that does not parse passes through unchanged rather than turning into 0 or an empty
        // field.
        QTest::newRow("a text that is no number") << QJsonValue("约100") << 2 << kDropped << "约100";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 2 << kDropped << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 2 << kDropped << "";
        QTest::newRow("true") << QJsonValue(true) << 2 << kDropped << "true";
    }

    void roundedFigures()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, decimals);
        QFETCH(FilledFigure::Zeros, zeros);
        QFETCH(QString, text);
        QCOMPARE(FilledFigure::text(value, decimals, zeros), text);
        if (value.isDouble())
            QCOMPARE(FilledFigure::text(value.toDouble(), decimals, zeros), text);
    }

    void aFigureThatIsNoFiniteNumberLeavesTheFieldEmpty()
    {
        // QString compares a null string equal to an empty one, so this accepts either.
        QCOMPARE(FilledFigure::text(std::numeric_limits<double>::infinity(), 2), QString());
        QCOMPARE(FilledFigure::text(std::numeric_limits<double>::quiet_NaN(), 2), QString());
        QCOMPARE(FilledFigure::exact(std::numeric_limits<double>::quiet_NaN()), QString());
    }

    // A count is never rounded into another one: a fraction shows as it came, for the field to refuse.
    void exactFigures_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("minDecimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("a whole count") << QJsonValue(300) << 0 << "300";
        QTest::newRow("a whole count as a double") << QJsonValue(300.0) << 0 << "300";
        QTest::newRow("a half") << QJsonValue(2.5) << 0 << "2.5";
        QTest::newRow("just under a hundred") << QJsonValue(99.5) << 0 << "99.5";
        QTest::newRow("a tiny fraction") << QJsonValue(1e-7) << 0 << "0.0000001";
        // This is 2^53 + 1, which a double cannot hold: it would become 9007199254740992. The
        // qint64 cast stores it as an integer, and exact() must read it back as one.
        QTest::newRow("a count beyond 53 bits") << QJsonValue(qint64(9007199254740993)) << 0 << "9007199254740993";
        QTest::newRow("a large count") << QJsonValue(1e21) << 0 << "1000000000000000000000";
        QTest::newRow("negative zero") << QJsonValue(-0.0) << 0 << "0";
        QTest::newRow("a rate with its decimals") << QJsonValue(2.5) << 2 << "2.50";
        // minDecimals is a floor and not a limit: with 2 asked for, 0.00265 still shows all five
        // decimals, while 2.5 in the row above is padded to 2.50.
        QTest::newRow("a rate finer than its decimals") << QJsonValue(0.00265) << 2 << "0.00265";
        QTest::newRow("a count in a text") << QJsonValue("2.5") << 0 << "2.5";
        // Exponent notation in a text is not worked out to 1000; the text stays as it came.
        QTest::newRow("a text that is no number") << QJsonValue("1e3") << 0 << "1e3";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0 << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0 << "";
    }

    void exactFigures()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, minDecimals);
        QFETCH(QString, text);
        QCOMPARE(FilledFigure::exact(value, minDecimals), text);
    }

    // A figure worked out exactly (a rate in force, a part of a holding) is written whole, in the fewest
    // decimals from the least asked for.
    void exactlyWorkedFigures_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("minDecimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("a rate with its decimals") << "0.15" << 4 << "0.1500";
        QTest::newRow("a rate finer than its decimals") << "0.00008" << 4 << "0.00008";
        QTest::newRow("a rate of six decimals") << "0.123456" << 4 << "0.123456";
        QTest::newRow("a part cut to cents") << "1234.56" << 2 << "1234.56";
        QTest::newRow("a whole part") << "2000" << 2 << "2000.00";
        QTest::newRow("nothing") << "0" << 2 << "0.00";
        QTest::newRow("a loss") << "-1.5" << 0 << "-1.5";
        // The whole part is larger than 2^64, and a double would keep about 17 of its digits, so
        // the value must stay a fraction all the way to the text.
        QTest::newRow("beyond 64 bits") << "123456789012345678901.5" << 0 << "123456789012345678901.5";
    }

    void exactlyWorkedFigures()
    {
        QFETCH(QString, value);
        QFETCH(int, minDecimals);
        QFETCH(QString, text);
        const std::optional<ExactFraction> figure = ExactFraction::fromText(value);
        // fromText() returns an optional; QVERIFY leaves the test here when it is empty, before
        // the dereference below.
        QVERIFY(figure);
        QCOMPARE(FilledFigure::exact(*figure, minDecimals), text);
    }

    // Decimals that never end are rounded at the last that a figure is written with; an invalid figure
    // leaves the field empty.
    void anExactFigureWithoutAnEnd()
    {
        const ExactFraction third = ExactFraction::integer(1) / ExactFraction::integer(3);
        QCOMPARE(FilledFigure::exact(third), QStringLiteral("0.333333333333333333"));
        // The two decimals asked for do not turn an invalid figure into 0.00.
        QCOMPARE(FilledFigure::exact(ExactFraction::invalid(), 2), QString());
    }
};

VORNIC_TEST_GUILESS_MAIN(FilledFigureTest)
#include "tst_filled_figure.moc"
