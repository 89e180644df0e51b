/*
 * Checks four static text validators through one data-driven test: each row carries the validator
 * to call, the text to give it and the message expected back. The data slot fills that table, and
 * Qt Test then runs the test slot once per row, so a new case needs only a new row. Blank text and
 * malformed or out-of-range text are expected to give different messages.
 */
#include "core/validation/form_validation_mixin.h"
#include "support/test_main.h"

#include <QTest>

#include <functional>

// Given a field's text, when a validator runs, then it returns the message shown under the field
// ("" here: accepted).
class TestFormValidationMixin : public QObject
{
    Q_OBJECT

private slots:
    void validators_data();
    void validators();
};

using Validator = std::function<std::optional<QString>(const QString &)>;
// A column type must be known to Qt's meta-type system, since the table stores its cells by type.
// The macro belongs at namespace scope and ahead of the first use of Validator as a column, so the
// slot bodies come after it.
Q_DECLARE_METATYPE(Validator)

void TestFormValidationMixin::validators_data()
{
    QTest::addColumn<Validator>("validator");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    // Held as Validator rather than as bare function pointers, because the type streamed into a
    // row has to match the column's type exactly.
    const Validator required = &FormValidationMixin::validateRequired;
    const Validator amount = &FormValidationMixin::validateAmount;
    const Validator positive = &FormValidationMixin::validatePositiveNumber;
    const Validator nonNegative = &FormValidationMixin::validateNonNegativeNumber;
    const QString noAmount = QStringLiteral("请输入金额");
    const QString badAmount = QStringLiteral("请输入大于0的有效金额");
    const QString noNumber = QStringLiteral("请输入数值");
    const QString badPositive = QStringLiteral("请输入大于0的有效数值");
    const QString badNonNegative = QStringLiteral("请输入大于等于0的有效数值");

    const QString noName = QStringLiteral("请输入账户名称");

    // A null string, and below it text made only of whitespace, count as nothing entered.
    QTest::newRow("required: null text") << required << QString() << noName;
    QTest::newRow("required: three spaces") << required << QStringLiteral("   ") << noName;
    QTest::newRow("required: tabs and newline") << required << QStringLiteral("\t\n") << noName;
    QTest::newRow("required: letter with spaces") << required << QStringLiteral("  a  ") << QString();
    QTest::newRow("required: any text") << required << QStringLiteral("华泰证券") << QString();

    QTest::newRow("amount: empty") << amount << QString() << noAmount;
    QTest::newRow("amount: blank") << amount << QStringLiteral("  ") << noAmount;
    QTest::newRow("amount: zero") << amount << QStringLiteral("0") << badAmount;
    QTest::newRow("amount: smallest cent") << amount << QStringLiteral("0.01") << QString();
    // 1e3 would be 1000, well above 0, so the refusal is of the notation and not of the value.
    QTest::newRow("amount: exponent") << amount << QStringLiteral("1e3") << badAmount;
    QTest::newRow("amount: thousands comma") << amount << QStringLiteral("1,000") << badAmount;
    QTest::newRow("amount: negative") << amount << QStringLiteral("-5") << badAmount;
    QTest::newRow("amount: letters") << amount << QStringLiteral("abc") << badAmount;
    QTest::newRow("amount: infinity") << amount << QStringLiteral("inf") << badAmount;
    QTest::newRow("amount: not a number") << amount << QStringLiteral("nan") << badAmount;
    QTest::newRow("amount: trailing garbage") << amount << QStringLiteral("12abc") << badAmount;
    QTest::newRow("amount: spaces around") << amount << QStringLiteral(" 8.5 ") << QString();

    QTest::newRow("positive: blank") << positive << QStringLiteral(" ") << noNumber;
    QTest::newRow("positive: 12.5 with spaces") << positive << QStringLiteral("  12.5  ") << QString();
    QTest::newRow("positive: letters") << positive << QStringLiteral("abc") << badPositive;
    QTest::newRow("positive: zero") << positive << QStringLiteral("0") << badPositive;
    QTest::newRow("positive: negative zero") << positive << QStringLiteral("-0") << badPositive;
    QTest::newRow("positive: leading plus") << positive << QStringLiteral("+3") << badPositive;
    QTest::newRow("positive: exponent") << positive << QStringLiteral("3e0") << badPositive;
    QTest::newRow("positive: leading point") << positive << QStringLiteral(".5") << QString();

    QTest::newRow("non-negative: blank") << nonNegative << QString() << noNumber;
    // Zero is where the two number rules part: accepted here, refused by the positive one.
    QTest::newRow("non-negative: zero") << nonNegative << QStringLiteral("0") << QString();
    QTest::newRow("non-negative: minus half") << nonNegative << QStringLiteral("-0.5") << badNonNegative;
    QTest::newRow("non-negative: letters") << nonNegative << QStringLiteral("x1") << badNonNegative;
    QTest::newRow("non-negative: two points") << nonNegative << QStringLiteral("1.2.3") << badNonNegative;
    QTest::newRow("non-negative: exponent") << nonNegative << QStringLiteral("5e-1") << badNonNegative;
    // Six decimal places pass, so small rates must not be held to the two places of a cent.
    QTest::newRow("non-negative: many decimals") << nonNegative << QStringLiteral("0.000265") << QString();
}

void TestFormValidationMixin::validators()
{
    QFETCH(Validator, validator);
    QFETCH(QString, value);
    QFETCH(QString, message);

    // An accepted text gives no value, which value_or turns into the empty string the rows expect.
    QCOMPARE(validator(value).value_or(QString()), message);
}

VORNIC_TEST_GUILESS_MAIN(TestFormValidationMixin)
#include "tst_form_validation_mixin.moc"
