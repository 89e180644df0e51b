#include "domain/entities/account.h"
#include "features/fund/presentation/rules/fund_fee_settings.h"
#include "features/fund/presentation/rules/fund_trade_rules.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

using Period = FundTradeRules::Period;

constexpr qint64 kDayMsecs = 24LL * 3600 * 1000;
constexpr qint64 kSentAt = 1772700000000;

ExactFraction number(const char *text)
{
    return *ExactFraction::fromText(QString::fromLatin1(text));
}

// A rate in force; none for an empty text.
std::optional<ExactFraction> rate(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return ExactFraction::fromText(text);
}

// Thursday 5 March 2026, 10:30.
QDateTime thursday()
{
    return QDateTime(QDate(2026, 3, 5), QTime(10, 30));
}

StockPosition held(const QString &code, qint64 holdQuantity, qint64 firstBuyTime, double price = 1.2)
{
    StockPosition position;
    position.stockCode = code;
    position.stockName = QStringLiteral("易方达蓝筹");
    position.holdQuantity = holdQuantity;
    position.firstBuyTime = firstBuyTime;
    position.currentPrice = price;
    return position;
}

StockSearchResult hit(const QString &code)
{
    return StockSearchResult{0, code, QStringLiteral("华夏成长"), QString()};
}

Account fundAccount(double subscribeRate, std::optional<QString> redeemRules)
{
    Account account;
    account.id = 7;
    account.accountType = 6;
    account.fundSubscribeRate = subscribeRate;
    account.fundRedeemRules = std::move(redeemRules);
    return account;
}

FundTradeRules buying(const QString &amount, std::optional<qint64> nav)
{
    FundTradeRules rules(FundTradeRules::subscription, FundFeeSettings::of(std::nullopt), thursday());
    rules.selectFund(hit(QStringLiteral("000001.OF")));
    rules.setAmountText(amount);
    rules.setNav(nav, std::nullopt);
    return rules;
}

// A redemption whose confirmation day is the Thursday, of a holding bought `daysHeld` days and two
// hours before it.
FundTradeRules redeeming(const QString &shares, std::optional<qint64> nav, qint64 daysHeld = 100,
                         qint64 holdQuantity = 5000000)
{
    FundTradeRules rules(FundTradeRules::redemption, FundFeeSettings::of(std::nullopt), thursday());
    const qint64 firstBuy = thursday().toMSecsSinceEpoch() - daysHeld * kDayMsecs - 2 * 3600 * 1000;
    rules.choosePosition(held(QStringLiteral("110011"), holdQuantity, firstBuy));
    rules.setSharesText(shares);
    rules.setNav(nav, std::nullopt);
    return rules;
}

QByteArray body(const FundTradeRules &rules)
{
    return rules.request(7, kSentAt).toJson().toJson();
}

QByteArray confirmAt(const FundTradeRules &rules)
{
    return QByteArray::number(rules.navConfirmDate().toMSecsSinceEpoch());
}

QList<qint64> daysOf(const QList<FundRedeemTier> &tiers)
{
    QList<qint64> days;
    for (const FundRedeemTier &tier : tiers)
        days.append(tier.days);
    return days;
}

} // namespace

class FundTradeRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // The picked day and the confirmation day are Beijing's, whatever the computer's zone: the
    // confirmation is sent as Beijing's midnight of that day.
    void confirmationDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("tradeDay");
        QTest::addColumn<bool>("afterThree");
        QTest::addColumn<QDate>("confirmed");
        QList<std::pair<const char *, QByteArray>> zones{{"UTC+8", "CST-8"}};
        zones.append(ZoneScope::farZones());
        for (const auto &[name, zone] : zones) {
            QTest::addRow("Thursday after 3 pm, %s", name) << zone << QDate(2026, 3, 5) << true << QDate(2026, 3, 6);
            QTest::addRow("Friday after 3 pm, %s", name) << zone << QDate(2026, 3, 6) << true << QDate(2026, 3, 9);
            QTest::addRow("Saturday before 3 pm, %s", name) << zone << QDate(2026, 3, 7) << false << QDate(2026, 3, 9);
            QTest::addRow("Sunday after 3 pm, %s", name) << zone << QDate(2026, 3, 8) << true << QDate(2026, 3, 9);
            QTest::addRow("Wednesday before 3 pm, %s", name)
                << zone << QDate(2026, 3, 4) << false << QDate(2026, 3, 4);
            QTest::addRow("Friday before 3 pm, %s", name) << zone << QDate(2026, 3, 6) << false << QDate(2026, 3, 6);
        }
    }

    void confirmationDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, tradeDay);
        QFETCH(bool, afterThree);
        QFETCH(QDate, confirmed);
        const ZoneScope computer(zone);
        FundTradeRules rules(FundTradeRules::subscription, FundFeeSettings::of(std::nullopt), thursday());

        rules.setTradeDay(tradeDay, afterThree ? Period::AfterThree : Period::BeforeThree);

        QCOMPARE(rules.navConfirmDate(), ZoneScope::beijing(confirmed));
        QCOMPARE(rules.navDayKey(), confirmed.year() * 10000LL + confirmed.month() * 100 + confirmed.day());
    }

    void theOpeningMomentKeepsItsClockTime()
    {
        FundTradeRules rules(FundTradeRules::subscription, FundFeeSettings::of(std::nullopt),
                             QDateTime(QDate(2026, 3, 7), QTime(16, 45)));

        QCOMPARE(rules.tradePeriod(), Period::BeforeThree);
        QCOMPARE(rules.navConfirmDate(), QDateTime(QDate(2026, 3, 9), QTime(16, 45)));
    }

    void holdingDays_data()
    {
        QTest::addColumn<QDateTime>("firstBuy");
        QTest::addColumn<std::optional<qint64>>("days");
        QTest::addColumn<QString>("automaticRate");
        // The trade day is Monday 9 March at 09:00, before 3 pm.
        QTest::newRow("part of a day dropped") << QDateTime(QDate(2026, 3, 2), QTime(10, 0))
                                               << std::optional<qint64>(6) << "1.5";
        QTest::newRow("exactly a week") << QDateTime(QDate(2026, 3, 2), QTime(9, 0)) << std::optional<qint64>(7)
                                        << "1.5";
        QTest::newRow("eight days") << QDateTime(QDate(2026, 3, 1), QTime(9, 0)) << std::optional<qint64>(8)
                                    << "0.75";
        QTest::newRow("first buy after the day") << QDateTime(QDate(2026, 3, 20), QTime(9, 0))
                                                 << std::optional<qint64>(-11) << "1.5";
        // Not the first tier: the dearest rate is never taken for a holding of unknown age.
        QTest::newRow("unknown first buy") << QDateTime::fromMSecsSinceEpoch(0) << std::optional<qint64>() << "";
    }

    void holdingDays()
    {
        QFETCH(QDateTime, firstBuy);
        QFETCH(std::optional<qint64>, days);
        QFETCH(QString, automaticRate);
        FundTradeRules rules(FundTradeRules::redemption, FundFeeSettings::of(std::nullopt),
                             QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
        QCOMPARE(rules.holdingDays(), std::optional<qint64>(0));

        rules.choosePosition(held(QStringLiteral("110011"), 1000, firstBuy.toMSecsSinceEpoch()));

        QCOMPARE(rules.holdingDays(), days);
        QCOMPARE(rules.redeemRatePercent(), rate(automaticRate));
    }

    void tierEdges_data()
    {
        QTest::addColumn<std::optional<QString>>("rules");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QString>("rate");
        const std::optional<QString> defaults;
        QTest::newRow("7 days") << defaults << qint64(7) << "1.5";
        QTest::newRow("8 days") << defaults << qint64(8) << "0.75";
        QTest::newRow("30 days") << defaults << qint64(30) << "0.75";
        QTest::newRow("31 days") << defaults << qint64(31) << "0.5";
        QTest::newRow("730 days") << defaults << qint64(730) << "0.25";
        QTest::newRow("800 days") << defaults << qint64(800) << "0";
        const std::optional<QString> custom(R"([{"days":10,"rate":1.0},{"days":20,"rate":0.5}])");
        QTest::newRow("custom, first tier") << custom << qint64(10) << "1";
        QTest::newRow("custom, past the last") << custom << qint64(25) << "0.5";
    }

    void tierEdges()
    {
        QFETCH(std::optional<QString>, rules);
        QFETCH(qint64, days);
        QFETCH(QString, rate);
        const FundTradeRules form(FundTradeRules::redemption, FundFeeSettings::of(fundAccount(0, rules)),
                                  thursday());

        QCOMPARE(form.rateForDays(days), number(rate.toLatin1()));
    }

    void tierTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QList<qint64>>("days");
        QTest::addColumn<QString>("firstRate");
        const QList<qint64> defaults{7, 30, 365, 730, 999999};
        QTest::newRow("none") << std::optional<QString>() << defaults << "1.5";
        QTest::newRow("blank") << std::optional<QString>("  ") << defaults << "1.5";
        QTest::newRow("empty list") << std::optional<QString>("[]") << defaults << "1.5";
        QTest::newRow("not JSON") << std::optional<QString>("7天1.5%") << defaults << "1.5";
        QTest::newRow("an object") << std::optional<QString>("{}") << defaults << "1.5";
        QTest::newRow("the second lacks its rate")
            << std::optional<QString>(R"([{"days":7,"rate":1.2},{"days":30}])") << defaults << "1.5";
        QTest::newRow("a rate in words")
            << std::optional<QString>(R"([{"days":7,"rate":1.2},{"days":30,"rate":"一"}])") << defaults << "1.5";
        QTest::newRow("unsorted") << std::optional<QString>(R"([{"days":30,"rate":0.5},{"days":7,"rate":1.2}])")
                                  << QList<qint64>{7, 30} << "1.2";
        QTest::newRow("fractional days")
            << std::optional<QString>(R"([{"days":7.9,"rate":1},{"days":999999,"rate":0.0}])")
            << QList<qint64>{7, 999999} << "1";
        QTest::newRow("as the editor writes them")
            << std::optional<QString>(R"([{"days":7,"rate":1.5},{"days":30,"rate":0.5},)"
                                      R"({"days":365,"rate":0.25},{"days":999999,"rate":0.0}])")
            << QList<qint64>{7, 30, 365, 999999} << "1.5";
    }

    void tierTexts()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(QList<qint64>, days);
        QFETCH(QString, firstRate);

        const FundFeeSettings settings = FundFeeSettings::of(fundAccount(0, text));

        QCOMPARE(daysOf(settings.redeemTiers), days);
        QCOMPARE(settings.redeemTiers.first().ratePercent, number(firstRate.toLatin1()));
    }

    // Only the subscription fee goes with class C: the redemption tiers stay the account's.
    void aClassCAccountKeepsItsRedemptionTiers()
    {
        Account account = fundAccount(1.5, QStringLiteral(R"([{"days":30,"rate":0.5},{"days":7,"rate":1.2}])"));
        account.fundFeeMode = 3;

        const FundFeeSettings settings = FundFeeSettings::of(account);

        QCOMPARE(settings.defaultBuyRate, number("0"));
        QCOMPARE(daysOf(settings.redeemTiers), (QList<qint64>{7, 30}));
        QCOMPARE(settings.redeemTiers.first().ratePercent, number("1.2"));
    }

    void buyRates_data()
    {
        QTest::addColumn<std::optional<double>>("subscribeRate");
        QTest::addColumn<std::optional<qint64>>("feeMode");
        QTest::addColumn<QString>("fraction");
        const std::optional<qint64> noMode;
        QTest::newRow("0.12 %") << std::optional<double>(0.12) << noMode << "0.0012";
        QTest::newRow("1.5 %") << std::optional<double>(1.5) << noMode << "0.015";
        QTest::newRow("0") << std::optional<double>(0) << noMode << "0.0015";
        QTest::newRow("negative") << std::optional<double>(-1) << noMode << "0.0015";
        QTest::newRow("no account") << std::optional<double>() << noMode << "0.0015";
        QTest::newRow("class A, 1.5 %") << std::optional<double>(1.5) << std::optional<qint64>(1) << "0.015";
        QTest::newRow("class B, 1.5 %") << std::optional<double>(1.5) << std::optional<qint64>(2) << "0.015";
        // Class C funds charge no subscription fee, whatever rate the account keeps.
        QTest::newRow("class C, 1.5 %") << std::optional<double>(1.5) << std::optional<qint64>(3) << "0";
        QTest::newRow("class C, no rate") << std::optional<double>(0) << std::optional<qint64>(3) << "0";
    }

    void buyRates()
    {
        QFETCH(std::optional<double>, subscribeRate);
        QFETCH(std::optional<qint64>, feeMode);
        QFETCH(QString, fraction);
        std::optional<Account> account;
        if (subscribeRate) {
            account = fundAccount(*subscribeRate, std::nullopt);
            account->fundFeeMode = feeMode;
        }

        const FundFeeSettings settings = FundFeeSettings::of(account);

        QCOMPARE(settings.defaultBuyRate, number(fraction.toLatin1()));
        QCOMPARE(settings.redeemTiers, FundFeeSettings::defaultTiers());
    }

    void numberTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << "0" << "0.00";
        QTest::newRow("below 0.0001") << "0.00005" << "0.00";
        QTest::newRow("0.0001") << "0.0001" << "0.0001";
        QTest::newRow("99.99") << "99.99" << "99.9900";
        QTest::newRow("100") << "100" << "100.00";
        QTest::newRow("10000") << "10000" << "10000.00";
        QTest::newRow("15") << "15" << "15.0000";
        QTest::newRow("1.234") << "1.234" << "1.2340";
        QTest::newRow("0.15") << "0.15" << "0.1500";
        QTest::newRow("negative half") << "-0.5" << "-0.5000";
        QTest::newRow("a half rounds up") << "1.00005" << "1.0001";
        QTest::newRow("a negative half rounds down") << "-2.00005" << "-2.0001";
        QTest::newRow("a half of a cent") << "1194.005" << "1194.01";
    }

    void numberTexts()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);

        QCOMPARE(FundTradeRules::fmt(number(value.toLatin1())), text);
    }

    void twoDigits()
    {
        QCOMPARE(FundTradeRules::fmt2(3), QStringLiteral("03"));
        QCOMPARE(FundTradeRules::fmt2(12), QStringLiteral("12"));
    }

    void tierLabels()
    {
        const QList<FundRedeemTier> tiers = FundFeeSettings::defaultTiers();
        QStringList labels;
        QStringList rates;
        for (int i = 0; i < tiers.size(); ++i) {
            labels.append(FundTradeRules::tierLabel(tiers, i));
            rates.append(FundTradeRules::fmt(tiers.at(i).ratePercent));
        }

        QCOMPARE(labels, QStringList({"持有天数 ≤ 7天", "7天 ≤ 持有天数 ≤ 30天", "30天 ≤ 持有天数 ≤ 365天",
                                      "365天 ≤ 持有天数 ≤ 730天", "730天 ≤ 持有天数"}));
        QCOMPARE(rates, QStringList({"1.5000", "0.7500", "0.5000", "0.2500", "0.00"}));
    }

    void theWorkedSubscription()
    {
        const FundTradeRules rules = buying(QStringLiteral("10000"), 1250);

        QCOMPARE(FundTradeRules::fmt(rules.estimatedShares()), QStringLiteral("7988.02"));
        QCOMPARE(FundTradeRules::fmt(rules.estimatedFeeYuan()), QStringLiteral("15.0000"));
        QCOMPARE(rules.refusal(), std::nullopt);
        QCOMPARE(body(rules), R"({"accountId":7,"stockCode":"000001.OF","stockName":")"
                                  + QStringLiteral("华夏成长").toUtf8()
                                  + R"(","tradeType":1,"tradePrice":125,"tradeQuantity":7988018,)"
                                    R"("tradeAmount":10000000,"stopLossPrice":0,"stopProfitPrice":0,"totalFee":15000,)"
                                    R"("tradeDate":1772700000000,"marketIndicators":[],"stockIndicators":[],)"
                                    R"("tradeRemark":")"
                                  + QStringLiteral("基金同步买入(申购)").toUtf8()
                                  + R"(","impulseBuy":0,"navPrice":12500,"confirmDate":)" + confirmAt(rules) + "}");
    }

    void theWorkedRedemption()
    {
        const FundTradeRules rules = redeeming(QStringLiteral("1000"), 1200);

        QCOMPARE(rules.holdingDays(), std::optional<qint64>(100));
        QCOMPARE(rules.redeemRatePercent(), rate("0.5"));
        QCOMPARE(FundTradeRules::fmt(rules.proceedsYuan()), QStringLiteral("1194.00"));
        QCOMPARE(body(rules), R"({"accountId":7,"stockCode":"110011","stockName":")"
                                  + QStringLiteral("易方达蓝筹").toUtf8()
                                  + R"(","tradeType":2,"tradePrice":120,"tradeQuantity":1000000,)"
                                    R"("tradeAmount":1200000,"stopLossPrice":0,"stopProfitPrice":0,"totalFee":6000,)"
                                    R"("tradeDate":1772700000000,"marketIndicators":[],"stockIndicators":[],)"
                                    R"("tradeRemark":")"
                                  + QStringLiteral("基金同步卖出(赎回)").toUtf8()
                                  + R"(","impulseBuy":0,"navPrice":12000,"confirmDate":)" + confirmAt(rules)
                                  + R"(,"feeManualSelected":false})");
    }

    void aSubscriptionWithoutNavIsSentWithoutPrice()
    {
        const FundTradeRules rules = buying(QStringLiteral("10000"), std::nullopt);

        QCOMPARE(rules.refusal(), std::nullopt);
        const QJsonObject sent = QJsonDocument::fromJson(body(rules)).object();
        QCOMPARE(sent.value("tradePrice").toInteger(-1), 0);
        QCOMPARE(sent.value("tradeQuantity").toInteger(-1), 0);
        QCOMPARE(sent.value("totalFee").toInteger(-1), 15000);
        QVERIFY(!sent.contains("navPrice"));
        QVERIFY(!sent.contains("feeManualSelected"));
    }

    void aBuyRateOfZeroBuysAtTheNav()
    {
        FundTradeRules rules = buying(QStringLiteral("10000"), 1250);

        rules.setBuyRateOverride(ExactFraction());

        QCOMPARE(rules.estimatedShares(), number("8000"));
        QCOMPARE(FundTradeRules::fmt(rules.estimatedFeeYuan()), QStringLiteral("0.00"));
        const QJsonObject sent = QJsonDocument::fromJson(body(rules)).object();
        QCOMPARE(sent.value("tradeQuantity").toInteger(), 8000000);
        QCOMPARE(sent.value("totalFee").toInteger(-1), 0);
    }

    // In binary 0.5 * 1.001 * 1000 is a hair below 500.5, and 0.5 * 0.001 * 1000 a hair above or
    // below 0.5: worked exactly, both are halves and go up.
    void halvesRoundAwayFromZero()
    {
        FundTradeRules bought = buying(QStringLiteral("0.5"), 1001);
        bought.setBuyRateOverride(number("0.001"));
        const QJsonObject buy = QJsonDocument::fromJson(body(bought)).object();
        QCOMPARE(buy.value("totalFee").toInteger(), 1);

        const FundTradeRules sold = redeeming(QStringLiteral("0.5"), 1001);
        const QJsonObject sell = QJsonDocument::fromJson(body(sold)).object();
        QCOMPARE(sell.value("tradeAmount").toInteger(), 501);
        QCOMPARE(sell.value("tradeQuantity").toInteger(), 500);
    }

    void theRedemptionFeeIsLeftOutOnlyWhenTheTierWasNotPicked_data()
    {
        QTest::addColumn<QString>("shares");
        QTest::addColumn<qint64>("daysHeld");
        QTest::addColumn<bool>("pickByHand");
        QTest::addColumn<std::optional<qint64>>("totalFee");
        QTest::newRow("0 % reached by holding") << "1000" << qint64(800) << false << std::optional<qint64>();
        QTest::newRow("0 % picked by hand") << "1000" << qint64(800) << true << std::optional<qint64>(0);
        QTest::newRow("below one thousandth") << "0.01" << qint64(3) << false << std::optional<qint64>();
        QTest::newRow("below one thousandth, picked") << "0.01" << qint64(3) << true << std::optional<qint64>(0);
        QTest::newRow("one thousandth") << "0.06" << qint64(3) << false << std::optional<qint64>(1);
    }

    void theRedemptionFeeIsLeftOutOnlyWhenTheTierWasNotPicked()
    {
        QFETCH(QString, shares);
        QFETCH(qint64, daysHeld);
        QFETCH(bool, pickByHand);
        QFETCH(std::optional<qint64>, totalFee);
        FundTradeRules rules = redeeming(shares, 1000, daysHeld);
        if (pickByHand) {
            const int automatic = daysHeld > 730 ? 4 : 0;
            QVERIFY(rules.isTierAutomatic(automatic));
            rules.toggleTier(automatic);
            QVERIFY(!rules.isTierAutomatic(automatic));
            QVERIFY(rules.isTierChosen(automatic));
        }

        const QJsonObject sent = QJsonDocument::fromJson(body(rules)).object();

        QCOMPARE(sent.contains("totalFee") ? std::optional<qint64>(sent.value("totalFee").toInteger()) : std::nullopt,
                 totalFee);
        QCOMPARE(sent.value("feeManualSelected").toBool(!pickByHand), pickByHand);
    }

    void pickingATierTwiceReturnsToTheAutomaticOne()
    {
        FundTradeRules rules = redeeming(QStringLiteral("100"), 1000, 12);
        QCOMPARE(rules.redeemRatePercent(), rate("0.75"));

        rules.toggleTier(3);
        QCOMPARE(rules.redeemRatePercent(), rate("0.25"));
        QVERIFY(rules.isTierChosen(3));
        QVERIFY(!rules.isTierChosen(1));
        QVERIFY(!rules.isTierAutomatic(1));

        rules.toggleTier(3);
        QCOMPARE(rules.redeemRatePercent(), rate("0.75"));
        QVERIFY(rules.isTierAutomatic(1));

        rules.toggleTier(0);
        rules.choosePosition(*rules.selectedPosition());
        QCOMPARE(rules.redeemRateOverride(), std::nullopt);
        QCOMPARE(rules.sharesText(), QString());
    }

    void refusals_data()
    {
        QTest::addColumn<int>("tradeType");
        QTest::addColumn<bool>("withFund");
        QTest::addColumn<QString>("input");
        QTest::addColumn<std::optional<qint64>>("nav");
        QTest::addColumn<QString>("refusal");
        const std::optional<qint64> nav(1200);
        QTest::newRow("no fund to buy") << 1 << false << "100" << nav << "请先搜索并选择基金";
        QTest::newRow("no fund to redeem") << 2 << false << "100" << nav << "请选择要赎回的基金";
        QTest::newRow("no amount") << 1 << true << "" << nav << "请输入申购金额";
        QTest::newRow("amount 0") << 1 << true << "0.00" << nav << "请输入申购金额";
        QTest::newRow("amount unreadable")
            << 1 << true << "abc" << nav << "申购金额格式不正确，请输入数字，最多两位小数";
        QTest::newRow("amount with a third decimal")
            << 1 << true << "12.345" << nav << "申购金额格式不正确，请输入数字，最多两位小数";
        QTest::newRow("amount with an exponent")
            << 1 << true << "1e3" << nav << "申购金额格式不正确，请输入数字，最多两位小数";
        QTest::newRow("amount of a lone point") << 1 << true << "." << nav << "请输入申购金额";
        QTest::newRow("negative shares")
            << 2 << true << "-1" << nav << "赎回份额格式不正确，请输入数字，最多三位小数";
        QTest::newRow("shares with a fourth decimal")
            << 2 << true << "4999.9991" << nav << "赎回份额格式不正确，请输入数字，最多三位小数";
        QTest::newRow("all that is held, to the thousandth") << 2 << true << "5000.000" << nav << "";
        QTest::newRow("a thousandth more than held") << 2 << true << "5000.001" << nav << "赎回份额超过持有份额";
        QTest::newRow("shares and a fraction") << 2 << true << " .5 " << nav << "";
        QTest::newRow("no shares") << 2 << true << "" << nav << "请输入赎回份额";
        QTest::newRow("shares without a NAV") << 2 << true << "10" << std::optional<qint64>() << "请输入赎回份额";
        QTest::newRow("NAV 0") << 2 << true << "10" << std::optional<qint64>(0) << "请输入赎回份额";
        QTest::newRow("more than held") << 2 << true << "5000.01" << nav << "赎回份额超过持有份额";
        QTest::newRow("all that is held") << 2 << true << "5000" << nav << "";
        QTest::newRow("buy without a NAV") << 1 << true << "10" << std::optional<qint64>() << "";
        QTest::newRow("amount beyond the journal's range")
            << 1 << true << "99999999999999999999" << nav << "申购金额超出可记录的范围，请检查输入";
    }

    void refusals()
    {
        QFETCH(int, tradeType);
        QFETCH(bool, withFund);
        QFETCH(QString, input);
        QFETCH(std::optional<qint64>, nav);
        QFETCH(QString, refusal);
        FundTradeRules rules = tradeType == 1 ? buying(input, nav) : redeeming(input, nav);
        if (!withFund) {
            rules = FundTradeRules(tradeType, FundFeeSettings::of(std::nullopt), thursday());
            rules.setAmountText(input);
            rules.setSharesText(input);
            rules.setNav(nav, std::nullopt);
        }

        const std::optional<FundTradeRules::Refusal> refused = rules.refusal();
        QCOMPARE(refused ? refused->message : QString(), refusal);
        if (refused)
            QCOMPARE(refused->part, withFund ? FundTradeRules::Part::Input : FundTradeRules::Part::Fund);
    }

    void shareRatiosAreCutToTheThousandth_data()
    {
        QTest::addColumn<qint64>("held");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<QString>("shares");
        QTest::newRow("all of 1234.567") << qint64(1234567) << 1 << "1234.567";
        QTest::newRow("all of 6998.502") << qint64(6998502) << 1 << "6998.502";
        QTest::newRow("all of a remainder under 0.01") << qint64(2) << 1 << "0.002";
        QTest::newRow("all of a whole 1000") << qint64(1000000) << 1 << "1000.00";
        QTest::newRow("a third of 1000") << qint64(1000000) << 3 << "333.333";
        QTest::newRow("a half of 0.015") << qint64(15) << 2 << "0.007";
        QTest::newRow("a quarter of 10.01") << qint64(10010) << 4 << "2.502";
        QTest::newRow("a third of 0.002") << qint64(2) << 3 << "0.00";
        QTest::newRow("all of a holding below zero") << qint64(-1500) << 1 << "0.00";
    }

    // A chip's part of the holding is what the share field takes and never more than is held: all of it is
    // every thousandth, so that nothing is left over that can never be redeemed.
    void shareRatiosAreCutToTheThousandth()
    {
        QFETCH(qint64, held);
        QFETCH(int, denominator);
        QFETCH(QString, shares);
        FundTradeRules rules(FundTradeRules::redemption, FundFeeSettings::of(std::nullopt), thursday());
        QCOMPARE(rules.sharesForRatio(1, 1), QStringLiteral("0.00"));

        rules.choosePosition(held_(held));
        rules.setNav(1200, std::nullopt);
        rules.setSharesText(rules.sharesForRatio(1, denominator));

        QCOMPARE(rules.sharesText(), shares);
        QCOMPARE(rules.inputProblem(), std::nullopt);
        if (held <= 0 || rules.sharesText() == QLatin1String("0.00"))
            return;
        QCOMPARE(rules.refusal(), std::nullopt);
        if (denominator == 1)
            QCOMPARE(rules.request(7, kSentAt).tradeQuantity, held);
    }

    // Without a first buy time the days run from the fund's earliest trade to the confirmation day; until
    // that trade is known, and where it cannot be, no tier is in force and a line says why.
    void unknownFirstBuysCountFromTheEarliestTrade_data()
    {
        using Status = FundTradeRules::EarliestTrade::Status;
        QTest::addColumn<int>("status");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<std::optional<qint64>>("days");
        QTest::addColumn<QString>("note");
        const QString pick = QStringLiteral("，请按实际持有天数选择赎回费率");
        QTest::newRow("reading") << int(Status::Reading) << QDate() << std::optional<qint64>()
                                 << "该基金没有首次买入时间，正在读取交易记录以计算持有天数…";
        QTest::newRow("found 410 days back") << int(Status::Found) << QDate(2025, 1, 19) << std::optional<qint64>(410)
                                             << "";
        QTest::newRow("found on the day") << int(Status::Found) << QDate(2026, 3, 5) << std::optional<qint64>(0) << "";
        QTest::newRow("no trades") << int(Status::NoTrades) << QDate() << std::optional<qint64>()
                                   << "该基金没有首次买入时间，也没有交易记录，无法计算持有天数" + pick;
        QTest::newRow("not all read") << int(Status::NotAllRead) << QDate() << std::optional<qint64>()
                                      << "未能读取该基金的全部交易记录，无法确定首次买入日" + pick;
        QTest::newRow("failed") << int(Status::Failed) << QDate() << std::optional<qint64>()
                                << "读取交易记录失败，无法计算持有天数（服务繁忙）" + pick;
    }

    void unknownFirstBuysCountFromTheEarliestTrade()
    {
        QFETCH(int, status);
        QFETCH(QDate, day);
        QFETCH(std::optional<qint64>, days);
        QFETCH(QString, note);
        FundTradeRules rules = redeeming(QStringLiteral("1000"), 1200);
        QVERIFY(!rules.needsEarliestTrade());
        rules.choosePosition(held(QStringLiteral("110011"), 5000000, 0));
        rules.setSharesText(QStringLiteral("1000"));
        QVERIFY(rules.needsEarliestTrade());

        rules.setEarliestTrade({FundTradeRules::EarliestTrade::Status(status), day, QStringLiteral("服务繁忙")});

        QCOMPARE(rules.holdingDays(), days);
        QCOMPARE(rules.holdingDaysNote().value_or(QString()), note);
        if (days) {
            QCOMPARE(rules.redeemRatePercent(), std::optional<ExactFraction>(rules.rateForDays(*days)));
            QCOMPARE(rules.refusal(), std::nullopt);
            return;
        }
        QCOMPARE(rules.redeemRatePercent(), std::nullopt);
        for (int tier = 0; tier < rules.redeemTiers().size(); ++tier)
            QVERIFY(!rules.isTierChosen(tier) && !rules.isTierAutomatic(tier));
        QVERIFY(!rules.estimatedFeeYuan().isValid());
        const std::optional<FundTradeRules::Refusal> refused = rules.refusal();
        QVERIFY(refused);
        QCOMPARE(refused->message, QStringLiteral("持有天数未知，请选择赎回费率"));
        QCOMPARE(refused->part, FundTradeRules::Part::Tier);

        rules.toggleTier(2);
        QCOMPARE(rules.refusal(), std::nullopt);
        QCOMPARE(rules.request(7, kSentAt).totalFee, std::optional<qint64>(6000));
        QCOMPARE(rules.request(7, kSentAt).feeManualSelected, std::optional<bool>(true));
    }

    void withoutAFundTheNamesAreBlank()
    {
        const FundTradeRules rules(FundTradeRules::subscription, FundFeeSettings::of(std::nullopt), thursday());

        QCOMPARE(rules.fundCode(), QString());
        QCOMPARE(rules.fundName(), QStringLiteral("--"));
        QVERIFY(!rules.hasInput());
    }

private:
    static StockPosition held_(qint64 quantity) { return held(QStringLiteral("110011"), quantity, 1); }
};

VORNIC_TEST_GUILESS_MAIN(FundTradeRulesTest)
#include "tst_fund_trade_rules.moc"
