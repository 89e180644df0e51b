/*
 * Checks how the models read server JSON and write request bodies, and the money and fund-code
 * rules beside them. Reading is tested through fromJson, which gives no value when a member has
 * the wrong type and a default where a missing or null member is allowed. Writing is tested on the
 * member names, their order and, for two bodies, the exact bytes. Nothing here needs a server or
 * shared state, so the tests can run in any order.
 */
#include "app_simple/models/account_statistics.h"
#include "app_simple/models/enlightenment_diary.h"
#include "app_simple/models/enlightenment_directory.h"
#include "app_simple/models/fund_transfer.h"
#include "app_simple/models/stock.h"
#include "app_simple/models/stock_search_result.h"
#include "app_simple/models/trade_transaction.h"
#include "core/network/json_parser.h"
#include "core/utils/money_units.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <limits>

namespace {

// The parse result is dereferenced unchecked, so callers must pass text that is valid JSON.
QJsonObject parsed(const QByteArray &text)
{
    return JsonParser::parse(text)->toObject();
}

// Builds a complete search hit and lays the overrides over it. An override can replace or add a
// member but not take one away, so a test for a missing member has to remove it from the result.
QJsonObject hit(const QJsonObject &overrides = {})
{
    QJsonObject json{{"id", 1},
                     {"stockCode", "600519"},
                     {"stockName", "贵州茅台"},
                     {"stockSymbol", "SH600519"},
                     {"marketType", 1}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

} // namespace

class TestApiModels : public QObject
{
    Q_OBJECT

private slots:
    void thousandthsRoundToNearest_data();
    void thousandthsRoundToNearest();
    void thousandthsRefuseWhatDoesNotFit_data();
    void thousandthsRefuseWhatDoesNotFit();
    void accountStatisticsReadsNumbersOnly();
    void stockRequiresItsMembers();
    void searchHitRequirements_data();
    void searchHitRequirements();
    void searchHitDisplayName_data();
    void searchHitDisplayName();
    void tradeTransactionMembers();
    void fundTransferMembers();
    void etfCodes_data();
    void etfCodes();
    void directoryDefaults();
    void diaryReading();
    void diarySaveBody();
};

void TestApiModels::thousandthsRoundToNearest_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("thousandths");

    QTest::newRow("4.35 is not cut to 4349") << 4.35 << qint64(4350);
    // In doubles 1.005 * 1000 comes out as 1004.9999999999999, so cutting would give 1004 where
    // rounding to the nearest gives 1005.
    QTest::newRow("1.005") << 1.005 << qint64(1005);
    QTest::newRow("0.0005 half rounds up") << 0.0005 << qint64(1);
    QTest::newRow("0.0004 rounds down") << 0.0004 << qint64(0);
    QTest::newRow("negative -2.675") << -2.675 << qint64(-2675);
    QTest::newRow("large 12345678.912") << 12345678.912 << qint64(12345678912);
}

void TestApiModels::thousandthsRoundToNearest()
{
    QFETCH(double, amount);
    QFETCH(qint64, thousandths);

    QCOMPARE(MoneyUnits::toThousandths(amount), std::optional<qint64>(thousandths));
}

void TestApiModels::thousandthsRefuseWhatDoesNotFit_data()
{
    QTest::addColumn<double>("amount");

    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    // The largest qint64 is 2^63 - 1, which a double cannot hold; this amount times 1000 lands on
    // 2^63 itself, the first value outside the range.
    QTest::newRow("2^63 thousandths") << 9223372036854775.808;
    QTest::newRow("beyond -2^63 thousandths") << -9.3e15;
}

void TestApiModels::thousandthsRefuseWhatDoesNotFit()
{
    QFETCH(double, amount);

    QCOMPARE(MoneyUnits::toThousandths(amount), std::nullopt);
    // 9.2e15 gives 9.2e18, just under the limit of about 9.22e18, so the refusals above cannot
    // come from a bound set too low.
    QCOMPARE(MoneyUnits::toThousandths(9.2e15), std::optional<qint64>(9200000000000000000));
}

void TestApiModels::accountStatisticsReadsNumbersOnly()
{
    // An empty object is a valid reading in which the numbers are 0 and the flag is false.
    const auto empty = AccountStatistics::fromJson({});
    QVERIFY(empty.has_value());
    QCOMPARE(empty->totalAsset, 0.0);
    QCOMPARE(empty->isNewHigh, false);

    // The flag takes a JSON boolean only, so the number 1 leaves it false without failing the
    // reading; a null number is likewise accepted.
    const auto filled = AccountStatistics::fromJson(QJsonObject{
        {"totalAsset", 1000}, {"netValue", 1.2345}, {"isNewHigh", 1}, {"drawdownRate", QJsonValue()}});
    QVERIFY(filled.has_value());
    QCOMPARE(filled->totalAsset, 1000.0);
    QCOMPARE(filled->netValue, 1.2345);
    QCOMPARE(filled->isNewHigh, false);
    QCOMPARE(AccountStatistics::fromJson(QJsonObject{{"isNewHigh", true}})->isNewHigh, true);

    // A number sent as text is refused, not converted, and takes the whole object with it.
    QVERIFY(!AccountStatistics::fromJson(QJsonObject{{"cashBalance", "12"}}).has_value());
    QVERIFY(!AccountStatistics::fromJson(QJsonObject{{"netDeposit", "12"}}).has_value());
}

void TestApiModels::stockRequiresItsMembers()
{
    QVERIFY(Stock::fromJson(QJsonObject{{"id", 3}, {"stockCode", "000001"}, {"stockName", "平安银行"}})
                .has_value());
    // The id is required, and in the next check a code sent as a number is refused although the
    // other two members are good.
    QVERIFY(!Stock::fromJson(QJsonObject{{"stockCode", "000001"}, {"stockName", "平安银行"}}).has_value());
    QVERIFY(!Stock::fromJson(QJsonObject{{"id", 3}, {"stockCode", 1}, {"stockName", "x"}}).has_value());
}

void TestApiModels::searchHitRequirements_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("valid");

