/*
 * Checks the path an account's data takes through its form: from defaults or a stored account into
 * editable texts, through the display and validation rules, and out again as the values to submit.
 * Fee tiers travel as JSON text in the account and as rows of strings in the form, so reading and
 * writing them are tested first. The later tests build on those results: which fee sets go with
 * which account type, and when hidden or collapsed settings are dropped, zeroed or sent back as
 * stored. Amounts are stored in thousandths but typed in whole units, so many expected numbers
 * differ by a factor of 1000. Each test builds its own form, and nothing is carried from one to
 * the next.
 */
#include "data/models/account_body.h"
#include "data/models/account_model.h"
#include "features/account/data/fee_tier_text.h"
#include "features/account/presentation/form/account_fee_defaults.h"
#include "features/account/presentation/form/account_form.h"
#include "features/account/presentation/form/account_form_rules.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Kind = FeeTierText::Kind;
using Rows = QList<FeeTierRow>;

// The default redemption tiers exactly as FeeTierText::write produces them: sorted by days, with a
// decimal point in each rate, so the last one is 0.0 and not 0. Tests compare against this string
// literally, so spacing and key order count.
const QString defaultRedeemText = QStringLiteral(
    R"([{"days":7,"rate":1.5},{"days":30,"rate":0.5},{"days":365,"rate":0.25},{"days":999999,"rate":0.0}])");

// `text` written inside a JSON string.
QByteArray quotedInJson(const QString &text)
{
    QByteArray quoted = text.toUtf8();
    // Escapes double quotes only. That is enough for tier texts, which hold no backslashes or
    // control characters; a text with either would need more escaping to stay valid JSON.
    quoted.replace('"', "\\\"");
    return quoted;
}

// Gives a form that already has a name and the fee defaults of the type. A test can then spoil one
// field and know that a failed check comes from that field; for type 1 the form passes
// AccountFormRules::isValid once its initial fund is in place.
AccountFormTexts newForm(int type)
{
    AccountFormTexts form = AccountForm::forNewAccount(1700000000000);
    form[AccountField::AccountName] = QStringLiteral("测试账户");
    form.accountType = type;
    // forNewAccount has already filled in the fees of type 1, so the defaults have to be applied
    // again for the type asked for. Without this a form of type 4 would still hold a commission of
    // 3.00 and empty Hong Kong fees.
    AccountFeeDefaults::apply(form, type);
    return form;
}

