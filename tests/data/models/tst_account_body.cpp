/*
 * Checks the JSON bodies built from a filled account form, one for creating an account and one for
 * editing it. Which members go out depends on the operation, the account type and which optional
 * values are set. Amounts held in units are sent as whole thousandths, while the minimum
 * commission is already in thousandths and goes unchanged. Tests of values parse the body back
 * into a QJsonObject, which does not keep the order of members, so tests of order or number format
 * use the ordered object or its raw text.
 */
#include "data/models/account_body.h"
#include "data/models/data_format_error.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

namespace {

// Fills only what the tests share; everything else keeps the defaults of AccountFormValues, so
// optional groups stay unset until a test sets them.
AccountFormValues formOfType(int accountType)
{
    AccountFormValues form;
    form.accountName = QStringLiteral("测试账户");
    form.brokerage = QStringLiteral("华泰");
    form.initialFund = 100000;
    form.commissionRate = 0.00025;
    // Already in thousandths, unlike initialFund above: 5000 is sent as 5000, whereas 100000 is
    // sent as 100000000.
    form.minCommission = 5000;
    form.accountType = accountType;
    form.stampDutyRate = 0.0005;
    return form;
}

// Goes through the serialized text, so values are seen as a receiver would parse them. Text that
// is no valid JSON would give an empty object.
QJsonObject objectOf(const OrderedJsonObject &body)
{
    return QJsonDocument::fromJson(body.toJson()).object();
}

// Finds a stray member of a group even when a test does not list that member by name.
bool hasMemberStartingWith(const QJsonObject &body, const QString &prefix)
{
    const QStringList keys = body.keys();
    return std::any_of(keys.begin(), keys.end(), [&](const QString &key) { return key.startsWith(prefix); });
}

} // namespace

class AccountBodyTest : public QObject
{
    Q_OBJECT

private slots:
    void createSendsStatusAndEditDoesNot()
    {
        const AccountFormValues form = formOfType(1);

        const QJsonObject created = objectOf(AccountBody::forCreate(form));
        const QJsonObject edited = objectOf(AccountBody::forEdit(form));

        // The form helper sets no status, yet a new account is sent with 1; an edit leaves the
        // member out altogether.
        QCOMPARE(created.value("status").toInteger(), 1);
        QVERIFY(!edited.contains("status"));
        QCOMPARE(created.value("accountName").toString(), QStringLiteral("测试账户"));
        QCOMPARE(created.value("brokerage").toString(), QStringLiteral("华泰"));
        QCOMPARE(created.value("initialFund").toInteger(), 100000000);
        QCOMPARE(created.value("minCommission").toInteger(), 5000);
        QCOMPARE(created.value("commissionRate").toDouble(), 0.00025);
        QCOMPARE(created.value("stampDutyRate").toDouble(), 0.0005);
        QCOMPARE(created.value("accountType").toInteger(), 1);
        // An unset optional is omitted rather than sent as null.
        QVERIFY(!created.contains("remark"));
        QVERIFY(!created.contains("createTime"));
        QVERIFY(!edited.contains("createTime"));
        QVERIFY(!created.contains("fundSharePrecision"));
    }

    void membersGoInTheServersOrder()
    {
        // Type 3 with a remark, a margin rate and the switch on brings out the optional members;
        // the switch alone pulls in all seven fundInner members.
        AccountFormValues form = formOfType(3);
        form.remark = QStringLiteral("备注");
        form.marginRate = 0.06;
        form.fundInnerEnabled = 1;
        const QStringList common{"commissionRate", "minCommission"};
        const QStringList tail{"remark", "accountType", "stampDutyRate", "marginRate", "fundInnerEnabled",
                               "fundInnerCommissionRate", "fundInnerMinCommission", "fundInnerStampDutyRate",
                               "fundInnerManagementRate", "fundInnerHandlingRate", "fundInnerClearingRate"};

        // The two operations differ in more than status: a new account has initialFund before
        // brokerage, an edit has them the other way round.
        const QStringList created = QStringList{"accountName", "initialFund", "brokerage"} + common
                                    + QStringList{"status"} + tail;
        const QStringList edited = QStringList{"accountName", "brokerage", "initialFund"} + common + tail;
        QCOMPARE(AccountBody::forCreate(form).keys(), created);
        QCOMPARE(AccountBody::forEdit(form).keys(), edited);
    }

