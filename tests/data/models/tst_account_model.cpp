/*
 * Checks how an account received as JSON becomes an Account: AccountModel::fromJson() reads and
 * checks the members, and toEntity() hands over the result. The id and the name are required,
 * optional members fall back to defaults when absent, and a member of the wrong type throws
 * DataFormatError. Some amounts arrive in thousandths and are turned into units, while others are
 * taken as they stand, so each field's unit is pinned one by one. Times are shown in local time,
 * which is why the time zone is fixed before the first test.
 */
#include "data/models/account_model.h"
#include "data/models/data_format_error.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstdlib>
#include <ctime>

namespace {

// Rows must be valid JSON: malformed text yields an empty object, which is refused for its missing
// id and not for the member a row is about.
QJsonObject parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The smallest object that can be read; tests add the one member they are about.
QJsonObject minimal()
{
    return QJsonObject{{"id", 7}, {"accountName", "主账户"}};
}

} // namespace

class AccountModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The creation time is shown in local time; read it as a machine in UTC+8 does.
        qputenv("TZ", "Asia/Shanghai");
        // Makes the C library read the changed TZ variable; Qt Test runs this slot once, ahead of
        // all tests.
        tzset();
    }

    void onlyIdAndNameTakeTheDefaults()
    {
        const Account account = AccountModel::fromJson(minimal()).toEntity();

        // A default Account with just the two members set, so the comparison covers every field
        // that Account's equality looks at.
        Account expected;
        expected.id = 7;
        expected.accountName = QStringLiteral("主账户");
        QCOMPARE(account, expected);
        // Spelled out because the comparison above would still hold if the default changed in
        // Account itself.
        QCOMPARE(account.status, 1);
        QCOMPARE(account.accountType, 1);
        // Absent optional members stay empty and are not turned into zero or an empty text.
        QVERIFY(!account.brokerage && !account.createTime && !account.marginRate
                && !account.fundSharePrecision);
    }

    // Every member of the table, with distinct values, lands in its field with its unit.
    void everyMemberIsReadWithItsUnit()
    {
        QJsonObject json = parsed(R"({
            "id": 12.9, "accountName": "港股", "brokerage": "华泰", "initialFund": 10000, "currentFund": 1.5,
            "currentMarketValue": 2.5, "totalAsset": 4, "commissionRate": 0.00025, "minCommission": 5000,
            "status": 0, "createTime": 0, "remark": "备注", "accountType": 4, "stampDutyRate": 0.0005,
            "marginRate": 0.06, "netDeposit": 100.5, "hkCommissionRate": 0.0003, "hkMinCommission": 5000,
            "hkPlatformFee": 15000, "hkClearingRate": 0.00002, "usCommissionPerShare": 0.0049,
            "usMinCommission": 990, "usPlatformPerShare": 0.005, "usMinPlatform": 1000,
            "usClearingPerShare": 0.003, "usMinClearing": 10, "hkAvailableFund": 123456,
            "usAvailableFund": 2000, "hkTotalDebt": 3000, "usTotalDebt": 4000, "fundInnerEnabled": 1,
            "fundInnerCommissionRate": 0.0001,
            "fundInnerMinCommission": 200, "fundInnerStampDutyRate": 0.1, "fundInnerManagementRate": 0.2,
            "fundInnerHandlingRate": 0.3, "fundInnerClearingRate": 0.4, "fundFeeMode": 2,
            "fundSubscribeRate": 0.015, "fundSubscribeMinFee": 1000, "fundSubscribeFlatFee": 2000,
            "fundFlatFeeThreshold": 5000000, "fundServiceRate": 0.5, "fundManageRate": 0.6,
            "fundCustodyRate": 0.7, "fundMinSubscribe": 10000, "fundSharePrecision": 2
        })");
        // Both tier lists are strings that contain JSON, so they are inserted here; inside the
        // literal above each of their quotes would need escaping.
        json.insert("fundBackendRates", R"([{"years":1,"rate":0.01}])");
        json.insert("fundRedeemRules", R"([{"days":7,"rate":0.015}])");

        const Account a = AccountModel::fromJson(json).toEntity();

        // The fraction of 12.9 is cut off, not rounded. A fractional fundSharePrecision, by
        // contrast, fails the read.
        QCOMPARE(a.id, 12);
        QCOMPARE(a.accountName, QStringLiteral("港股"));
        QCOMPARE(a.brokerage, QStringLiteral("华泰"));
        QCOMPARE(a.initialFund, 10000.0);
        QCOMPARE(a.currentFund, 1.5);
        QCOMPARE(a.currentMarketValue, 2.5);
        QCOMPARE(a.totalAsset, 4.0);
        QCOMPARE(a.commissionRate, 0.00025);
        // Stays in thousandths, as the account form holds it, whereas hkMinCommission below turns
        // the same 5000 into 5.0.
        QCOMPARE(a.minCommission, 5000.0);
        QCOMPARE(a.status, 0);
        // A time of 0 is the epoch and not "no time"; in UTC+8 it reads eight in the morning.
        QCOMPARE(a.createTime, QStringLiteral("1970-01-01 08:00:00"));
        QCOMPARE(a.remark, QStringLiteral("备注"));
        QCOMPARE(a.accountType, 4);
        QCOMPARE(a.stampDutyRate, 0.0005);
        QCOMPARE(a.marginRate, 0.06);
        QCOMPARE(a.netDeposit, 100.5);
        QCOMPARE(a.hkCommissionRate, 0.0003);
        QCOMPARE(a.hkMinCommission, 5.0);
        QCOMPARE(a.hkPlatformFee, 15.0);
        QCOMPARE(a.hkClearingRate, 0.00002);
        QCOMPARE(a.usCommissionPerShare, 0.0049);
        // 990 thousandths become 0.99, while the per-share fee above is a plain number and is not
        // scaled.
        QCOMPARE(a.usMinCommission, 0.99);
        QCOMPARE(a.usPlatformPerShare, 0.005);
        QCOMPARE(a.usMinPlatform, 1.0);
        QCOMPARE(a.usClearingPerShare, 0.003);
        QCOMPARE(a.usMinClearing, 0.01);
        QCOMPARE(a.hkAvailableFund, 123.456);
        QCOMPARE(a.usAvailableFund, 2.0);
        QCOMPARE(a.hkTotalDebt, 3.0);
        QCOMPARE(a.usTotalDebt, 4.0);
        QCOMPARE(a.fundInnerEnabled, 1);
        QCOMPARE(a.fundInnerCommissionRate, 0.0001);
        QCOMPARE(a.fundInnerMinCommission, 0.2);
        QCOMPARE(a.fundInnerStampDutyRate, 0.1);
        QCOMPARE(a.fundInnerManagementRate, 0.2);
        QCOMPARE(a.fundInnerHandlingRate, 0.3);
        QCOMPARE(a.fundInnerClearingRate, 0.4);
        QCOMPARE(a.fundFeeMode, 2);
        QCOMPARE(a.fundSubscribeRate, 0.015);
        QCOMPARE(a.fundSubscribeMinFee, 1.0);
        QCOMPARE(a.fundSubscribeFlatFee, 2.0);
        QCOMPARE(a.fundFlatFeeThreshold, 5000.0);
        // The text is kept exactly as received and is not parsed at this stage.
        QCOMPARE(a.fundBackendRates, QStringLiteral(R"([{"years":1,"rate":0.01}])"));
        QCOMPARE(a.fundRedeemRules, QStringLiteral(R"([{"days":7,"rate":0.015}])"));
        QCOMPARE(a.fundServiceRate, 0.5);
        QCOMPARE(a.fundManageRate, 0.6);
        QCOMPARE(a.fundCustodyRate, 0.7);
        QCOMPARE(a.fundMinSubscribe, 10.0);
        QCOMPARE(a.fundSharePrecision, 2);
    }

    void createTimeIsLocalTimeAtTheEdgesOfTheDateRange_data()
    {
        QTest::addColumn<double>("msecs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("epoch") << 0.0 << "1970-01-01 08:00:00";
        // 1700000000 seconds are 22:13:20 UTC on 14 November, so the date also moves on by a day
        // in UTC+8. The remaining 123.9 milliseconds are not shown.
        QTest::newRow("fraction dropped") << 1700000000123.9 << "2023-11-15 06:13:20";
        // 8.64e15 milliseconds are exactly 100 million days after the epoch, the last moment of
        // the ECMAScript date range. The limit itself is still accepted.
        QTest::newRow("last day of the range") << 8.64e15 << "275760-09-13 08:00:00";
    }

    void createTimeIsLocalTimeAtTheEdgesOfTheDateRange()
    {
        QFETCH(double, msecs);
        QFETCH(QString, shown);
        QJsonObject json = minimal();
        json.insert("createTime", msecs);

        QCOMPARE(AccountModel::fromJson(json).toEntity().createTime, shown);
    }

    void aMemberOfTheWrongTypeFailsTheRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("id missing") << QByteArray(R"({"accountName":"a"})");
        QTest::newRow("id as text") << QByteArray(R"({"id":"7","accountName":"a"})");
        QTest::newRow("name missing") << QByteArray(R"({"id":7})");
        // Null counts as absent, which a required member cannot be; the optional members tested
        // below take their default instead.
        QTest::newRow("name null") << QByteArray(R"({"id":7,"accountName":null})");
        QTest::newRow("name a number") << QByteArray(R"({"id":7,"accountName":5})");
        QTest::newRow("real as text") << QByteArray(R"({"id":7,"accountName":"a","initialFund":"10"})");
        QTest::newRow("thousandths as bool")
            << QByteArray(R"({"id":7,"accountName":"a","hkMinCommission":true})");
        QTest::newRow("status as text") << QByteArray(R"({"id":7,"accountName":"a","status":"1"})");
        QTest::newRow("brokerage a number") << QByteArray(R"({"id":7,"accountName":"a","brokerage":3})");
        QTest::newRow("precision a fraction")
            << QByteArray(R"({"id":7,"accountName":"a","fundSharePrecision":2.5})");
        QTest::newRow("fee mode as text") << QByteArray(R"({"id":7,"accountName":"a","fundFeeMode":"1"})");
        QTest::newRow("createTime as text") << QByteArray(R"({"id":7,"accountName":"a","createTime":"0"})");
        // One millisecond past the last accepted moment; the number is below 2^53, so a double
        // still tells the two apart.
        QTest::newRow("createTime past the range")
            << QByteArray(R"({"id":7,"accountName":"a","createTime":8640000000000001})");
        QTest::newRow("remark an array") << QByteArray(R"({"id":7,"accountName":"a","remark":[]})");
    }

    void aMemberOfTheWrongTypeFailsTheRead()
    {
        QFETCH(QByteArray, json);
        // fromJson() alone has to throw, so a bad member is refused before toEntity() is ever
        // called.
        QVERIFY_THROWS_EXCEPTION(DataFormatError, AccountModel::fromJson(parsed(json)));
    }

    void theErrorNamesTheMember()
    {
        try {
            AccountModel::fromJson(parsed(R"({"id":7,"accountName":null})"));
            // Reached only if nothing was thrown; without it the test would pass when the bad name
            // is accepted.
            QFAIL("read should fail");
        } catch (const DataFormatError &error) {
            // Only the member's name is required in the message, so the rest of the wording may
            // change freely.
            QVERIFY2(error.message().contains("accountName"), qPrintable(error.message()));
        }
    }

    void nullTakesTheDefault()
    {
        // Covers two integers, an amount and a text, so that null is seen to give each kind its
        // own default: 1, 0.0 or an empty optional.
        const QJsonObject json = parsed(R"({"id":7,"accountName":"a","status":null,"accountType":null,
                                            "hkMinCommission":null,"remark":null})");
        const Account account = AccountModel::fromJson(json).toEntity();
        QCOMPARE(account.status, 1);
        QCOMPARE(account.accountType, 1);
        QCOMPARE(account.hkMinCommission, 0.0);
        QVERIFY(!account.remark);
    }

    void accountsDifferingInOneFieldAreNotEqual()
    {
        const Account first = AccountModel::fromJson(minimal()).toEntity();
        // Read a second time from the same JSON, so the pair starts out equal as two separate
        // objects.
        Account second = AccountModel::fromJson(minimal()).toEntity();
        QCOMPARE(first, second);

        // An optional text is the only difference, so equality has to look beyond the id and the
        // name.
        second.remark = QStringLiteral("不同");
        QVERIFY(!(first == second));
    }
};

VORNIC_TEST_GUILESS_MAIN(AccountModelTest)
#include "tst_account_model.moc"