// Takes the same route as stored data, from JSON to model to entity, so the tests also cover the
// conversion of units and times. Malformed JSON does not fail here: Qt returns an empty object and
// the account comes out with default fields.
Account accountFrom(const char *json)
{
    return AccountModel::fromJson(QJsonDocument::fromJson(json).object()).toEntity();
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with the suffix _data supplies the
// rows for the slot of the same name without it. The two names must stay in step, or the test runs
// without its rows. A failing QCOMPARE or QVERIFY returns from the slot at once, so later checks
// in that row are not reached.
class AccountFormTest : public QObject
{
    Q_OBJECT

private slots:
    // Tier texts.

    void tierTextsReadIntoRows_data()
    {
        QTest::addColumn<QString>("text");
        // The kind is passed as a plain int and cast back in the test. QFETCH needs the same type
        // as the column was declared with, so the cast in the rows and the one in the test belong
        // together.
        QTest::addColumn<int>("kind");
        QTest::addColumn<Rows>("rows");
        // Numbers become strings without padding: 0.50 reads as "0.5" and an integer 0 as "0".
        QTest::newRow("numbers in their shortest form")
            << R"([{"days":7,"rate":1.5},{"days":30,"rate":0.50},{"days":365,"rate":0.25},{"days":999999,"rate":0}])"
            << int(Kind::Redemption) << Rows{{"7", "1.5"}, {"30", "0.5"}, {"365", "0.25"}, {"999999", "0"}};
        // A fraction of zero is the exception to the shortest form. 1.0 stays "1.0" and 0.0 stays
        // "0.0", so the row still shows that the number was written as a decimal.
        QTest::newRow("a written zero fraction is kept") << R"([{"days":7,"rate":1.0},{"days":30,"rate":0.0}])"
                                                         << int(Kind::Redemption) << Rows{{"7", "1.0"}, {"30", "0.0"}};
        QTest::newRow("strings as they are") << R"([{"days":"7","rate":"1.5 "}])" << int(Kind::Redemption)
                                             << Rows{{"7", "1.5 "}};
        // A missing member becomes the text "null", not an empty string. The user then sees a row
        // that needs correcting, and checkTierRate refuses that text.
        QTest::newRow("a missing member") << R"([{"days":7}])" << int(Kind::Redemption) << Rows{{"7", "null"}};
        QTest::newRow("order of the text kept") << R"([{"years":3,"rate":0.5},{"years":1,"rate":1.2}])"
                                                << int(Kind::Backend) << Rows{{"3", "0.5"}, {"1", "1.2"}};
        // Redemption tiers are keyed by days and back-end tiers by years. Reading a list with the
        // wrong kind keeps the row and its rate but finds no period, so the period reads "null".
        QTest::newRow("the other list's key") << R"([{"days":7,"rate":1}])" << int(Kind::Backend)
                                              << Rows{{"null", "1"}};
        QTest::newRow("blank") << "  " << int(Kind::Redemption) << Rows{};
        QTest::newRow("not JSON") << "[{days:7}]" << int(Kind::Redemption) << Rows{};
        QTest::newRow("an object") << "{}" << int(Kind::Redemption) << Rows{};
        // One element that is no object discards the whole list, including the valid row before
        // it. A partly read list could otherwise be saved over the stored one with tiers missing.
        QTest::newRow("an element that is no object") << R"([{"days":7,"rate":1},5])" << int(Kind::Redemption)
                                                      << Rows{};
        QTest::newRow("an empty array") << "[]" << int(Kind::Redemption) << Rows{};
    }

    void tierTextsReadIntoRows()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(Rows, rows);
        QCOMPARE(FeeTierText::read(text, Kind(kind)), rows);
    }

    void noTextGivesNoRows()
    {
        QVERIFY(FeeTierText::read(std::nullopt, Kind::Redemption).isEmpty());
    }

    // Writing is stricter than reading: it sorts, trims and turns the strings back into numbers.
    // The expected text is optional because no rows must give no text at all, which differs from
    // an empty JSON array.
    void tierRowsAreWrittenSortedWithDecimalRates_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dropRowsWithoutPeriod");
        QTest::addColumn<std::optional<QString>>("text");
        // The order is numeric. Compared as strings, "30" would come before "7"; as numbers the
        // result is 7, 30, 999999.
        QTest::newRow("out of order") << Rows{{"30", "0.5"}, {"7", "1.5"}, {"999999", "0"}} << int(Kind::Redemption)
                                      << false
                                      << std::optional<QString>(
                                             R"([{"days":7,"rate":1.5},{"days":30,"rate":0.5},)"
                                             R"({"days":999999,"rate":0.0}])");
        QTest::newRow("strings come back as numbers") << Rows{{" 7 ", " 1.5"}} << int(Kind::Redemption) << false
                                                      << std::optional<QString>(R"([{"days":7,"rate":1.5}])");
        QTest::newRow("whole rates as decimals") << Rows{{"1", "2"}} << int(Kind::Backend) << false
                                                 << std::optional<QString>(R"([{"years":1,"rate":2.0}])");
        // Text that is no number is written as 0 for the period as well as for the rate. Sorting
        // sees the converted value, so the "abc" row goes before the one with period 2.
        QTest::newRow("no numbers count as 0") << Rows{{"abc", "null"}, {"2", "1"}} << int(Kind::Backend) << false
                                               << std::optional<QString>(
                                                      R"([{"years":0,"rate":0.0},{"years":2,"rate":1.0}])");
        // With dropRowsWithoutPeriod set, a row survives only if its period is a positive whole
        // number. Blank, 0, -1, 1.5 and x are dropped. The last row stays because its period 2 is
        // good; its rate "abc" is merely written as 0.0.
        QTest::newRow("rows the user cannot see need a whole period")
            << Rows{{"", "1"}, {"0", "1"}, {"-1", "1"}, {"1.5", "1"}, {"x", "1"}, {"2", "abc"}} << int(Kind::Backend)
            << true << std::optional<QString>(R"([{"years":2,"rate":0.0}])");
        QTest::newRow("none left") << Rows{{"", "1"}} << int(Kind::Backend) << true << std::optional<QString>();
        QTest::newRow("no rows") << Rows{} << int(Kind::Redemption) << false << std::optional<QString>();
    }

    void tierRowsAreWrittenSortedWithDecimalRates()
    {
        QFETCH(Rows, rows);
        QFETCH(int, kind);
        QFETCH(bool, dropRowsWithoutPeriod);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(FeeTierText::write(rows, Kind(kind), dropRowsWithoutPeriod), text);
    }

    // Reading and then writing is not an identity on the text. The stored integer 0 is read as "0"
    // and written as 0.0, so the result equals defaultRedeemText and not the string that went in.
    // Code that looks for changes by comparing raw texts would see one here.
    void theDefaultTiersComeBackWithADecimalZero()
    {
        const QString stored = QStringLiteral(
            R"([{"days":7,"rate":1.5},{"days":30,"rate":0.5},{"days":365,"rate":0.25},{"days":999999,"rate":0}])");
        const Rows rows = FeeTierText::read(stored, Kind::Redemption);
        QCOMPARE(FeeTierText::write(rows, Kind::Redemption), std::optional<QString>(defaultRedeemText));
    }

    // Defaults by type.

    void eachTypeGetsItsBasicFees_data()
    {
        QTest::addColumn<int>("type");
        // The four fees are, in order, commission rate, minimum commission, stamp duty rate and
        // margin rate. The test builds its actual list in the same order.
        QTest::addColumn<QStringList>("fees");
        QTest::newRow("A shares") << 1 << QStringList{"3.00", "5.00", "5.00", "6.00"};
        QTest::newRow("margin") << 3 << QStringList{"3.00", "5.00", "5.00", "6.00"};
        QTest::newRow("Hong Kong") << 4 << QStringList{"0.00", "0.00", "0.00", "6.00"};
        QTest::newRow("US") << 5 << QStringList{"0.00", "0.00", "0.00", "6.00"};
        QTest::newRow("funds") << 6 << QStringList{"0.00", "0.00", "0.00", "0.00"};
        // A code without defaults of its own falls back to the same four fees as type 1.
        QTest::newRow("an unknown code") << 2 << QStringList{"3.00", "5.00", "5.00", "6.00"};
    }

    void eachTypeGetsItsBasicFees()
    {
        QFETCH(int, type);
        QFETCH(QStringList, fees);
        AccountFormTexts form = AccountForm::forNewAccount(0);
        // All four basic fees start at 9.99, a value found in no default set. A fee that apply
        // failed to overwrite would show up, even where the expected default is 0.00.
        for (AccountField field : {AccountField::CommissionRate, AccountField::MinCommission,
                                   AccountField::StampDutyRate, AccountField::MarginRate})
            form[field] = QStringLiteral("9.99");
        form.etfFeeEnabled = true;
        // These texts are markers. Applying a type may replace only the foreign or fund set that
        // belongs to it, so "hk" survives for types other than 4, "us" for types other than 5 and
        // "fund" for types other than 6. The ETF text stays in each case, although the ETF switch
        // itself is turned off.
        form[AccountField::EtfCommissionRate] = QStringLiteral("0.8");
        form[AccountField::HkCommissionRate] = QStringLiteral("hk");
        form[AccountField::UsCommissionPerShare] = QStringLiteral("us");
        form[AccountField::FundManageRate] = QStringLiteral("fund");

        AccountFeeDefaults::apply(form, type);

        // The extra parentheses are needed because the preprocessor does not treat braces as
        // grouping. Without them the commas inside the list would split it into several macro
        // arguments.
        QCOMPARE((QStringList{form[AccountField::CommissionRate], form[AccountField::MinCommission],
                              form[AccountField::StampDutyRate], form[AccountField::MarginRate]}),
                 fees);
        QVERIFY(!form.etfFeeEnabled);
        QCOMPARE(form[AccountField::EtfCommissionRate], QStringLiteral("0.8"));
        QCOMPARE(form[AccountField::HkCommissionRate], type == 4 ? QStringLiteral("1.00") : QStringLiteral("hk"));
        QCOMPARE(form[AccountField::UsCommissionPerShare], type == 5 ? QStringLiteral("0.29") : QStringLiteral("us"));
        QCOMPARE(form[AccountField::FundManageRate], type == 6 ? QStringLiteral("1.50") : QStringLiteral("fund"));
    }

    void foreignAndFundSetsHaveTheirDefaults()
    {
        AccountFormTexts form = AccountForm::forNewAccount(0);
        AccountFeeDefaults::apply(form, 4);
        QCOMPARE((QStringList{form[AccountField::HkCommissionRate], form[AccountField::HkMinCommission],
                              form[AccountField::HkPlatformFee], form[AccountField::HkClearingRate]}),
                 (QStringList{"1.00", "5.00", "30.00", "0.42"}));
        AccountFeeDefaults::apply(form, 5);
        QCOMPARE((QStringList{form[AccountField::UsCommissionPerShare], form[AccountField::UsMinCommission],
                              form[AccountField::UsPlatformPerShare], form[AccountField::UsMinPlatform],
                              form[AccountField::UsClearingPerShare], form[AccountField::UsMinClearing]}),
                 (QStringList{"0.29", "0.99", "0.50", "5.00", "0.30", "0.01"}));

        // Puts the fund settings into a state that differs from the defaults before type 6 is
        // applied. The checks below then prove a real reset: collapsed, mode 1, no back-end rows,
        // four redemption rows and a share precision of 2.
        form.fundFeesExpanded = true;
        form.fundFeeMode = 2;
        form.backendTiers = {{"1", "1.2"}};
        form.fundSharePrecision = 4;
        AccountFeeDefaults::apply(form, 6);
        QVERIFY(!form.fundFeesExpanded);
        QCOMPARE(form.fundFeeMode, 1);
        QVERIFY(form.backendTiers.isEmpty());
        QCOMPARE(form.redeemTiers, (Rows{{"7", "1.5"}, {"30", "0.5"}, {"365", "0.25"}, {"999999", "0"}}));
        QCOMPARE((QStringList{form[AccountField::FundSubscribeRate], form[AccountField::FundSubscribeMinFee],
                              form[AccountField::FundSubscribeFlatFee], form[AccountField::FundFlatFeeThreshold],
                              form[AccountField::FundServiceRate], form[AccountField::FundManageRate],
                              form[AccountField::FundCustodyRate], form[AccountField::FundMinSubscribe]}),
                 (QStringList{"1.50", "10.00", "1000.00", "1000000", "0.00", "1.50", "0.25", "10"}));
        QCOMPARE(form.fundSharePrecision, 2);
    }

    // Only type 6 resets the tier rows. Applying type 1 to a form with edited rows keeps both
    // lists, so rows entered before a change of type are not lost by that change.
    void anotherTypeLeavesTheTierRowsAlone()
    {
        AccountFormTexts form = newForm(6);
        form.redeemTiers = {{"10", "1"}};
        form.backendTiers = {{"2", "0.5"}};
        AccountFeeDefaults::apply(form, 1);
        QCOMPARE(form.redeemTiers, (Rows{{"10", "1"}}));
        QCOMPARE(form.backendTiers, (Rows{{"2", "0.5"}}));
    }

    // What a new and a stored account start with.

    void aNewAccountStartsOnTypeOne()
    {
        // Only the basic fees are filled in at the start. The Hong Kong and fund texts stay empty,
        // and there are no tier rows, until the defaults of those types are applied.
        const AccountFormTexts form = AccountForm::forNewAccount(1700000000123);
        QCOMPARE(form.accountType, 1);
        QCOMPARE(form.createTimeMs, 1700000000123);
        QCOMPARE(form[AccountField::InitialFund], QStringLiteral("10000.00"));
        QCOMPARE(form[AccountField::CommissionRate], QStringLiteral("3.00"));
        QCOMPARE(form[AccountField::MinCommission], QStringLiteral("5.00"));
        QCOMPARE(form[AccountField::StampDutyRate], QStringLiteral("5.00"));
        QCOMPARE(form[AccountField::MarginRate], QStringLiteral("6.00"));
        QVERIFY(form[AccountField::HkCommissionRate].isEmpty());
        QVERIFY(form[AccountField::FundManageRate].isEmpty());
        QVERIFY(form.redeemTiers.isEmpty());
        QCOMPARE(form.fundSharePrecision, 2);
        QVERIFY(!form.etfFeeEnabled && !form.fundFeesExpanded && !form.importLater);
    }

    // Stored amounts are in thousandths, rates are stored as they are. Formatting pads to a number
    // of decimals that depends on the field but never cuts digits off: 123456789 shows as
    // 123456.789, 0.00265 stays whole, and 0.2 becomes 0.2000 for the ETF management rate.
    // Rounding here would change the account when it is saved again.
    void aStoredAccountShowsAllItsDecimals()
    {
        const Account account = accountFrom(R"({"id":5,"accountName":"港股","accountType":4,
            "initialFund":123456789,"commissionRate":2.5,"minCommission":5000,"stampDutyRate":0.265,
            "hkCommissionRate":3,"hkMinCommission":3000,"hkPlatformFee":15000,"hkClearingRate":0.00265,
            "fundInnerEnabled":1,"fundInnerCommissionRate":0.5,"fundInnerMinCommission":200,
            "fundInnerManagementRate":0.2,"fundFlatFeeThreshold":1000000000,"fundMinSubscribe":10000,
            "fundSharePrecision":4,"fundFeeMode":3,"createTime":1700000000000})");

        const AccountFormTexts form = AccountForm::forAccount(account, 0);

        QCOMPARE(form.accountType, 4);
        QCOMPARE(form[AccountField::AccountName], QStringLiteral("港股"));
        QCOMPARE(form[AccountField::InitialFund], QStringLiteral("123456.789"));
        QCOMPARE(form[AccountField::CommissionRate], QStringLiteral("2.50"));
        // The minimum commission always has three decimals in this form, while the Hong Kong
        // minimum, stored as 3000, shows as 3.00.
        QCOMPARE(form[AccountField::MinCommission], QStringLiteral("5.000"));
        QCOMPARE(form[AccountField::StampDutyRate], QStringLiteral("0.265"));
        // The stored account has no margin rate, so the field shows the default of 6.00 instead of
        // staying empty.
        QCOMPARE(form[AccountField::MarginRate], QStringLiteral("6.00"));
        QCOMPARE(form[AccountField::HkCommissionRate], QStringLiteral("3.00"));
        QCOMPARE(form[AccountField::HkMinCommission], QStringLiteral("3.00"));
        QCOMPARE(form[AccountField::HkPlatformFee], QStringLiteral("15.00"));
        QCOMPARE(form[AccountField::HkClearingRate], QStringLiteral("0.00265"));
        QCOMPARE(form[AccountField::EtfMinCommission], QStringLiteral("0.20"));
        QCOMPARE(form[AccountField::EtfManagementRate], QStringLiteral("0.2000"));
        QCOMPARE(form[AccountField::FundFlatFeeThreshold], QStringLiteral("1000000"));
        QCOMPARE(form[AccountField::FundMinSubscribe], QStringLiteral("10"));
        QVERIFY(form.etfFeeEnabled);
        QCOMPARE(form.fundFeeMode, 3);
        QCOMPARE(form.fundSharePrecision, 4);
        QCOMPARE(form.createTimeMs, 1700000000000);
        // Stored fund settings do not open the fund section. While it is closed, an edit sends the
        // stored settings and not the texts.
        QVERIFY(!form.fundFeesExpanded);
    }

    void aCreationTimeIsBeijingsWhateverTheComputersZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("created");
        // The row after this loop uses a POSIX zone rule: summer time starts on the second Sunday
        // of March, which is 8 March in 2026. Code that read 02:30 as local time would land on an
        // hour missing from that clock and come back shifted.
        for (const auto &[name, zone] : ZoneScope::farZones())
            QTest::newRow(name) << zone << ZoneScope::beijing(QDate(2026, 12, 13), QTime(0, 30));
        // 02:30 on that day does not exist on the computer's clock, which skips from 02:00 to 03:00.
        QTest::newRow("US Pacific, the hour skipped for summer time")
            << QByteArray("PST8PDT,M3.2.0,M11.1.0") << ZoneScope::beijing(QDate(2026, 3, 8), QTime(2, 30));
    }

    // Given a computer in another zone, an account created at 00:30 in Beijing (the day before in UTC)
    // reads as that day and time, and its form keeps the moment it was created at.
    void aCreationTimeIsBeijingsWhateverTheComputersZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, created);
        // Has to stand before the account is parsed and live until the end of the slot, because
        // the zone could affect two steps: turning milliseconds into text in the entity, and
        // turning that text back into milliseconds in the form.
        const ZoneScope computer(zone);
        const qint64 createdMs = created.toMSecsSinceEpoch();
        const QByteArray json
            = QStringLiteral(R"({"id":5,"accountName":"A","createTime":%1})").arg(createdMs).toUtf8();
        const Account account = accountFrom(json.constData());
        const QString written = created.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // The entity holds the time as text without a zone. The form can only recover createdMs if
        // it reads that text as Beijing time, so both directions must agree on the zone.
        QCOMPARE(account.createTime, std::optional<QString>(written + QStringLiteral(":00")));
        QCOMPARE(AccountForm::forAccount(account, 0).createTimeMs, createdMs);
        QCOMPARE(AccountForm::createTimeText(createdMs), written);
    }

    // The second argument of forAccount is a fallback for the creation time, used only when the
    // account has none. The other tests pass 0 there since their accounts have a time or do not
    // look at it. A missing account type likewise becomes 1.
    void aStoredAccountWithoutACreationTimeTakesNow()
    {
        const Account account = accountFrom(R"({"id":5,"accountName":"A"})");
        QCOMPARE(AccountForm::forAccount(account, 42).createTimeMs, 42);
        QCOMPARE(AccountForm::forAccount(account, 42).accountType, 1);
    }

    // After one account is saved, the form is reused for the next. Fees go back to the defaults of
    // the type that was kept, so the US minimum edited to 2 returns to 0.99 and not to a type 1
    // value. The creation time 99 is kept and not replaced by the current time.
    void continuingKeepsTypeAndTimeAndResetsTheRest()
    {
        AccountFormTexts form = newForm(5);
        form[AccountField::Brokerage] = QStringLiteral("富途");
        form[AccountField::Remark] = QStringLiteral("备注");
        form[AccountField::UsMinCommission] = QStringLiteral("2");
        form.importLater = true;
        form[AccountField::InitialFund] = QStringLiteral("0");
        form.createTimeMs = 99;

        AccountForm::prepareNextAccount(form);

        QVERIFY(form[AccountField::AccountName].isEmpty());
        QVERIFY(form[AccountField::Brokerage].isEmpty());
        QVERIFY(form[AccountField::Remark].isEmpty());
        QCOMPARE(form[AccountField::InitialFund], QStringLiteral("10000.00"));
        QVERIFY(!form.importLater);
        QCOMPARE(form[AccountField::UsMinCommission], QStringLiteral("0.99"));
        QCOMPARE(form.accountType, 5);
        QCOMPARE(form.createTimeMs, 99);
    }

    // Submission.

    void aNewStockAccountSendsItsTexts()
    {
        // Covers what leaves the form for type 1: the name is trimmed, a blank remark becomes no
        // value, and fees of other types are left out. The Hong Kong rate of 7 is therefore sent
        // as 0, and the margin rate has no value although the form holds the text 6.00.
        AccountFormTexts form = newForm(1);
        form[AccountField::AccountName] = QStringLiteral("  中信-主账户 ");
        form[AccountField::InitialFund] = QStringLiteral("20000.5");
        form[AccountField::CommissionRate] = QStringLiteral("2.5");
        form[AccountField::MinCommission] = QStringLiteral("1.0045");
        form[AccountField::HkCommissionRate] = QStringLiteral("7");

        const AccountFormValues v = AccountForm::values(form, std::nullopt);

        QCOMPARE(v.accountName, QStringLiteral("中信-主账户"));
        QCOMPARE(v.brokerage, QString());
        QCOMPARE(v.remark, std::optional<QString>());
        QCOMPARE(v.initialFund, 20000.5);
        QCOMPARE(v.commissionRate, 2.5);
        // The minimum commission leaves in thousandths, while the initial fund above stays in
        // whole units. 1.0045 is 1004.5 thousandths and rounds up to 1005. The form rules refuse
        // more than three decimals, but values does its own rounding and does not rely on that
        // check.
        QCOMPARE(v.minCommission, 1005);
        QCOMPARE(v.stampDutyRate, 5.0);
        QCOMPARE(v.accountType, 1);
        // The creation time is sent as a string of milliseconds since the epoch, not as a
        // formatted date.
        QCOMPARE(v.createTime, std::optional<QString>("1700000000000"));
        QCOMPARE(v.marginRate, std::optional<double>());
        QCOMPARE(v.hkCommissionRate, 0.0);
        QCOMPARE(v.fundInnerEnabled, std::optional<int>(0));
        QCOMPARE(v.fundInnerCommissionRate, 0.0);
        QCOMPARE(v.fundFeeMode, std::optional<int>());
        QCOMPARE(v.fundRedeemRules, std::optional<QString>());
        QCOMPARE(v.fundSharePrecision, 2);
    }

    // The enabled flag has three states: 1 for on, 0 for off, and no value for fund accounts,
    // which have no ETF group even when the switch in the form is on.
    void theEtfGroupGoesWithTheSwitch_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("on");
        QTest::addColumn<std::optional<int>>("enabled");
        QTest::addColumn<double>("managementRate");
        QTest::newRow("A shares, on") << 1 << true << std::optional<int>(1) << 0.2;
        QTest::newRow("A shares, off") << 1 << false << std::optional<int>(0) << 0.0;
        // The management rate is not shown for Hong Kong accounts, yet its text is sent.
        // Visibility decides what is checked; for this group the switch decides what is sent.
        QTest::newRow("Hong Kong, on: hidden texts too") << 4 << true << std::optional<int>(1) << 0.2;
        QTest::newRow("US, off") << 5 << false << std::optional<int>(0) << 0.0;
        QTest::newRow("funds have none") << 6 << true << std::optional<int>() << 0.0;
    }

    void theEtfGroupGoesWithTheSwitch()
    {
        QFETCH(int, type);
        QFETCH(bool, on);
        QFETCH(std::optional<int>, enabled);
        QFETCH(double, managementRate);
        AccountFormTexts form = newForm(type);
        form.etfFeeEnabled = on;
        form[AccountField::EtfCommissionRate] = QStringLiteral("0.5");
        form[AccountField::EtfMinCommission] = QString();
        form[AccountField::EtfManagementRate] = QStringLiteral("0.2");
        // A text that is no number is sent as 0, the same as the blank minimum commission above.
        form[AccountField::EtfStampDutyRate] = QStringLiteral("left behind");

        const AccountFormValues v = AccountForm::values(form, std::nullopt);

        QCOMPARE(v.fundInnerEnabled, enabled);
        // Comparing an empty optional with 1 gives false, so the fund row expects 0.0 here without
        // a case of its own.
        QCOMPARE(v.fundInnerCommissionRate, enabled == 1 ? 0.5 : 0.0);
        QCOMPARE(v.fundInnerMinCommission, 0.0);
        QCOMPARE(v.fundInnerManagementRate, managementRate);
        QCOMPARE(v.fundInnerStampDutyRate, 0.0);
    }

    void foreignSetsGoOnlyWithTheirType_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("Hong Kong") << 4;
        QTest::newRow("US") << 5;
        QTest::newRow("margin") << 3;
    }

    void foreignSetsGoOnlyWithTheirType()
    {
        QFETCH(int, type);
        AccountFormTexts form = newForm(type);
        // Fills both foreign sets on purpose, so the form holds real Hong Kong and US fees
        // whatever its type. A zero in the result then means that the set was left out, not that
        // its texts were empty.
        AccountFeeDefaults::apply(form, 4);
        AccountFeeDefaults::apply(form, 5);
        // Set again after both calls to apply, so the outcome depends on the type of the row and
        // not on whatever those calls did to the form.
        form.accountType = type;
        form[AccountField::CommissionRate] = QStringLiteral("not a number");

        const AccountFormValues v = AccountForm::values(form, std::nullopt);

        QCOMPARE(v.hkPlatformFee, type == 4 ? 30.0 : 0.0);
        QCOMPARE(v.usMinPlatform, type == 5 ? 5.0 : 0.0);
        QCOMPARE(v.marginRate, std::optional<double>(6.0));
        // A hidden text that is no number never stops the request.
        QCOMPARE(v.commissionRate, 0.0);
    }

    void noInitialFundWhenItIsImportedLaterOrAFundAccount()
    {
        AccountFormTexts later = newForm(1);
        later.importLater = true;
        later[AccountField::InitialFund] = QStringLiteral("0");
        QCOMPARE(AccountForm::values(later, std::nullopt).initialFund, 0.0);

        // A fund account gets no initial fund even though the form still holds 10000.00: the type
        // outweighs the text. This applies to a new account; an edit sends the stored amount back.
        AccountFormTexts fund = newForm(6);
        fund[AccountField::InitialFund] = QStringLiteral("10000.00");
        QCOMPARE(AccountForm::values(fund, std::nullopt).initialFund, 0.0);
    }

    // The form does hold the fund defaults, such as a management rate of 1.50 and four redemption
    // rows. While the section is collapsed none of them is sent: rates go out as 0, and the mode
    // and the tier texts have no value.
    void aCollapsedNewFundAccountSendsNoFundSettings()
    {
        const AccountFormValues v = AccountForm::values(newForm(6), std::nullopt);
        QCOMPARE(v.fundFeeMode, std::optional<int>());
        QCOMPARE(v.fundSubscribeRate, 0.0);
        QCOMPARE(v.fundManageRate, 0.0);
        QCOMPARE(v.fundMinSubscribe, 0.0);
        QCOMPARE(v.fundRedeemRules, std::optional<QString>());
        QCOMPARE(v.fundBackendRates, std::optional<QString>());
        QCOMPARE(v.fundInnerEnabled, std::optional<int>());
    }

    // Opening the section makes the texts count. The redemption rows are given out of order and
    // are sent sorted by days.
    void anExpandedFundAccountSendsItsSettingsAndTiers()
    {
        AccountFormTexts form = newForm(6);
        form.fundFeesExpanded = true;
        form.fundFeeMode = 1;
        form[AccountField::FundSubscribeRate] = QStringLiteral("1.2");
        form[AccountField::FundFlatFeeThreshold] = QStringLiteral("500000");
        form.redeemTiers = {{"30", "0.5"}, {"7", "1.5"}, {"999999", "0"}};
        form.backendTiers = {{"3", "0.5"}, {"", "1"}};

        const AccountFormValues v = AccountForm::values(form, std::nullopt);

        QCOMPARE(v.fundFeeMode, std::optional<int>(1));
        QCOMPARE(v.fundSubscribeRate, 1.2);
        QCOMPARE(v.fundSubscribeMinFee, 10.0);
        QCOMPARE(v.fundFlatFeeThreshold, 500000.0);
        QCOMPARE(v.fundManageRate, 1.5);
        QCOMPARE(v.fundMinSubscribe, 10.0);
        QCOMPARE(v.fundRedeemRules,
                 std::optional<QString>(
                     R"([{"days":7,"rate":1.5},{"days":30,"rate":0.5},{"days":999999,"rate":0.0}])"));
        // Back-end rows are hidden outside mode 2: one without a period is left out.
        QCOMPARE(v.fundBackendRates, std::optional<QString>(R"([{"years":3,"rate":0.5}])"));

        // In mode 2 the back-end rows are the visible ones. The emptied redemption list has to
        // give no value, not the text of an empty array.
        form.fundFeeMode = 2;
        form.redeemTiers.clear();
        form.backendTiers = {{"3", "0.5"}};
        const AccountFormValues modeTwo = AccountForm::values(form, std::nullopt);
        QCOMPARE(modeTwo.fundFeeMode, std::optional<int>(2));
        QCOMPARE(modeTwo.fundRedeemRules, std::optional<QString>());
        QCOMPARE(modeTwo.fundBackendRates, std::optional<QString>(R"([{"years":3,"rate":0.5}])"));
    }

    // With the section collapsed, an edit takes the fund settings from the stored account and
    // ignores the texts, so the 9 typed here is not sent. The tier texts bypass parsing too: "not
    // json" would read as no rows and be lost if it went through FeeTierText.
    void aCollapsedEditSendsTheStoredFundSettings()
    {
        QJsonObject json = QJsonDocument::fromJson(R"({"id":3,"accountName":"基金","accountType":6,"fundFeeMode":2,
            "fundSubscribeRate":0.15,"fundSubscribeFlatFee":1000000,"fundManageRate":1.2,
            "fundRedeemRules":"not json","fundSharePrecision":4})").object();
        // Inserted into the object as a string value, so the tier text needs no escaping inside
        // the JSON literal above.
        json.insert("fundBackendRates", QStringLiteral("[{'years':1,'rate':1.5}]").replace(u'\'', u'"'));
        const Account account = AccountModel::fromJson(json).toEntity();
        AccountFormTexts form = AccountForm::forAccount(account, 0);
        form[AccountField::FundSubscribeRate] = QStringLiteral("9");

        const AccountFormValues v = AccountForm::values(form, account);

        QCOMPARE(v.fundFeeMode, std::optional<int>(2));
        QCOMPARE(v.fundSubscribeRate, 0.15);
        // Stored as 1000000 thousandths, sent as 1000 whole units.
        QCOMPARE(v.fundSubscribeFlatFee, 1000.0);
        QCOMPARE(v.fundManageRate, 1.2);
        QCOMPARE(v.fundBackendRates, account.fundBackendRates);
        QCOMPARE(v.fundRedeemRules, std::optional<QString>("not json"));
        QCOMPARE(v.fundSharePrecision, 4);
    }

    // Saving an account without touching anything sends back what is stored.
    void anUntouchedEditChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // Wrapped in QByteArray because the column has that type. Qt Test turns a bare string
        // literal into a QString, which would not match the column.
        QTest::newRow("A shares") << QByteArray(R"({"id":1,"accountName":"华泰A股","brokerage":"华泰证券",
            "initialFund":500000000,"commissionRate":2.5,"minCommission":5000,"remark":"主账户","accountType":1,
            "stampDutyRate":5,"fundInnerEnabled":1,"fundInnerCommissionRate":0.5,"fundInnerMinCommission":200,
            "fundInnerStampDutyRate":0,"fundInnerManagementRate":0.0041,"fundInnerHandlingRate":0.0487,
            "fundInnerClearingRate":0})");
        // Commission and stamp duty are not shown for this type, yet the stored stamp duty of 10
        // must come back and not be zeroed for being hidden.
        QTest::newRow("Hong Kong") << QByteArray(R"({"id":2,"accountName":"富途港股","brokerage":"富途证券",
            "initialFund":300000000,"commissionRate":0,"minCommission":0,"accountType":4,"stampDutyRate":10,
            "marginRate":6.8,"hkCommissionRate":3,"hkMinCommission":3000,"hkPlatformFee":15000,
            "hkClearingRate":0.00265})");
        // Holds the smallest amounts: a minimum commission of 1 is 0.001 in the form. With only
        // two decimals it would be saved back as 0.
        QTest::newRow("US") << QByteArray(R"({"id":6,"accountName":"盈透","initialFund":1000,
            "commissionRate":0,"minCommission":1,"accountType":5,"stampDutyRate":0,"marginRate":5.125,
            "usCommissionPerShare":0.35,"usMinCommission":350,"usPlatformPerShare":0.005,"usMinPlatform":1000,
            "usClearingPerShare":0.0003,"usMinClearing":10})");
        // Here the initial fund of 100000000 has to survive, whereas a new fund account sends 0.
        // Passing the stored account to values makes the difference.
        QTest::newRow("funds") << QByteArray(R"({"id":3,"accountName":"天天基金","brokerage":"天天基金",
            "initialFund":100000000,"commissionRate":0,"minCommission":0,"accountType":6,"stampDutyRate":0,
            "fundFeeMode":1,"fundSubscribeRate":0.15,"fundSubscribeMinFee":0,"fundSubscribeFlatFee":1000000,
            "fundFlatFeeThreshold":1000000000,"fundRedeemRules":"REDEEM",
            "fundServiceRate":0,"fundManageRate":1.2,"fundCustodyRate":0.2,"fundMinSubscribe":10000,
            "fundSharePrecision":4})")
                                      .replace("REDEEM", quotedInJson(defaultRedeemText));
    }

    void anUntouchedEditChangesNothing()
    {
        QFETCH(QByteArray, stored);
        const QJsonObject json = QJsonDocument::fromJson(stored).object();
        // Guards against a mistake in a row. Invalid JSON parses to an empty object, and the loop
        // below would then pass without comparing anything.
        QVERIFY(!json.isEmpty());
        const Account account = AccountModel::fromJson(json).toEntity();

        // The account is needed twice: once to fill the texts, and again so that settings the form
        // does not show can be taken from the stored account.
        const AccountFormValues values = AccountForm::values(AccountForm::forAccount(account, 0), account);
        const QJsonObject body = QJsonDocument::fromJson(AccountBody::forEdit(values).toJson()).object();

        // Walks the stored members, so the body may hold more than the account did. A setting that
        // is missing in the row's JSON is not compared.
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() == QLatin1String("id"))
                continue;
            QVERIFY2(body.contains(it.key()), qPrintable(it.key()));
            if (it.value().isString())
                QCOMPARE(body.value(it.key()).toString(), it.value().toString());
            else
                QCOMPARE(body.value(it.key()).toDouble(), it.value().toDouble());
        }
    }

    // What is shown and checked.

    void fieldsShownByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("etfOn");
        QTest::addColumn<QList<bool>>("shown");
        // commission, stamp duty, margin, HK platform, US min platform, ETF commission, ETF 证管, initial fund
        QTest::newRow("A shares") << 1 << true << QList<bool>{true, true, false, false, false, true, true, true};
        QTest::newRow("margin, ETF off") << 3 << false
                                         << QList<bool>{true, true, true, false, false, false, false, true};
        // The ETF commission is shown with the switch on, but the ETF management rate is not:
        // unlike for A shares, it stays hidden for Hong Kong and US accounts.
        QTest::newRow("Hong Kong") << 4 << true << QList<bool>{false, false, true, true, false, true, false, true};
        QTest::newRow("US") << 5 << true << QList<bool>{false, false, true, false, true, true, false, true};
        QTest::newRow("funds") << 6 << true << QList<bool>{false, false, false, false, false, false, false, false};
    }

    void fieldsShownByType()
    {
        QFETCH(int, type);
        QFETCH(bool, etfOn);
        QFETCH(QList<bool>, shown);
        AccountFormTexts form = newForm(type);
        form.etfFeeEnabled = etfOn;
        // The order has to match the columns of the expected lists, because the results are
        // compared position by position.
        const QList<AccountField> fields{AccountField::CommissionRate,    AccountField::StampDutyRate,
                                         AccountField::MarginRate,        AccountField::HkPlatformFee,
                                         AccountField::UsMinPlatform,     AccountField::EtfCommissionRate,
                                         AccountField::EtfManagementRate, AccountField::InitialFund};
        QList<bool> actual;
        for (AccountField field : fields)
            actual.append(AccountFormRules::isShown(field, form, false));
        QCOMPARE(actual, shown);
        // With the last argument true the initial fund is shown for each type in the rows, fund
        // accounts included, where it was hidden with false.
        QVERIFY(AccountFormRules::isShown(AccountField::InitialFund, form, true));
    }

    void shownFieldsAreChecked_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << int(AccountField::AccountName) << "  " << "请输入账户名称";
        QTest::newRow("blank fund") << int(AccountField::InitialFund) << "" << "请输入金额";
        QTest::newRow("no fund") << int(AccountField::InitialFund) << "0" << "请输入大于0的有效金额";
        QTest::newRow("blank commission") << int(AccountField::CommissionRate) << "" << "请输入数值";
        // A commission must be above 0, while minimums and ETF rates may be 0. The wording of the
        // message follows that limit.
        QTest::newRow("zero commission") << int(AccountField::CommissionRate) << "0" << "请输入大于0的有效数值";
        QTest::newRow("zero minimum is fine") << int(AccountField::MinCommission) << "0" << "";
        QTest::newRow("negative minimum") << int(AccountField::MinCommission) << "-1" << "请输入大于等于0的有效数值";
        QTest::newRow("letters in ETF") << int(AccountField::EtfClearingRate) << "abc" << "请输入大于等于0的有效数值";
        // Amounts have an upper limit and rates do not. The same twenty digits are refused for the
        // initial fund and the minimum commission but accepted as a commission rate.
        const QString tooLarge = QStringLiteral("金额超出可记录的范围，请检查输入");
        QTest::newRow("fund beyond the journal's range")
            << int(AccountField::InitialFund) << "99999999999999999999" << tooLarge;
        QTest::newRow("minimum beyond the journal's range")
            << int(AccountField::MinCommission) << "99999999999999999999" << tooLarge;
        QTest::newRow("a large rate is no amount")
            << int(AccountField::CommissionRate) << "99999999999999999999" << "";
        QTest::newRow("fund with an exponent")
            << int(AccountField::InitialFund) << "1e3" << "请输入大于0的有效金额";
        QTest::newRow("commission with an exponent")
            << int(AccountField::CommissionRate) << "3e0" << "请输入大于0的有效数值";
        QTest::newRow("minimum with an exponent")
            << int(AccountField::MinCommission) << "5e0" << "请输入大于等于0的有效数值";
        QTest::newRow("rate with a plus")
            << int(AccountField::EtfClearingRate) << "+1" << "请输入大于等于0的有效数值";
        // Amounts are kept in thousandths. 100.0001 would be 100000.1 of them, which cannot be
        // stored exactly, so the text is refused and not rounded. Rates have no such limit, as the
        // 0.00265 row shows.
        QTest::newRow("fund finer than a thousandth")
            << int(AccountField::InitialFund) << "100.0001" << "金额最多保留三位小数";
        QTest::newRow("minimum finer than a thousandth")
            << int(AccountField::MinCommission) << "5.0005" << "金额最多保留三位小数";
        QTest::newRow("a rate keeps its decimals") << int(AccountField::EtfClearingRate) << "0.00265" << "";
    }

    void shownFieldsAreChecked()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        AccountFormTexts form = newForm(1);
        form.etfFeeEnabled = true;
        // With the switch on, the ETF fields are shown and checked, so each gets a 0 that passes.
        form[AccountField::EtfCommissionRate] = QStringLiteral("0");
        form[AccountField::EtfMinCommission] = QStringLiteral("0");
        form[AccountField::EtfManagementRate] = QStringLiteral("0");
        form[AccountField::EtfHandlingRate] = QStringLiteral("0");
        form[AccountField::EtfClearingRate] = QStringLiteral("0");
        form[AccountField::EtfStampDutyRate] = QStringLiteral("0");
        // Proves that the form is valid before one field is changed. Otherwise the isValid check
        // at the end could fail for a reason unrelated to the row.
        QVERIFY(AccountFormRules::isValid(form, false));
        form[AccountField(field)] = text;

        const auto check = AccountFormRules::check(AccountField(field), form, false);

        // No message and an empty message are treated alike here, so an empty string in a row
        // means that the text passes.
        QCOMPARE(check.value_or(QString()), message);
        QCOMPARE(AccountFormRules::isValid(form, false), message.isEmpty());
    }

    // Two cases switch the check off: the fund will be imported later, or the last argument is
    // true. importLater is set back to false before the second case, so each is tested alone.
    void theInitialFundIsNotCheckedWhenItCannotBeTyped()
    {
        AccountFormTexts form = newForm(1);
        form[AccountField::InitialFund] = QString();
        QVERIFY(!AccountFormRules::isValid(form, false));
        form.importLater = true;
        QVERIFY(AccountFormRules::isValid(form, false));
        form.importLater = false;
        QVERIFY(AccountFormRules::isValid(form, true));
    }

    void hiddenFieldsAreNotChecked()
    {
        AccountFormTexts form = newForm(4);
        form[AccountField::CommissionRate] = QStringLiteral("abc");
        form[AccountField::EtfManagementRate] = QStringLiteral("abc");
        form.etfFeeEnabled = true;
        // These four ETF fields are shown for Hong Kong and have to hold valid texts. The hidden
        // management rate keeps "abc" and must not count.
        for (AccountField field : {AccountField::EtfCommissionRate, AccountField::EtfMinCommission,
                                   AccountField::EtfHandlingRate, AccountField::EtfClearingRate})
            form[field] = QStringLiteral("0");
        QVERIFY(AccountFormRules::isValid(form, false));
    }

    void tierRowsAreCheckedWhereShown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("periodMessage");
        QTest::newRow("blank days") << int(Kind::Redemption) << " " << "请输入天数";
        QTest::newRow("zero days") << int(Kind::Redemption) << "0" << "天数须为正整数";
        QTest::newRow("fraction of a year") << int(Kind::Backend) << "1.5" << "年数须为正整数";
        QTest::newRow("blank years") << int(Kind::Backend) << "" << "请输入年数";
        QTest::newRow("one year") << int(Kind::Backend) << "1" << "";
        QTest::newRow("days with a plus") << int(Kind::Redemption) << "+7" << "天数须为正整数";
        QTest::newRow("years with an exponent") << int(Kind::Backend) << "1e1" << "年数须为正整数";
        // Full-width digits are digits in Unicode, so a test for digits in general would let them
        // through; only ASCII digits count.
        QTest::newRow("full-width days") << int(Kind::Redemption) << "７" << "天数须为正整数";
        // What counts is the value, not the way it is written: 7.0 is a whole number and passes,
        // while 1.5 does not.
        QTest::newRow("whole days with a point") << int(Kind::Redemption) << "7.0" << "";
    }

    void tierRowsAreCheckedWhereShown()
    {
        QFETCH(int, kind);
        QFETCH(QString, period);
        QFETCH(QString, periodMessage);
        QCOMPARE(AccountFormRules::checkTierPeriod(period, Kind(kind)).value_or(QString()), periodMessage);
        // "null" is what FeeTierText::read puts in place of a missing rate. It has to fail here,
        // so that an incomplete stored tier is corrected before it is saved as 0.
        QCOMPARE(AccountFormRules::checkTierRate(QStringLiteral("null")).value_or(QString()),
                 QStringLiteral("请输入大于等于0的有效数值"));
    }

    // The same bad row is harmless in mode 1, blocks the form in mode 2, and is harmless again
    // once the section is collapsed. Rows are checked only while the user can see and correct
    // them.
    void backEndRowsOutsideModeTwoAreNotChecked()
    {
        AccountFormTexts form = newForm(6);
        form.fundFeesExpanded = true;
        form.backendTiers = {{"", "x"}};
        form.fundFeeMode = 1;
        QVERIFY(AccountFormRules::isValid(form, false));
        form.fundFeeMode = 2;
        QVERIFY(!AccountFormRules::isValid(form, false));
        form.fundFeesExpanded = false;
        QVERIFY(AccountFormRules::isValid(form, false));
    }

    void createTimeTextIsToTheMinute()
    {
        // The 37 seconds are there to tell cutting from rounding: the text must stay at 09:05,
        // while rounding would give 09:06.
        const QDateTime time(QDate(2024, 2, 29), QTime(9, 5, 37));
        QCOMPARE(AccountForm::createTimeText(time.toMSecsSinceEpoch()), QStringLiteral("2024-02-29 09:05"));
    }
};

// The moc include has to come after the class, because a class with Q_OBJECT defined in a source
// file needs its generated code compiled in that same file.
VORNIC_TEST_GUILESS_MAIN(AccountFormTest)
#include "tst_account_form.moc"
