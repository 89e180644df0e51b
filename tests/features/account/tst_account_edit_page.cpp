/*
 * Drives the account edit page through its own widgets and checks both what it shows and the JSON
 * it sends. Each test gets a fresh rig whose server already has answers for POST, which creates,
 * and PUT, which edits. A test that needs another answer sets it before opening the page, then
 * opens it empty for a new account or with a stored one for an edit, types, clicks and saves.
 * Requests leave asynchronously, so the tests wait for one to arrive before reading its body.
 * Where input must be refused, queued work is run first and the count of requests must still be
 * zero.
 */
#include "support/client_replies.h"
#include "support/error_dialog_probe.h"
#include "account_edit_rig.h"

#include "data/models/account_model.h"
#include "features/account/presentation/widgets/account_type_card.h"
#include "features/account/presentation/widgets/fee_tier_editor.h"
#include "shared/widgets/toggle_switch.h"
#include "support/deferred_reply_releases.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// The account the server answers with after a save. Money travels in thousandths: 10000000 here is
// the 10000.00 a new form shows.
QJsonObject createdAccount(qint64 id, const QString &name)
{
    return {{"id", id}, {"accountName", name}, {"accountType", 1}, {"status", 1}, {"initialFund", 10000000}};
}

// Single quotes inside member texts stand for double ones.
QJsonObject storedJson(const QByteArray &json)
{
    // Text that is not valid JSON gives an empty object instead of an error, so a slip in a
    // fixture shows up later as missing values.
    QJsonObject object = QJsonDocument::fromJson(json).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Tier lists are stored as JSON text inside a string member. Single quotes spare the
        // fixtures a layer of escapes: {'days':7,'rate':1.5} becomes {"days":7,"rate":1.5}. Every
        // top-level string is converted, so a fixture's name or remark can't hold an apostrophe.
        if (it.value().isString())
            it.value() = it.value().toString().replace(u'\'', u'"');
    }
    return object;
}

// The fixture passes through the model's parser before it reaches the page, so a test that opens
// it and saves covers reading and writing together.
Account storedAccount(const QByteArray &json)
{
    return AccountModel::fromJson(storedJson(json)).toEntity();
}

// A type 4 account with values a careless round trip would spoil: a clearing rate with five
// decimals, zero commissions and a remark. Its initial fund of 300000000 shows as 300000.000.
const QByteArray hongKongAccount = R"({"id":2,"accountName":"富途港股","brokerage":"富途证券","initialFund":300000000,
    "commissionRate":0,"minCommission":0,"accountType":4,"stampDutyRate":10,"marginRate":6.8,"hkCommissionRate":3,
    "hkMinCommission":3000,"hkPlatformFee":15000,"hkClearingRate":0.00265,"remark":"港股通以外",
    "createTime":1700000000000})";

// A type 6 account with redemption tiers but no back-end tiers, and a share precision of 4 where a
// new account sends 2. Tests rely on both differences.
const QByteArray fundAccount = R"({"id":3,"accountName":"天天基金","initialFund":100000000,"accountType":6,
    "fundFeeMode":1,"fundSubscribeRate":0.15,"fundSubscribeFlatFee":1000000,"fundFlatFeeThreshold":1000000000,
    "fundRedeemRules":"[{'days':7,'rate':1.5},{'days':999999,'rate':0.0}]","fundManageRate":1.2,
    "fundCustodyRate":0.2,"fundMinSubscribe":10000,"fundSharePrecision":4})";

// Presses the remove button of every row, the last shown one first, as a user would.
void removeEveryTier(FeeTierEditor *editor)
{
    // A failed check in here returns from this helper only; the calling test goes on, with the
    // failure already recorded.
    QVERIFY(editor);
    // Rows and buttons are looked up again on every pass, because each click changes them.
    while (!editor->rows().isEmpty()) {
        QAbstractButton *remove = nullptr;
        for (QAbstractButton *candidate : editor->findChildren<QAbstractButton *>(QStringLiteral("removeTierButton"))) {
            // Hidden buttons are passed over, so the click lands on a row the user could reach.
            // The last visible one in child order wins.
            if (candidate->isVisible())
                remove = candidate;
        }
        // Rows without a visible button would otherwise hand a null pointer to the click.
        QVERIFY(remove);
        AccountEditRig::click(remove);
    }
    QVERIFY(editor->findChild<QLabel *>(QStringLiteral("emptyTiers"))->isVisible());
}

} // namespace

