/*
 * Pins how typed text is read as a number: which texts a field takes, which fault a refused one
 * gets, and what message follows. One large table drives the fault, the double value and the exact
 * value together, so the three readings are held to the same text, decimals and sign rule. Smaller
 * tests cover whole numbers, the wording for too many decimals, and the message a named field
 * shows, where blank text is treated differently from the fault check.
 */
#include "core/validation/typed_number.h"
#include "support/test_main.h"

#include <QTest>

#include <limits>
#include <optional>

namespace {

// -1 for a number of the field, else the fault's value.
constexpr int kTaken = -1;
// The faults are cast to int so that they share one column with kTaken; this needs every fault's
// value to differ from -1.
constexpr int kNotANumber = int(TypedNumber::Fault::NotANumber);
constexpr int kTooManyDecimals = int(TypedNumber::Fault::TooManyDecimals);

} // namespace

class TypedNumberTest : public QObject
{
    Q_OBJECT

private slots:
    // What every field reads from what was typed, and the one fault it shows otherwise.
    void typedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("signedField");
        QTest::addColumn<int>("fault");
        QTest::addColumn<std::optional<double>>("value");
        const std::optional<double> none;
        QTest::newRow("whole") << "12" << 2 << false << kTaken << std::optional(12.0);
        QTest::newRow("the field's decimals") << "12.34" << 2 << false << kTaken << std::optional(12.34);
        QTest::newRow("a trailing point") << "12." << 2 << false << kTaken << std::optional(12.0);
        QTest::newRow("a leading point") << ".5" << 2 << false << kTaken << std::optional(0.5);
        QTest::newRow("blanks around") << " 12 " << 2 << false << kTaken << std::optional(12.0);
        QTest::newRow("zero") << "0" << 3 << false << kTaken << std::optional(0.0);
        QTest::newRow("an exponent") << "1e3" << 2 << false << kNotANumber << none;
        QTest::newRow("a capital exponent") << "1E3" << 6 << false << kNotANumber << none;
        QTest::newRow("two points") << "1.2.3" << 2 << false << kNotANumber << none;
        // The sign is what is refused in an unsigned field, even though the value equals zero.
        QTest::newRow("negative zero") << "-0" << 2 << false << kNotANumber << none;
        QTest::newRow("a minus") << "-5" << 2 << false << kNotANumber << none;
        QTest::newRow("a plus") << "+5" << 2 << false << kNotANumber << none;
        QTest::newRow("a grouping comma") << "1,000" << 2 << false << kNotANumber << none;
        QTest::newRow("a blank inside") << "1 000" << 2 << false << kNotANumber << none;
        QTest::newRow("a lone point") << "." << 2 << false << kNotANumber << none;
        QTest::newRow("empty") << "" << 2 << false << kNotANumber << none;
        QTest::newRow("full-width digits") << "１２" << 2 << false << kNotANumber << none;
        QTest::newRow("infinity") << "inf" << 2 << false << kNotANumber << none;
        QTest::newRow("hexadecimal") << "0x10" << 2 << false << kNotANumber << none;
        QTest::newRow("one decimal too many") << "12.345" << 2 << false << kTooManyDecimals << none;
        // Decimals are counted without trailing zeros: 1.500 counts as one decimal and fits a
        // field of two.
        QTest::newRow("trailing zeros carry no precision")
            << "1.500" << 2 << false << kTaken << std::optional(1.5);
        QTest::newRow("decimals after a leading point") << ".0001" << 3 << false << kTooManyDecimals << none;
        // Dropping the final zero still leaves 12.345, three decimals where two are allowed.
        QTest::newRow("a zero after the last decimal") << "12.3450" << 2 << false << kTooManyDecimals << none;
        // With zero decimals allowed, a point is still accepted as long as only zeros follow it.
        QTest::newRow("a whole number written with a point")
            << "100.0" << 0 << false << kTaken << std::optional(100.0);
        QTest::newRow("a fraction of a whole number") << "1.5" << 0 << false << kTooManyDecimals << none;
        QTest::newRow("a whole number") << "300" << 0 << false << kTaken << std::optional(300.0);
        QTest::newRow("a loss where one is recorded")
            << "-12.5" << 2 << true << kTaken << std::optional(-12.5);
        QTest::newRow("a minus alone") << "-" << 2 << true << kNotANumber << none;
        QTest::newRow("a minus after the digits") << "12-" << 2 << true << kNotANumber << none;
        // Thirty digits before the point exceed a double's precision, so the expected value is the
        // nearest double and not the written number.
        QTest::newRow("a pasted long number")
            << "123456789012345678901234567890.12" << 2 << false << kTaken
            << std::optional(1.2345678901234568e29);
        // 400 nines are well formed, so there is no fault, but they exceed the largest double of
        // about 1.8e308 and the value is empty. A caller therefore cannot take "no fault" to mean
        // "has a value".
        QTest::newRow("a paste too long for any number")
            << QString(400, QLatin1Char('9')) << 2 << false << kTaken << none;
        // Leading digits are not enough; the whole text has to be the number.
        QTest::newRow("a pasted sentence") << "12 元，谢谢" << 2 << false << kNotANumber << none;
    }

    void typedTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(bool, signedField);
        QFETCH(int, fault);
        QFETCH(std::optional<double>, value);
        const TypedNumber::Sign sign = signedField ? TypedNumber::Sign::Signed : TypedNumber::Sign::Unsigned;

        const std::optional<TypedNumber::Fault> found = TypedNumber::faultOf(text, decimals, sign);
        // Folds "no fault" into kTaken so that one int comparison covers taken and refused texts.
        QCOMPARE(found ? int(*found) : kTaken, fault);
        // Optionals are compared with plain ==, without the tolerance QCOMPARE gives bare doubles,
        // so the value must match to the last bit.
        QCOMPARE(TypedNumber::value(text, decimals, sign), value);
        // The exact form exists for taken texts, except the row of 400 digits. The 100 merely
        // separates that row from the others, the longest of which has 33 characters; it is not a
        // limit of the parser.
        QCOMPARE(TypedNumber::exact(text, decimals, sign).has_value(), fault == kTaken && text.size() < 100);
    }

    // Exact where a double is not: what a fund's rules multiply and round.
    void theExactNumberIsTheWrittenOne()
    {
        QCOMPARE(TypedNumber::exact(QStringLiteral("0.15"), 4)->fixed(4), QStringLiteral("0.1500"));
        // rounded(2) returns the count of hundredths, so 1234.56 becomes 123456.
        QCOMPARE(TypedNumber::exact(QStringLiteral("1234.56"), 2)->rounded(2), std::optional<qint64>(123456));
    }

    void wholeNumbers()
    {
        QCOMPARE(TypedNumber::whole(QStringLiteral(" 300 ")), std::optional<qint64>(300));
        QCOMPARE(TypedNumber::whole(QStringLiteral("100.0")), std::optional<qint64>(100));
        // As a double this would round up to 2^63 and overflow, so the digits have to be read as
        // an integer. The next number up is refused.
        QCOMPARE(TypedNumber::whole(QStringLiteral("9223372036854775807")),
                 std::optional<qint64>(std::numeric_limits<qint64>::max()));
        QCOMPARE(TypedNumber::whole(QStringLiteral("9223372036854775808")), std::optional<qint64>());
        QCOMPARE(TypedNumber::whole(QStringLiteral("1.5")), std::optional<qint64>());
        // The value would be a whole 100, yet the exponent is refused here just as in the table
        // above.
        QCOMPARE(TypedNumber::whole(QStringLiteral("1e2")), std::optional<qint64>());
    }

    void decimalsMessages()
    {
        QCOMPARE(TypedNumber::tooManyDecimals(QStringLiteral("定投金额"), 2),
                 QStringLiteral("定投金额最多保留两位小数"));
        QCOMPARE(TypedNumber::tooManyDecimals(QStringLiteral("价格"), 3),
                 QStringLiteral("价格最多保留三位小数"));
        // Zero decimals changes the sentence: it asks for a whole number instead of stating how
        // many decimals may be kept.
        QCOMPARE(TypedNumber::tooManyDecimals(QStringLiteral("送股数量"), 0),
                 QStringLiteral("送股数量须为整数"));
    }

    // A field's own message for a text that is no number of it; a blank one is the field's missing figure.
    void problemMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("message");
        QTest::newRow("an exponent") << "1e3" << 3 << "成交价格须为数字";
        QTest::newRow("a word") << "abc" << 3 << "成交价格须为数字";
        QTest::newRow("a decimal too many") << "10.1234" << 3 << "成交价格最多保留三位小数";
        // The same fault as the row before, but a field of zero decimals words it as a demand for
        // a whole number.
        QTest::newRow("a fraction of a whole count") << "2.5" << 0 << "成交价格须为整数";
        QTest::newRow("a number of the field") << "10.123" << 3 << "";
        // faultOf() calls empty text NotANumber, while problemOf() stays silent on blanks, so a
        // caller that needs a figure has to check for a blank field itself.
        QTest::newRow("blank") << "  " << 3 << "";
    }

    void problemMessages()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(QString, message);
        QCOMPARE(TypedNumber::problemOf(text, QStringLiteral("成交价格"), decimals).value_or(QString()), message);
    }
};

VORNIC_TEST_GUILESS_MAIN(TypedNumberTest)
#include "tst_typed_number.moc"