    void theMinimumCommissionGoesAsWholeThousandths()
    {
        // The raw text is searched because a parsed number would not show whether it was written
        // as 5000 or 5000.0. The comma in the pattern makes sure the number ends there.
        const QByteArray text = AccountBody::forCreate(formOfType(1)).toJson();
        QVERIFY2(text.contains(R"("minCommission":5000,)"), text.constData());
        QVERIFY2(text.contains(R"("initialFund":100000000,)"), text.constData());
    }

    void thousandthsAreRoundedHalfAwayFromZero_data()
    {
        QTest::addColumn<double>("units");
        QTest::addColumn<qint64>("sent");
        QTest::newRow("12.3456") << 12.3456 << qint64(12346);
        // 0.0005 units are 0.5 thousandths, a tie that goes up to 1.
        QTest::newRow("0.0005") << 0.0005 << qint64(1);
        // 2.5 thousandths become 3; rounding half to even would give 2.
        QTest::newRow("0.0025") << 0.0025 << qint64(3);
        QTest::newRow("0.0004") << 0.0004 << qint64(0);
        // Ties go away from zero on the negative side as well: -2.5 becomes -3, where rounding
        // half up would give -2.
        QTest::newRow("-0.0025") << -0.0025 << qint64(-3);
    }

    void thousandthsAreRoundedHalfAwayFromZero()
    {
        QFETCH(double, units);
        QFETCH(qint64, sent);
        // Type 4 is used because it sends the hk members, so one row checks the same rounding on a
        // common amount and on a market's own.
        AccountFormValues form = formOfType(4);
        form.initialFund = units;
        form.hkMinCommission = units;

        const QJsonObject body = objectOf(AccountBody::forCreate(form));

        QCOMPARE(body.value("initialFund").toInteger(), sent);
        QCOMPARE(body.value("hkMinCommission").toInteger(), sent);
    }

    void membersByAccountType_data()
    {
        QTest::addColumn<int>("accountType");
        QTest::addColumn<bool>("hk");
        QTest::addColumn<bool>("us");
        QTest::addColumn<bool>("fundInner");
        QTest::addColumn<bool>("fund");
        // The fundInner column is false in every row because the form helper sets none of those
        // fees; the tests further down switch them on.
        QTest::newRow("A shares, no ETF fees") << 1 << false << false << false << false;
        QTest::newRow("margin, no ETF fees") << 3 << false << false << false << false;
        QTest::newRow("Hong Kong, no ETF fees") << 4 << true << false << false << false;
        QTest::newRow("US, no ETF fees") << 5 << false << true << false << false;
        QTest::newRow("funds") << 6 << false << false << false << true;
    }

    void membersByAccountType()
    {
        QFETCH(int, accountType);
        QFETCH(bool, hk);
        QFETCH(bool, us);
        QFETCH(bool, fundInner);
        QFETCH(bool, fund);

        const QJsonObject body = objectOf(AccountBody::forCreate(formOfType(accountType)));

        // Looks for two members of the group. For other types this alone would miss a single stray
        // one, which the prefix check on the next line catches.
        QCOMPARE(body.contains("hkCommissionRate") && body.contains("hkClearingRate"), hk);
        QCOMPARE(hasMemberStartingWith(body, "hk"), hk);
        QCOMPARE(hasMemberStartingWith(body, "us"), us);
        QCOMPARE(hasMemberStartingWith(body, "fundInner"), fundInner);
        // Checked by full name, because the prefix "fund" would also match the fundInner members.
        QCOMPARE(body.contains("fundSubscribeRate"), fund);
    }

    void exchangeFundFeesGoWhenAnyIsSet_data()
    {
        QTest::addColumn<std::optional<int>>("enabled");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<bool>("sent");
        QTest::newRow("nothing set") << std::optional<int>() << 0.0 << 0.0 << false;
        // For a new account, a switch set to 0 counts the same as one never set.
        QTest::newRow("switched off") << std::optional<int>(0) << 0.0 << 0.0 << false;
        QTest::newRow("switched on") << std::optional<int>(1) << 0.0 << 0.0 << true;
        QTest::newRow("a rate") << std::optional<int>() << 0.0001 << 0.0 << true;
        QTest::newRow("a minimum") << std::optional<int>() << 0.0 << 0.2 << true;
        // NaN is different from zero and so counts as set; a test for "greater than zero" would
        // drop the group. The body must still parse, since the member is looked up in the parsed
        // object.
        QTest::newRow("a rate that is no number")
            << std::optional<int>() << std::numeric_limits<double>::quiet_NaN() << 0.0 << true;
    }