    QTest::newRow("complete") << hit() << true;
    QTest::newRow("industry null") << hit({{"industry", QJsonValue()}}) << true;
    // The lambda is called on the spot, since the overrides of hit() cannot remove a member.
    QTest::newRow("without stockSymbol") << [] {
        QJsonObject j = hit();
        j.remove("stockSymbol");
        return j;
    }() << false;
    QTest::newRow("marketType a text") << hit({{"marketType", "1"}}) << false;
    QTest::newRow("industry a number") << hit({{"industry", 5}}) << false;
    QTest::newRow("id with a fraction") << hit({{"id", 1.5}}) << false;
}

void TestApiModels::searchHitRequirements()
{
    QFETCH(QJsonObject, json);
    QFETCH(bool, valid);

    QCOMPARE(StockSearchResult::fromJson(json).has_value(), valid);
}

void TestApiModels::searchHitDisplayName_data()
{
    QTest::addColumn<QString>("nameCn");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("display");

    // The display name is the trimmed Chinese name if anything is left of it, then the trimmed
    // other name, then the stock code.
    QTest::newRow("Chinese name") << QStringLiteral("腾讯控股") << QStringLiteral("TENCENT")
                                  << QStringLiteral("腾讯控股");
    QTest::newRow("blank Chinese name")
        << QStringLiteral("   ") << QStringLiteral(" Apple ") << QStringLiteral("Apple");
    QTest::newRow("both empty") << QString() << QString() << QStringLiteral("us_AAPL");
}

void TestApiModels::searchHitDisplayName()
{
    QFETCH(QString, nameCn);
    QFETCH(QString, name);
    QFETCH(QString, display);
    // The initialiser goes by member order: id, stock code, name, Chinese name. The last two stand
    // the other way round in the data table, so swapping them here would compile and test the
    // wrong choice.
    const StockSearchResult result{1, QStringLiteral("us_AAPL"), name, nameCn};

    QCOMPARE(result.displayName(), display);
    QCOMPARE(result.toString(), display + QStringLiteral(" (us_AAPL)"));
}

void TestApiModels::tradeTransactionMembers()
{
    TradeTransaction stockTrade;
    stockTrade.accountId = 7;
    stockTrade.stockCode = QStringLiteral("600519");
    // Prices are held in thousandths, so 4.35 is stored as 4350, and the JSON below carries that
    // integer.
    stockTrade.tradePrice = *MoneyUnits::toThousandths(4.35);

    const OrderedJsonObject json = stockTrade.toJson();

    // Fee, net value and the fee flag are unset here and must be left out, not written as null,
    // which leaves 14 members.
    QCOMPARE(json.size(), 14);
    QCOMPARE(json.keys(),
             QStringList({"accountId", "stockCode", "stockName", "tradeType", "tradePrice", "tradeQuantity",
                          "tradeAmount", "stopLossPrice", "stopProfitPrice", "tradeDate", "marketIndicators",
                          "stockIndicators", "tradeRemark", "impulseBuy"}));
    QCOMPARE(parsed(json.toJson()).value("tradePrice").toInteger(), 4350);

    TradeTransaction fundTrade = stockTrade;
    // A fee of 0 counts as set: it must be written, so the three members added here bring 14 to
    // 17.
    fundTrade.totalFee = 0;
    fundTrade.navPrice = 1234;
    fundTrade.feeManualSelected = true;
    const QStringList keys = fundTrade.toJson().keys();
    QCOMPARE(keys.size(), 17);
    // The fee takes its place in the middle, right after stopProfitPrice, while the flag goes to
    // the end.
    QCOMPARE(keys.indexOf("totalFee"), keys.indexOf("stopProfitPrice") + 1);
    QCOMPARE(keys.last(), QStringLiteral("feeManualSelected"));
}

