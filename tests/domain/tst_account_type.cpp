/*
 * Runs AccountType's static rules over account codes given as plain qint64 values, so codes that
 * name no account type can be tested too. Each row in rules_data() holds one code and the expected
 * answer of all five rules, and rules() runs once per row. The last test covers the step before
 * that, turning an optional code into a definite one, and ties the enumerators to their numbers.
 */
#include "domain/entities/account_type.h"
#include "support/test_main.h"

#include <QTest>

class TstAccountType : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("marginCapable");
        QTest::addColumn<bool>("fund");
        QTest::addColumn<bool>("onExchange");
        QTest::addColumn<bool>("aShareFees");
        QTest::addColumn<QString>("currency");
        QTest::newRow("A-shares") << qint64(1) << false << false << true << true << "¥";
        // Unlike code 1, code 2 neither trades on the exchange nor pays A-share fees; the two
        // share only the currency.
        QTest::newRow("the other A-share code") << qint64(2) << false << false << false << false << "¥";
        QTest::newRow("margin") << qint64(3) << true << false << true << true << "¥";
        QTest::newRow("Hong Kong") << qint64(4) << true << false << true << false << "HK$";
        QTest::newRow("US") << qint64(5) << true << false << true << false << "US$";
        QTest::newRow("off-exchange funds") << qint64(6) << false << true << false << false << "¥";
        // Codes outside 1 to 6 answer false to each rule and fall back to ¥.
        QTest::newRow("none") << qint64(0) << false << false << false << false << "¥";
        QTest::newRow("past the last") << qint64(7) << false << false << false << false << "¥";
        QTest::newRow("negative") << qint64(-4) << false << false << false << false << "¥";
    }

    void rules()
    {
        QFETCH(qint64, code);
        QFETCH(bool, marginCapable);
        QFETCH(bool, fund);
        QFETCH(bool, onExchange);
        QFETCH(bool, aShareFees);
        QFETCH(QString, currency);
        QCOMPARE(AccountType::isMarginCapable(code), marginCapable);
        QCOMPARE(AccountType::isFund(code), fund);
        QCOMPARE(AccountType::tradesOnExchange(code), onExchange);
        QCOMPARE(AccountType::paysAShareFees(code), aShareFees);
        QCOMPARE(AccountType::currencySymbol(code), currency);
    }

    // The codes are those of the wire; an account sent without one is an A-share account.
    void codesAndTheMissingOne()
    {
        // Only a missing code becomes 1; a 0 that was sent stays 0.
        QCOMPARE(AccountType::of(std::nullopt), qint64(1));
        QCOMPARE(AccountType::of(qint64(5)), qint64(5));
        QCOMPARE(AccountType::of(qint64(0)), qint64(0));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{AccountType::AShares, AccountType::OtherAShares, AccountType::Margin,
                             AccountType::HongKong, AccountType::Us, AccountType::Fund}),
                 (QList<int>{1, 2, 3, 4, 5, 6}));
    }
};

VORNIC_TEST_GUILESS_MAIN(TstAccountType)
#include "tst_account_type.moc"