// Qt Test runs init() before and cleanup() after every test function, and again for every data
// row, so request counts start from zero each time. A slot ending in _data fills the table for the
// test of the same name.
class AccountEditPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<AccountEditRig>();
        // A failure here keeps the test function from running, so no test works with a server that
        // did not start.
        QVERIFY2(m_rig->start(), qPrintable(m_rig->fixture.errorString()));
        // Answers for the plain successful path. A later setReply for the same method and path
        // takes their place, as the tests of refused and held-back saves do.
        rig().server().setReply("POST", AccountEditRig::editPath, FakeReply::envelope(createdAccount(21, "新账户")));
        rig().server().setReply("PUT", AccountEditRig::editPath, FakeReply::envelope(createdAccount(2, "改")));
    }

    void cleanup()
    {
        // The rig has to be stopped while it still exists; destroying it comes second.
        m_rig->stop();
        m_rig.reset();
    }

    void aNewAccountOpensOnTypeOne()
    {
        rig().open();

        QCOMPARE(rig().page->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), QStringLiteral("新增账户"));
        // Both buttons are part of the page but hidden, as there is no stored account to delete or
        // clear yet.
        QVERIFY(!rig().button(QStringLiteral("deleteAccountButton"))->isVisible());
        QVERIFY(!rig().button(QStringLiteral("clearDataButton"))->isVisible());
        QVERIFY(rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-1"))->isSelected());
        // Type 2 has no card at all, so a null result is what passes here.
        QVERIFY(!rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-2")));
        QCOMPARE(rig().box("initialFund")->text(), QStringLiteral("10000.00"));
        QCOMPARE(rig().box("createTime")->text(), QStringLiteral("2025-06-18 10:30"));
        QCOMPARE(rig().fieldOf("createTime")->label(), QStringLiteral("创建时间 *"));
        QCOMPARE(rig().box("commissionRate")->text(), QStringLiteral("3.00"));
        QVERIFY(rig().box("stampDutyRate")->isVisible());
        // The boxes of other types exist as well; the type decides which are visible. That is why
        // this checks visibility and not a missing widget.
        QVERIFY(!rig().box("marginRate")->isVisible());
        QVERIFY(!rig().box("hkCommissionRate")->isVisible());
    }

    // Each type's card sends the fields of that type, the defaults filled in on the pick.
    void createSendsTheBodyOfEachType_data()
    {
        // The two lists hold member names that must or must not be in the body. Values that depend
        // on the type are checked in the test itself.
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("A shares") << 1 << QStringList{"commissionRate", "stampDutyRate", "createTime"}
                                  << QStringList{"marginRate", "hkCommissionRate", "fundInnerEnabled", "fundFeeMode"};
        QTest::newRow("margin") << 3 << QStringList{"marginRate"} << QStringList{"hkCommissionRate", "usMinCommission"};
        QTest::newRow("Hong Kong") << 4 << QStringList{"marginRate", "hkPlatformFee", "hkClearingRate"}
                                   << QStringList{"usMinCommission", "fundFeeMode"};
        QTest::newRow("US") << 5 << QStringList{"usMinPlatform", "usClearingPerShare"}
                            << QStringList{"hkPlatformFee", "fundFeeMode"};
        // The fee section stays closed in this row. The mode and the subscription rate are sent
        // even so, but no tiers, though the redemption editor starts with default ones.
        QTest::newRow("funds, collapsed") << 6 << QStringList{"fundFeeMode", "fundSubscribeRate"}
                                          << QStringList{"marginRate", "fundRedeemRules", "fundBackendRates"};
    }

    void createSendsTheBodyOfEachType()
    {
        QFETCH(int, type);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        rig().open();
        // Type 1 is already selected when the page opens, and a click on the selected card changes
        // nothing.
        if (type != 1)
            AccountEditRig::click(
                rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-%1").arg(type)));
        // A name is the one thing the defaults don't supply; without it the save is refused.
        rig().type("accountName", QStringLiteral("新账户"));

        rig().save();

        // save() returns before the request has reached the server, so this runs the event loop
        // until it has.
        QTRY_COMPARE(rig().requests("POST", AccountEditRig::editPath).size(), 1);
        const QJsonObject body = rig().lastBody("POST", AccountEditRig::editPath);
        QCOMPARE(body.value("accountName").toString(), QStringLiteral("新账户"));
        QCOMPARE(body.value("accountType").toInt(), type);
        // A missing member also reads as an empty string, so this accepts a brokerage that is
        // empty or left out. The remark is held to more: it must not be there at all.
        QCOMPARE(body.value("brokerage").toString(), QString());
        QVERIFY(!body.contains("remark"));
        QCOMPARE(body.value("status").toInt(), 1);
        for (const QString &key : present)
            QVERIFY2(body.contains(key), qPrintable(key));
        for (const QString &key : absent)
            QVERIFY2(!body.contains(key), qPrintable(key));
        // The default of 10000.00 goes out as 10000000 thousandths. A new fund account has no
        // visible box for it and sends 0.
        QCOMPARE(body.value("initialFund").toInteger(), type == 6 ? 0 : 10000000);
        if (type == 4) {
            // Amounts are scaled and rates are not: the platform fee goes as 30000, while the
            // clearing rate stays 0.42.
            QCOMPARE(body.value("hkPlatformFee").toInteger(), 30000);
            QCOMPARE(body.value("hkClearingRate").toDouble(), 0.42);
            QCOMPARE(body.value("commissionRate").toDouble(), 0.0);
        }
        if (type == 5)
            QCOMPARE(body.value("usMinCommission").toInteger(), 990);
        if (type == 6) {
            QCOMPARE(body.value("fundFeeMode").toInt(), 1);
            // Zero because the fee section was never opened; once it is, the default is 1.5, as
            // the next test shows.
            QCOMPARE(body.value("fundSubscribeRate").toDouble(), 0.0);
            QCOMPARE(body.value("fundSharePrecision").toInt(), 2);
        }
        // The box shows the time to the minute, but the body keeps the 45 seconds as well.
        const QDateTime opened(QDate(2025, 6, 18), QTime(10, 30, 45));
        QCOMPARE(body.value("createTime").toInteger(), opened.toMSecsSinceEpoch());
    }

    void aFundAccountWithFeesSendsItsTiersSorted()
    {
        rig().open();
        AccountEditRig::click(rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-6")));
        // A new fund account asks for no initial fund, so the choice to import it later is hidden
        // too.
        QVERIFY(!rig().box("initialFund")->isVisible());
        QVERIFY(!rig().page->findChild<QCheckBox *>(QStringLiteral("importLaterCheck"))->isVisible());
        rig().type("accountName", QStringLiteral("基金"));
        AccountEditRig::click(rig().button<ToggleSwitch>(QStringLiteral("fundFeeSwitch")));
        QVERIFY(rig().box("fundManageRate")->isVisible());
        QVERIFY(rig().box("fundSharePrecision")->isVisible());
        QCOMPARE(rig().box("fundSharePrecision")->placeholderText(), QStringLiteral("固定 2 位小数"));

        auto *redeem = rig().page->findChild<FeeTierEditor *>(QStringLiteral("redeemTiers"));
        // Opening the fee section offers four default tiers. They must go first, or they would be
        // mixed into the expected list below.
        QCOMPARE(redeem->rows().size(), 4);
        // The user removes the defaults and types three tiers out of order.
        removeEveryTier(redeem);
        // Typed as 30, 7, 999999 and expected in the body as 7, 30, 999999: the save sorts by
        // period, not by the order of entry.
        for (const auto &[days, rate] : {std::pair{"30", "0.5"}, std::pair{"7", "1.5"}, std::pair{"999999", "0"}}) {
            AccountEditRig::click(redeem->addButton());
            // A new row is added at the end, so its boxes are the last ones found.
            QLineEdit *period = redeem->findChildren<QLineEdit *>(QStringLiteral("tierPeriod")).last();
            QLineEdit *rateBox = redeem->findChildren<QLineEdit *>(QStringLiteral("tierRate")).last();
            period->setText(QString::fromLatin1(days));
            // setText() does not emit textEdited, which Qt keeps for edits by the user. The signal
            // is sent by hand so that the editor learns of the new text.
            emit period->textEdited(period->text());
            rateBox->setText(QString::fromLatin1(rate));
            emit rateBox->textEdited(rateBox->text());
        }

        rig().save();

        QTRY_COMPARE(rig().requests("POST", AccountEditRig::editPath).size(), 1);
        const QJsonObject body = rig().lastBody("POST", AccountEditRig::editPath);
        // The member is JSON inside a string and is compared as text, so the order of the keys
        // counts and the typed "0" must come out as 0.0.
        QCOMPARE(body.value("fundRedeemRules").toString(),
                 QStringLiteral(R"([{"days":7,"rate":1.5},{"days":30,"rate":0.5},{"days":999999,"rate":0.0}])"));
        // The fee mode was left as it was, so no back-end tiers belong in the body.
        QVERIFY(!body.contains("fundBackendRates"));
        QCOMPARE(body.value("fundSubscribeRate").toDouble(), 1.5);
        QCOMPARE(body.value("fundSubscribeFlatFee").toInteger(), 1000000);
        QCOMPARE(body.value("fundMinSubscribe").toInteger(), 10000);
        QCOMPARE(body.value("initialFund").toInteger(), 0);
    }

    void backEndTiersShowOnlyInModeTwoAndAreChecked()
    {
        rig().open();
        // Set up before the save, so that it can account for any request the save makes.
        const ClientReplies replies;
        AccountEditRig::click(rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-6")));
        rig().type("accountName", QStringLiteral("基金"));
        // The expander opens the same section that other tests open with the switch.
        AccountEditRig::click(rig().page->findChild<QWidget *>(QStringLiteral("fundFeeExpander")));
        QCOMPARE(rig().page->findChild<QLabel *>(QStringLiteral("fundFeeStatus"))->text(), QStringLiteral("已展开"));
        auto *backend = rig().page->findChild<FeeTierEditor *>(QStringLiteral("backendTiers"));
        QVERIFY(!backend->isVisible());

        AccountEditRig::click(rig().button(QStringLiteral("feeMode-2")));
        QVERIFY(backend->isVisible());
        QVERIFY(!rig().box("fundSubscribeRate")->isVisible());
        // Adds a row and leaves it empty, which the save must refuse.
        AccountEditRig::click(backend->addButton());
        rig().save();

        // The error belongs to the field around the line edit, so the test goes up to the parent
        // to read it.
        auto *period = qobject_cast<AccountTextField *>(
            backend->findChild<QLineEdit *>(QStringLiteral("tierPeriod"))->parentWidget());
        QCOMPARE(period->error(), QStringLiteral("请输入年数"));
        // A request may still be queued when save() returns. Running the posted work first gives
        // the zero below its meaning.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", AccountEditRig::editPath), 0);
        // The row's message goes as soon as its period changes, and comes back only with a save.
        QTest::keyClicks(period->lineEdit(), QStringLiteral("3"));
        QCOMPARE(period->error(), QString());
        // The period is empty again, just as invalid as before, yet no message returns: typing
        // clears messages and saving sets them.
        QTest::keyClick(period->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(period->error(), QString());

        // Mode 3 hides the row again: it is neither checked nor, without a period, stored.
        AccountEditRig::click(rig().button(QStringLiteral("feeMode-3")));
        rig().save();
        QTRY_COMPARE(rig().requests("POST", AccountEditRig::editPath).size(), 1);
        const QJsonObject body = rig().lastBody("POST", AccountEditRig::editPath);
        QCOMPARE(body.value("fundFeeMode").toInt(), 3);
        QVERIFY(!body.contains("fundBackendRates"));
    }

    // The server keeps what an edit leaves out: tiers the user removed go as an empty list, while an
    // account that never had tiers still sends none.
    void removingEveryTierClearsThem_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("otherMember");
        QTest::addColumn<QString>("otherSent"); // empty: left out
        // Has tiers of both kinds, and mode 2 so that the back-end editor is visible. One kind can
        // be emptied while the other must be sent exactly as stored.
        const QByteArray bothKinds = R"({"id":4,"accountName":"后端基金","initialFund":0,"accountType":6,
            "fundFeeMode":2,"fundBackendRates":"[{'years':1,'rate':1.2},{'years':999,'rate':0.0}]",
            "fundRedeemRules":"[{'days':7,'rate':1.5},{'days':999999,'rate':0.0}]"})";
        QTest::newRow("redemption tiers removed")
            << bothKinds << "redeemTiers" << "fundRedeemRules" << "fundBackendRates"
            << R"([{"years":1,"rate":1.2},{"years":999,"rate":0.0}])";
        QTest::newRow("back-end tiers removed")
            << bothKinds << "backendTiers" << "fundBackendRates" << "fundRedeemRules"
            << R"([{"days":7,"rate":1.5},{"days":999999,"rate":0.0}])";
        // This account has no back-end tiers stored, so an empty expectation means the member must
        // be missing, not sent as "[]".
        QTest::newRow("redemption tiers removed, none stored of the other kind")
            << fundAccount << "redeemTiers" << "fundRedeemRules" << "fundBackendRates" << QString();
    }

    void removingEveryTierClearsThem()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, editor);
        QFETCH(QString, member);
        QFETCH(QString, otherMember);
        QFETCH(QString, otherSent);
        rig().open(storedAccount(stored));
        // The tier editors are inside the fee section; while it is closed, no remove button is
        // visible to click.
        AccountEditRig::click(rig().button<ToggleSwitch>(QStringLiteral("fundFeeSwitch")));
        removeEveryTier(rig().page->findChild<FeeTierEditor *>(editor));

        rig().save();

        QTRY_COMPARE(rig().requests("PUT", AccountEditRig::editPath).size(), 1);
        const QJsonObject body = rig().lastBody("PUT", AccountEditRig::editPath);
        // The empty list is sent as the text "[]" and not as a JSON array, like the tier lists
        // themselves.
        QCOMPARE(body.value(member), QJsonValue(QStringLiteral("[]")));
        // value() gives Undefined for a missing member, which differs from null and from an empty
        // string. The comparison therefore proves that the member was left out.
        QCOMPARE(body.value(otherMember), otherSent.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(otherSent));
    }

    void importingLaterSendsNoInitialFund()
    {
        rig().open();
        rig().type("accountName", QStringLiteral("导入账户"));
        auto *check = rig().page->findChild<QCheckBox *>(QStringLiteral("importLaterCheck"));
        // The box or its text toggles the choice.
        const auto tick = [check] { QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2)); };
        // Eight pixels from the left edge is on the box itself; the second click further down aims
        // at the text.
        tick();
        // The amount is locked at 0, and the label loses the star that marks a required field.
        QCOMPARE(rig().box("initialFund")->text(), QStringLiteral("0"));
        QVERIFY(rig().box("initialFund")->isReadOnly());
        QCOMPARE(rig().fieldOf("initialFund")->label(), QStringLiteral("初始资金（元）"));

        // The text starts to the right of the box, so an x equal to the text's width still falls
        // on the text.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->fontMetrics().horizontalAdvance(check->text()),
                                                             check->height() / 2));
        // Unticking brings back the amount and the star.
        QCOMPARE(rig().box("initialFund")->text(), QStringLiteral("10000.00"));
        QCOMPARE(rig().fieldOf("initialFund")->label(), QStringLiteral("初始资金（元） *"));
        // The third toggle leaves the box ticked for the save.
        tick();
        rig().save();

        QTRY_COMPARE(rig().requests("POST", AccountEditRig::editPath).size(), 1);
        QCOMPARE(rig().lastBody("POST", AccountEditRig::editPath).value("initialFund").toInteger(), 0);
    }

    void anotherTypeAppliesItsDefaults()
    {
        rig().open();
        rig().type("commissionRate", QStringLiteral("1.2"));
        rig().type("minCommission", QStringLiteral("0.1"));
        // The rate box for this switch comes into use before the type changes, so there is
        // something to reset.
        AccountEditRig::click(rig().button<ToggleSwitch>(QStringLiteral("etfSwitch")));
        rig().type("etfCommissionRate", QStringLiteral("0.6"));

        AccountEditRig::click(rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-3")));

        QCOMPARE(rig().box("commissionRate")->text(), QStringLiteral("3.00"));
        QCOMPARE(rig().box("minCommission")->text(), QStringLiteral("5.00"));
        QCOMPARE(rig().box("marginRate")->text(), QStringLiteral("6.00"));
        QVERIFY(rig().box("marginRate")->isVisible());
        // The new type turns the switch off and hides its rate, but the typed 0.6 stays in the
        // form's state. Hidden fields are not emptied.
        QVERIFY(!rig().button<ToggleSwitch>(QStringLiteral("etfSwitch"))->isChecked());
        QVERIFY(!rig().box("etfCommissionRate")->isVisible());
        QCOMPARE(rig().texts()[AccountField::EtfCommissionRate], QStringLiteral("0.6"));

        // The selected card does nothing.
        rig().type("commissionRate", QStringLiteral("1.2"));
        AccountEditRig::click(rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-3")));
        // Had the click applied the defaults again, this would be back at 3.00.
        QCOMPARE(rig().box("commissionRate")->text(), QStringLiteral("1.2"));
    }

    void badInputShowsMessagesAndSendsNothing()
    {
        rig().open();
        const ClientReplies replies;
        // A name of blanks counts as no name.
        rig().type("accountName", QStringLiteral("  "));
        rig().type("initialFund", QStringLiteral("-5"));
        rig().type("commissionRate", QStringLiteral("abc"));
        rig().type("minCommission", QStringLiteral("-1"));
        auto *scroll = rig().page->findChild<QScrollArea *>(QStringLiteral("accountFormScroll"));
        // The layout has to settle first, or maximum() could give a range that is too short and
        // the name would stay in view.
        QCoreApplication::processEvents();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());

        rig().save();

        // The form scrolls to the first message.
        QTRY_VERIFY(!rig().box("accountName")->visibleRegion().isEmpty());
        QCOMPARE(rig().errorUnder("accountName"), QStringLiteral("请输入账户名称"));
        QCOMPARE(rig().errorUnder("initialFund"), QStringLiteral("请输入大于0的有效金额"));
        QCOMPARE(rig().errorUnder("commissionRate"), QStringLiteral("请输入大于0的有效数值"));
        // The lower limits differ: a minimum commission may be 0, which is sent further down,
        // while the initial fund and the commission rate must be above it.
        QCOMPARE(rig().errorUnder("minCommission"), QStringLiteral("请输入大于等于0的有效数值"));
        QCOMPARE(rig().errorUnder("stampDutyRate"), QString());
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", AccountEditRig::editPath), 0);
        // Nothing typed is lost; a field's message goes once the field changes, the others' stay.
        rig().type("accountName", QStringLiteral("账户"));
        QCOMPARE(rig().box("commissionRate")->text(), QStringLiteral("abc"));
        QCOMPARE(rig().errorUnder("accountName"), QString());
        QCOMPARE(rig().errorUnder("commissionRate"), QStringLiteral("请输入大于0的有效数值"));

        // Mends the three fields still marked, so the second save shows that an earlier refusal
        // doesn't block a good one.
        rig().type("initialFund", QStringLiteral("100"));
        rig().type("commissionRate", QStringLiteral("2"));
        rig().type("minCommission", QStringLiteral("0"));
        rig().save();

        QTRY_COMPARE(rig().requests("POST", AccountEditRig::editPath).size(), 1);
        QCOMPARE(rig().errorUnder("accountName"), QString());
        QCOMPARE(rig().lastBody("POST", AccountEditRig::editPath).value("minCommission").toInteger(), 0);
    }

    // A number with an exponent is told under its field, never read as another number.
    void numbersWithAnExponentAreRefused()
    {
        rig().open();
        const ClientReplies replies;
        rig().type("accountName", QStringLiteral("账户"));
        rig().type("initialFund", QStringLiteral("1e4"));
        rig().type("commissionRate", QStringLiteral("3e0"));

        rig().save();

        // No wait is needed: the fields are checked within the save, before anything is sent.
        QCOMPARE(rig().errorUnder("initialFund"), QStringLiteral("请输入大于0的有效金额"));
        QCOMPARE(rig().errorUnder("commissionRate"), QStringLiteral("请输入大于0的有效数值"));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", AccountEditRig::editPath), 0);
    }

    void anUntouchedEditSendsTheStoredValues()
    {
        rig().open(storedAccount(hongKongAccount));
        QCOMPARE(rig().page->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), QStringLiteral("编辑账户"));
        // The initial fund of a stored account can be read here but not typed over.
        QVERIFY(rig().box("initialFund")->isReadOnly());
        QCOMPARE(rig().box("hkClearingRate")->text(), QStringLiteral("0.00265"));
        // No star, unlike on a new account: the creation time is not required in an edit, nor is
        // it sent.
        QCOMPARE(rig().fieldOf("createTime")->label(), QStringLiteral("创建时间"));

        rig().save();

        QTRY_COMPARE(rig().requests("PUT", AccountEditRig::editPath).size(), 1);
        const RecordedRequest request = rig().requests("PUT", AccountEditRig::editPath).first();
        // The account is named in the query, not by position or body.
        QCOMPARE(request.queryValue("id"), QStringLiteral("2"));
        const QJsonObject stored = storedJson(hongKongAccount);
        const QJsonObject body = request.jsonBody().toObject();
        for (const char *key : {"accountName", "brokerage", "remark"})
            QCOMPARE(body.value(key).toString(), stored.value(key).toString());
        // Amounts and rates are read as doubles alike; whole amounts of this size are exact in a
        // double, so nothing is lost in comparing.
        for (const char *key : {"initialFund", "stampDutyRate", "marginRate", "hkCommissionRate", "hkMinCommission",
                                "hkPlatformFee", "hkClearingRate", "minCommission"})
            QCOMPARE(body.value(key).toDouble(), stored.value(key).toDouble());
        // An edit leaves out the status and the creation time, even though this account has a time
        // stored.
        QVERIFY(!body.contains("status"));
        QVERIFY(!body.contains("createTime"));
    }

    void anUntouchedFundEditKeepsItsSettingsAndPrecision()
    {
        rig().open(storedAccount(fundAccount));
        // On an edit the initial fund of a fund account is shown, while a new one hides it.
        QVERIFY(rig().box("initialFund")->isVisible());

        rig().save();

        QTRY_COMPARE(rig().requests("PUT", AccountEditRig::editPath).size(), 1);
        const QJsonObject body = rig().lastBody("PUT", AccountEditRig::editPath);
        // The stored precision of 4 survives, although the form offers a fixed 2 and a new account
        // sends 2.
        QCOMPARE(body.value("fundSharePrecision").toInt(), 4);
        QCOMPARE(body.value("fundSubscribeRate").toDouble(), 0.15);
        QCOMPARE(body.value("fundFlatFeeThreshold").toInteger(), 1000000000);
        // The fee section was never opened, yet the stored tiers are sent; a new account in the
        // same state sends none.
        QCOMPARE(body.value("fundRedeemRules").toString(), storedJson(fundAccount).value("fundRedeemRules").toString());
        QCOMPARE(body.value("initialFund").toInteger(), 100000000);
    }

    void theInitialFundIsRefreshedFromTheServer()
    {
        QJsonObject current = storedJson(hongKongAccount);
        current.insert("initialFund", 123456);
        // Set before the page opens, since opening it is what asks for the list. The account with
        // id 9 comes first to show that the match is by id and not by position.
        rig().server().setReply("GET", AccountEditRig::listPath,
                                FakeReply::envelope(QJsonArray{QJsonObject{{"id", 9}, {"initialFund", 1}}, current}));
        rig().open(storedAccount(hongKongAccount));

        // 123456 thousandths. Waiting for it matters: a save before the answer could still carry
        // the stored 300000000.
        QTRY_COMPARE(rig().box("initialFund")->text(), QStringLiteral("123.456"));
        rig().save();

        QTRY_COMPARE(rig().requests("PUT", AccountEditRig::editPath).size(), 1);
        QCOMPARE(rig().lastBody("PUT", AccountEditRig::editPath).value("initialFund").toInteger(), 123456);
    }

    void aFailedRefreshKeepsTheStoredInitialFund()
    {
        rig().server().setReply("GET", AccountEditRig::listPath, FakeReply::raw(500));
        // The text expected below is there from the start, so waiting for it would prove nothing.
        // The test waits for the failed reply to be done with instead.
        const DeferredReplyReleases releases;
        rig().open(storedAccount(hongKongAccount));
        // The editor has had the failed answer.
        QTRY_COMPARE(releases.paths().count(AccountEditRig::listPath), 1);
        QCOMPARE(rig().box("initialFund")->text(), QStringLiteral("300000.000"));
    }

    void aCreatedAccountOffersToGoBackOrAddAnother()
    {
        rig().open();
        AccountEditRig::click(rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-5")));
        rig().type("accountName", QStringLiteral("盈透"));
        rig().save();

        QDialog *dialog = nullptr;
        // The assignment sits inside the condition, which is evaluated again until a dialog turns
        // up; the pointer is then ready for use.
        QTRY_VERIFY((dialog = AccountEditRig::dialogWith(QStringLiteral("账户创建成功"))));
        QVERIFY(AccountEditRig::dialogWith(QStringLiteral("操作成功")));
        // Only its buttons close it: no second account by accident.
        AccountEditRig::clickOutside(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Gives a close that was merely queued the chance to happen before the dialog is checked.
        QVERIFY(PostedWork::run());
        QVERIFY(dialog->isVisible());

        AccountEditRig::click(AccountEditRig::dialogButton(dialog, QStringLiteral("继续新增")));

        QTRY_VERIFY(!AccountEditRig::dialogWith(QStringLiteral("账户创建成功")));
        QVERIFY(rig().page);
        // The form starts over with an empty name but keeps type 5 and its defaults, such as the
        // minimum commission of 0.99.
        QTRY_COMPARE(rig().box("accountName")->text(), QString());
        QCOMPARE(rig().box("initialFund")->text(), QStringLiteral("10000.00"));
        QCOMPARE(rig().texts().accountType, 5);
        QCOMPARE(rig().box("usMinCommission")->text(), QStringLiteral("0.99"));
        QVERIFY(!rig().popped);

        rig().type("accountName", QStringLiteral("盈透二"));
        rig().save();
        // The first dialog has been closed, so the pointer is looked up anew.
        QTRY_VERIFY((dialog = AccountEditRig::dialogWith(QStringLiteral("账户创建成功"))));
        AccountEditRig::click(AccountEditRig::dialogButton(dialog, QStringLiteral("返回列表")));
        // Going back after a creation hands true to whoever opened the page; closing without a
        // save hands over an invalid value.
        QTRY_COMPARE(rig().popped, std::optional<QVariant>(QVariant(true)));
        QCOMPARE(rig().requests("POST", AccountEditRig::editPath).size(), 2);
    }

    void saveIsInertWhileTheAccountIsSaved()
    {
        // The answer waits until the form has been tried while it saves.
        rig().server().setReply("POST", AccountEditRig::editPath,
                                FakeReply::envelope(createdAccount(21, "新账户")).heldBack());
        rig().open();
        rig().type("accountName", QStringLiteral("新账户"));

        rig().save();

        // While the bloc works the form is disabled and "保存" gives way to the spinner.
        QTRY_VERIFY(rig().page->findChild<QWidget *>(QStringLiteral("accountEditSpinner"))->isVisible());
        QVERIFY(!rig().button(QStringLiteral("saveButton"))->isVisible());
        QVERIFY(!rig().box("accountName")->isEnabled());
        QVERIFY(!rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-4"))->isEnabled());
        // The switch stays enabled, unlike the text box and the type card.
        QVERIFY(rig().button<ToggleSwitch>(QStringLiteral("etfSwitch"))->isEnabled());
        // Calls the slot directly, since the button is hidden and a mouse could not reach it. This
        // is the second save that must have no effect.
        QMetaObject::invokeMethod(rig().button(QStringLiteral("saveButton")), "click");
        // The first request has to be waiting at the server before it is released, or there would
        // be nothing to let go.
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().server().releaseHeld();
        QTRY_VERIFY(AccountEditRig::dialogWith(QStringLiteral("账户创建成功")));
        QVERIFY(rig().box("accountName")->isEnabled());
        // Counted after the answer, so a second save put off until then would show too.
        QCOMPARE(rig().requests("POST", AccountEditRig::editPath).size(), 1);
    }

    void anEditSuccessDialogMayBeClickedAway()
    {
        rig().open(storedAccount(hongKongAccount));
        rig().save();

        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = AccountEditRig::dialogWith(QStringLiteral("账户编辑成功"))));
        // Adding another account makes sense after a creation, not after an edit.
        QVERIFY(!AccountEditRig::dialogButton(dialog, QStringLiteral("继续新增")));
        AccountEditRig::clickOutside(dialog);

        QTRY_VERIFY(!AccountEditRig::dialogWith(QStringLiteral("账户编辑成功")));
        // Clicking the dialog away closes just the dialog: the page stays open and returns
        // nothing.
        QVERIFY(rig().page && rig().page->isVisible());
        QVERIFY(!rig().popped);
    }

    void aRefusedSaveShowsTheServersMessageAndKeepsTheInput()
    {
        // The refusal comes inside the envelope, with a code, a message and no data, which is how
        // the page gets a text to show.
        rig().server().setReply("POST", AccountEditRig::editPath,
                                FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("账户名称已存在")));
        rig().open();
        rig().type("accountName", QStringLiteral("重复的名字"));
        rig().type("commissionRate", QStringLiteral("2.5"));

        rig().save();

        QTRY_VERIFY(ErrorDialogProbe::texts().contains(QStringLiteral("账户名称已存在")));
        QVERIFY(ErrorDialogProbe::texts().contains(QStringLiteral("操作失败")));
        QCOMPARE(rig().box("accountName")->text(), QStringLiteral("重复的名字"));
        QCOMPARE(rig().box("commissionRate")->text(), QStringLiteral("2.5"));
        QVERIFY(rig().button(QStringLiteral("saveButton"))->isEnabled());
        QVERIFY(!rig().popped);
    }

    void closeLeavesWithoutAResult()
    {
        rig().open(storedAccount(hongKongAccount));
        AccountEditRig::click(rig().button(QStringLiteral("closeButton")));
        // Two levels are told apart: no value means the page is still open, and a value holding an
        // invalid QVariant means it was left without a result.
        QTRY_VERIFY(rig().popped.has_value());
        QVERIFY(!rig().popped->isValid());
    }

    void aNarrowWindowPutsEveryFieldOnItsOwnLine()
    {
        // No stored account and a width of 480. Type 3 is picked next because it shows a margin
        // rate beside the stamp duty.
        rig().open(std::nullopt, 480);
        AccountEditRig::click(rig().page->findChild<AccountTypeCard *>(QStringLiteral("account-type-3")));
        QTRY_VERIFY(!rig().form()->isWide());

        // The boxes have different parents, so their positions are mapped to the root before being
        // compared. Equal heights mean the same line.
        const auto top = [this](const char *name) { return rig().box(name)->mapTo(rig().root.get(), QPoint()).y(); };
        QVERIFY(top("minCommission") > top("commissionRate"));
        QVERIFY(top("createTime") > top("initialFund"));
        // The two rates of "费率配置" keep one line.
        QCOMPARE(top("marginRate"), top("stampDutyRate"));

        // The same page is widened, which shows that the layout follows the window and is not
        // fixed at opening. The new positions arrive with a later layout pass, hence the waits.
        rig().root->resize(800, 900);
        QTRY_VERIFY(rig().form()->isWide());
        QTRY_COMPARE(top("minCommission"), top("commissionRate"));
    }

    void aNarrowFundFormHasNoSharePrecision()
    {
        rig().open(storedAccount(fundAccount), 480);
        AccountEditRig::click(rig().button<ToggleSwitch>(QStringLiteral("fundFeeSwitch")));
        QVERIFY(rig().box("fundMinSubscribe")->isVisible());
        // The narrow form drops this box, which the default width shows once the fee section is
        // open.
        QVERIFY(!rig().box("fundSharePrecision")->isVisible());
        QCOMPARE(rig().box("fundFlatFeeThreshold")->placeholderText(), QStringLiteral("如：1000000（0为不封顶）"));
    }

private:
    // Valid between init() and cleanup(), as it dereferences the pointer unchecked.
    AccountEditRig &rig() { return *m_rig; }

    // Owned here and replaced for every test, so no page, server or recorded request carries over.
    std::unique_ptr<AccountEditRig> m_rig;
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
VORNIC_TEST_MAIN(AccountEditPageTest)
#include "tst_account_edit_page.moc"