    void exchangeFundFeesGoWhenAnyIsSet()
    {
        QFETCH(std::optional<int>, enabled);
        QFETCH(double, rate);
        QFETCH(double, minimum);
        QFETCH(bool, sent);
        AccountFormValues form = formOfType(1);
        form.fundInnerEnabled = enabled;
        form.fundInnerCommissionRate = rate;
        form.fundInnerMinCommission = minimum;

        const QJsonObject body = objectOf(AccountBody::forCreate(form));

        QCOMPARE(body.contains("fundInnerClearingRate"), sent);
        // This tests whether the switch was left unset, not whether it is 0. When a fee alone
        // brings the group in, the switch goes along as 0.
        if (sent && !enabled)
            QCOMPARE(body.value("fundInnerEnabled").toInteger(), 0);
        // The minimum is an amount and goes in thousandths: 0.2 is sent as 200.
        if (sent)
            QCOMPARE(body.value("fundInnerMinCommission").toInteger(), qRound64(minimum * 1000));
    }

    void fundAccountSendsItsSharePrecisionAndAFeeMode()
    {
        AccountFormValues form = formOfType(6);
        form.fundSharePrecision = 4;
        form.fundSubscribeMinFee = 1.5;
        form.fundMinSubscribe = 10;

        const QJsonObject body = objectOf(AccountBody::forCreate(form));

        QCOMPARE(body.value("fundSharePrecision").toInteger(), 4);
        // No fee mode was set on the form, so 1 is sent in its place.
        QCOMPARE(body.value("fundFeeMode").toInteger(), 1);
        QCOMPARE(body.value("fundSubscribeMinFee").toInteger(), 1500);
        QCOMPARE(body.value("fundMinSubscribe").toInteger(), 10000);
        QVERIFY(!body.contains("fundBackendRates"));
        QVERIFY(!body.contains("fundRedeemRules"));

        // The same form is used again, now with a mode and both tier texts, to show that these
        // replace the default and the omissions above.
        form.fundFeeMode = 2;
        form.fundBackendRates = QStringLiteral("[]");
        form.fundRedeemRules = QStringLiteral("[{\"days\":7,\"rate\":0.015}]");
        const QJsonObject withTiers = objectOf(AccountBody::forCreate(form));
        QCOMPARE(withTiers.value("fundFeeMode").toInteger(), 2);
        QCOMPARE(withTiers.value("fundBackendRates").toString(), QStringLiteral("[]"));
        // The rules travel as one string holding JSON text, not as a nested array, so the text
        // must arrive character for character.
        QCOMPARE(withTiers.value("fundRedeemRules").toString(), *form.fundRedeemRules);
    }

    void marginRateOnlyForMarginCapableTypesWhenGiven_data()
    {
        QTest::addColumn<int>("accountType");
        QTest::addColumn<std::optional<double>>("marginRate");
        QTest::addColumn<bool>("sent");
        // A rate given for a type without margin is dropped silently instead of failing the body.
        QTest::newRow("A shares") << 1 << std::optional<double>(0.06) << false;
        QTest::newRow("margin") << 3 << std::optional<double>(0.06) << true;
        QTest::newRow("Hong Kong") << 4 << std::optional<double>(0.06) << true;
        QTest::newRow("US") << 5 << std::optional<double>(0.06) << true;
        QTest::newRow("funds") << 6 << std::optional<double>(0.06) << false;
        // A type that can carry the rate still omits it when none was given; no zero is sent in
        // its place.
        QTest::newRow("margin, none given") << 3 << std::optional<double>() << false;
    }

    void marginRateOnlyForMarginCapableTypesWhenGiven()
    {
        QFETCH(int, accountType);
        QFETCH(std::optional<double>, marginRate);
        QFETCH(bool, sent);
        AccountFormValues form = formOfType(accountType);
        form.marginRate = marginRate;

        QCOMPARE(objectOf(AccountBody::forEdit(form)).contains("marginRate"), sent);
    }