void TestApiModels::fundTransferMembers()
{
    // The remark's outer spaces are trimmed on writing; the comparison is on bytes, so member
    // order and UTF-8 text count too.
    const FundTransfer transfer{3, 2, 12500, 1700000000000, QStringLiteral("  工资  ")};

    QCOMPARE(transfer.toJson().toJson(),
             QByteArray(R"({"accountId":3,"fundType":2,"fundAmount":12500,"fundDate":1700000000000,)"
                        R"("fundRemark":")")
                 + QStringLiteral("工资").toUtf8() + "\"}");
}

void TestApiModels::etfCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("etf");

    // A code in the right number range is enough; the name here holds neither "etf" nor the word
    // for fund.
    QTest::newRow("hk 02800 whatever the name")
        << QStringLiteral("hk_02800") << QStringLiteral("盈富") << true;
    QTest::newRow("hk 00700 company") << QStringLiteral("hk_00700") << QStringLiteral("腾讯控股") << false;
    // A code of letters has no number to go by, so the name decides, whatever the case of "Etf".
    QTest::newRow("us letters with etf name")
        << QStringLiteral("us_SPY") << QStringLiteral("spdr s&p 500 Etf") << true;
    QTest::newRow("09999 without prefix") << QStringLiteral("09999") << QString() << true;
    // 3199 and 3200 pin the upper edge of the first range, and the empty names leave the decision
    // to the code alone.
    QTest::newRow("3200 outside the ranges") << QStringLiteral("3200") << QString() << false;
    QTest::newRow("3199 last of the first range") << QStringLiteral("3199") << QString() << true;
    QTest::newRow("7200 first of the second range") << QStringLiteral("hk_7200") << QString() << true;
    QTest::newRow("fund in the name") << QStringLiteral("hk_00001") << QStringLiteral("某基金") << true;
    // Only the lower-case prefix is taken off, so what remains here is not a plain number.
    QTest::newRow("upper case prefix not removed") << QStringLiteral("HK_02800") << QString() << false;
    // As a number this would be 2800, as in hk_02800, but six digits rule it out.
    QTest::newRow("six digits") << QStringLiteral("002800") << QString() << false;
}

void TestApiModels::etfCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, etf);

    QCOMPARE(isHkUsEtfCode(code, name), etf);
}

void TestApiModels::directoryDefaults()
{
    // A null id reads as unset and the missing name and icon get their defaults, while a sort
    // order sent as text refuses the directory.
    const auto directory
        = EnlightenmentDirectory::fromJson(QJsonObject{{"id", QJsonValue()}, {"sortOrder", 2}});
    QVERIFY(directory.has_value());
    QVERIFY(!directory->id);
    QCOMPARE(directory->name, QString());
    QCOMPARE(directory->icon, QStringLiteral("📁"));
    QVERIFY(!EnlightenmentDirectory::fromJson(QJsonObject{{"sortOrder", "2"}}).has_value());
}

void TestApiModels::diaryReading()
{
    // Here the number 1 does mean pinned, unlike the new-high flag of the account statistics.
    // Numbers among the stocks become text, a null date becomes 0, and an absent directory stays
    // unset.
    const auto pinned = EnlightenmentDiary::fromJson(
        parsed(R"({"id":5,"isPinned":1,"stocks":[600519,"腾讯"],"diaryDate":null,"accountId":null})"));
    QVERIFY(pinned.has_value());
    QCOMPARE(pinned->isPinned, true);
    QCOMPARE(pinned->stocks, QStringList({"600519", QStringLiteral("腾讯")}));
    QCOMPARE(pinned->diaryDate, 0);
    QVERIFY(!pinned->directoryId);

    QCOMPARE(EnlightenmentDiary::fromJson(QJsonObject{{"isPinned", 0}})->isPinned, false);
    QCOMPARE(EnlightenmentDiary::fromJson({})->isPinned, false);
    QCOMPARE(EnlightenmentDiary::fromJson({})->stocks, QStringList());
    // A time must be a number: text refuses the whole diary.
    QVERIFY(!EnlightenmentDiary::fromJson(QJsonObject{{"createTime", "today"}}).has_value());
}

void TestApiModels::diarySaveBody()
{
    // The id and the pin are set on purpose: neither may appear in the save body. The unset
    // directory is written as null and the empty stock list as [].
    EnlightenmentDiary diary;
    diary.id = 9;
    diary.title = QStringLiteral("t");
    diary.diaryDate = 1;
    diary.isPinned = true;

    QCOMPARE(diary.toSaveJson().toJson(),
             QByteArray(R"({"directoryId":null,"title":"t","content":"","diaryDate":1,"stocks":[]})"));
}

VORNIC_TEST_GUILESS_MAIN(TestApiModels)
#include "tst_api_models.moc"