    void theChosenCreationTimeGoesWithANewAccountOnly_data()
    {
        QTest::addColumn<std::optional<QString>>("createTime");
        QTest::addColumn<bool>("sent");
        QTest::newRow("epoch milliseconds") << std::optional<QString>("1700000000000") << true;
        QTest::newRow("none") << std::optional<QString>() << false;
        // Text that is no number leaves the member out, and the rest of the body is still built.
        QTest::newRow("no number") << std::optional<QString>("gestern") << false;
    }

    void theChosenCreationTimeGoesWithANewAccountOnly()
    {
        QFETCH(std::optional<QString>, createTime);
        QFETCH(bool, sent);
        AccountFormValues form = formOfType(1);
        form.createTime = createTime;

        // Kept in its ordered form so that the raw text can show where the time stands and that it
        // is written without quotes.
        const OrderedJsonObject created = AccountBody::forCreate(form);

        QCOMPARE(created.keys().contains("createTime"), sent);
        if (sent) {
            // The form holds the time as text, but it goes out as a number directly after status.
            QVERIFY(created.toJson().contains(R"("status":1,"createTime":1700000000000,)"));
        }
        QVERIFY(!AccountBody::forEdit(form).keys().contains("createTime"));
    }

    // Hong Kong and US accounts keep an ETF group of their own; an edit always sends the group so that
    // a switch turned off reaches the server.
    void exchangeFundFeesByTypeAndOperation_data()
    {
        QTest::addColumn<int>("accountType");
        QTest::addColumn<std::optional<int>>("enabled");
        QTest::addColumn<bool>("created");
        QTest::addColumn<bool>("edited");
        QTest::newRow("Hong Kong, on") << 4 << std::optional<int>(1) << true << true;
        QTest::newRow("US, on") << 5 << std::optional<int>(1) << true << true;
        // Switched off, the group is left out for a new account but sent in an edit.
        QTest::newRow("A shares, off") << 1 << std::optional<int>(0) << false << true;
        QTest::newRow("US, off") << 5 << std::optional<int>(0) << false << true;
        // Fund accounts send no such group in either operation, even with the switch on.
        QTest::newRow("funds, on") << 6 << std::optional<int>(1) << false << false;
    }

    void exchangeFundFeesByTypeAndOperation()
    {
        QFETCH(int, accountType);
        QFETCH(std::optional<int>, enabled);
        QFETCH(bool, created);
        QFETCH(bool, edited);
        AccountFormValues form = formOfType(accountType);
        form.fundInnerEnabled = enabled;

        QCOMPARE(objectOf(AccountBody::forCreate(form)).contains("fundInnerEnabled"), created);
        const QJsonObject edit = objectOf(AccountBody::forEdit(form));
        QCOMPARE(edit.contains("fundInnerEnabled"), edited);
        // Presence is not enough: the edit has to carry the 0 of a switch turned off.
        if (edited)
            QCOMPARE(edit.value("fundInnerEnabled").toInteger(), qint64(enabled.value_or(0)));
    }

    void aRemarkGoesOnlyWhenGiven()
    {
        AccountFormValues form = formOfType(1);
        // A null QString inside a set optional is a given but empty remark and is sent as an empty
        // string. An absent member would read as undefined and fail the comparison.
        form.remark = QString();
        QCOMPARE(objectOf(AccountBody::forCreate(form)).value("remark"), QJsonValue(QString()));
        // Only resetting the optional itself means "no remark", and then the member disappears.
        form.remark.reset();
        QVERIFY(!objectOf(AccountBody::forCreate(form)).contains("remark"));
    }

    void anAmountThatIsNoFiniteNumberFailsTheBody_data()
    {
        QTest::addColumn<double>("amount");
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        // 1e17 would fit in 64 bits by itself, but its 1e20 thousandths do not, so the range has
        // to be checked after scaling.
        QTest::newRow("beyond 64 bits") << 1e17;
    }

    void anAmountThatIsNoFiniteNumberFailsTheBody()
    {
        QFETCH(double, amount);
        // Type 5 sends the us members, so the bad amount is sure to be used while the body is
        // built.
        AccountFormValues form = formOfType(5);
        form.usMinClearing = amount;
        // Building and serializing both sit inside the checked expression, so the exception may
        // come from either step.
        QVERIFY_THROWS_EXCEPTION(DataFormatError, objectOf(AccountBody::forCreate(form)));
    }
};

VORNIC_TEST_GUILESS_MAIN(AccountBodyTest)
#include "tst_account_body.moc"
