/*
 * Feeds hand-written JSON through the dashboard models and checks the entities that come out, or
 * the DataFormatError thrown instead. Each model is read in two steps, fromJson and then toEntity.
 * The fixtures in the anonymous namespace read successfully as they stand, so a test changes a
 * member or two and can put the outcome down to that. Scaling differs between models: amounts of
 * open positions are divided by 1000, while several others keep the number as sent. The clock is
 * fixed around each test because holding days are counted against it.
 */
#include "core/utils/clock.h"
#include "data/models/analysis_model.h"
#include "data/models/closed_position_model.h"
#include "data/models/data_format_error.h"
#include "data/models/fund_record_model.h"
#include "data/models/position_adjustment_model.h"
#include "data/models/review_diary_model.h"
#include "data/models/stock_position_model.h"
#include "data/models/trade_record_item_model.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Built in UTC so that the value is the same whatever time zone the tests run in.
const qint64 now = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
constexpr qint64 hour = 3600 * 1000;

// Text that does not parse gives a null document and so an empty object; a typo in a fixture
// therefore shows up as missing members, not as a parse error.
QJsonObject parsedModel(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Amounts, quantity and stop-loss are left out, so this also shows they are optional. Tests of
// absent members rely on that, and adding one here would change what they check.
QJsonObject positionJson()
{
    QJsonObject json{{"id", 1}, {"stockCode", "600519"}, {"stockName", "贵州茅台"}, {"accountId", 12},
                     {"firstBuyTime", now - 36 * hour}};
    return json;
}

StockPosition readPosition(const QJsonObject &json)
{
    return StockPositionModel::fromJson(json).toEntity();
}

// The fraction in currentPrice tells cutting from rounding: 12345.9 must come out as 12.345, where
// rounding to a whole number first would give 12.346.
QJsonObject closedJson()
{
    return parsedModel(
        R"({"id":1,"partitionKey":2,"userId":3,"accountId":12,"stockCode":"000001","stockName":"平安银行",
        "buyTotalQuantity":1000,"sellTotalQuantity":1000,"totalCost":10000000,"totalRevenue":11000000,
        "netProfitLoss":1000000,"profitLossRate":10.0,"openPositionTime":1700000000000,
        "closePositionTime":1705000000000,"holdCycleDays":58,"createTime":1700000000000,
        "updateTime":1705000000000,"isDeleted":0,"marketIndicators":["放量"],"tradeRemark":"止盈",
        "currentPrice":12345.9})");
}

// relatedTradeId holds an object and the record must still read, so a type check on that member
// would break the fund record test.
QJsonObject fundRecordJson()
{
    return parsedModel(R"({"id":1,"partitionKey":2,"userId":3,"accountId":12,"fundType":1,"fundAmount":5000000,
        "balanceAfter":15000000,"relatedTradeId":{"any":"thing"},"fundRemark":"转入","fundDate":1700000000000,
        "createTime":1700000000000,"updateTime":1700000000000,"isDeleted":0})");
}

// Has no stockSuggestions, so each test adds the form it needs. The write-back test compares the
// whole object, so a member added here must also survive toJson.
QJsonObject diaryJson()
{
    return parsedModel(R"({"id":5,"partitionKey":1,"userId":3,"accountId":12,"reviewDate":20240301,
        "marketSentiment":"谨慎","isPublic":false,"reviewRemark":"","createTime":1709251200000,
        "updateTime":1709251200000,"isDeleted":0})");
}

} // namespace

class DashboardModelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and before each data row. Without a fixed time the
    // holding days would depend on when the tests run.
    void init() { Clock::setFixed(QDateTime::fromMSecsSinceEpoch(now, Qt::UTC)); }
    void cleanup() { Clock::reset(); }

    // Prices, values and profits arrive in thousandths: 15300 becomes 15.3 and -12345 becomes
    // -12.345. The rate and the quantity are not scaled, so one division applied to all numbers
    // would break them.
    void positionAmountsAreTurnedIntoCurrencyUnits()
    {
        QJsonObject json = positionJson();
        json.insert("currentPrice", 15300);
        json.insert("currentMarketValue", 15300000);
        json.insert("holdQuantity", 1000);
        json.insert("averageCost", 12500);
        json.insert("floatingProfitLoss", 2800000);
        json.insert("todayProfitLoss", -12345);
        json.insert("floatingProfitLossRate", 22.4);

        const StockPosition p = readPosition(json);

        QCOMPARE(p.currentPrice, 15.3);
        QCOMPARE(p.currentMarketValue, 15300.0);
        QCOMPARE(p.averageCost, 12.5);
        QCOMPARE(p.floatingProfitLoss, 2800.0);
        QCOMPARE(p.todayProfitLoss, -12.345);
        QCOMPARE(p.floatingProfitLossRate, 22.4);
        QCOMPARE(p.holdQuantity, 1000);
    }

    // The market value is 12345000 in each row. With 1000 held, a missing, zero or negative price
    // is replaced by 12345000 / 1000 / 1000 = 12.345. With nothing held the result is 0, which
    // keeps the quantity from being used as a zero divisor.
    void positionPriceFallsBackToValuePerShare_data()
    {
        QTest::addColumn<QJsonValue>("currentPrice");
        QTest::addColumn<qint64>("holdQuantity");
        QTest::addColumn<double>("expected");
        QTest::newRow("price given") << QJsonValue(15300) << qint64(1000) << 15.3;
        QTest::newRow("price 0") << QJsonValue(0) << qint64(1000) << 12.345;
        QTest::newRow("price negative") << QJsonValue(-1) << qint64(1000) << 12.345;
        QTest::newRow("price missing") << QJsonValue(QJsonValue::Undefined) << qint64(1000) << 12.345;
        QTest::newRow("nothing held") << QJsonValue(0) << qint64(0) << 0.0;
    }

    void positionPriceFallsBackToValuePerShare()
    {
        QFETCH(QJsonValue, currentPrice);
        QFETCH(qint64, holdQuantity);
        QFETCH(double, expected);
        QJsonObject json = positionJson();
        if (!currentPrice.isUndefined())
            json.insert("currentPrice", currentPrice);
        json.insert("currentMarketValue", 12345000);
        json.insert("holdQuantity", holdQuantity);

        QCOMPARE(readPosition(json).currentPrice, expected);
    }

    // Elapsed time is divided by 24 hours and rounded down, not toward zero: 36 hours give 1, a
    // millisecond under 24 hours gives 0, and a purchase one hour ahead gives -1 where truncation
    // would give 0.
    void holdingDaysAreCountedFromTheFirstBuy_data()
    {
        QTest::addColumn<qint64>("firstBuyTime");
        QTest::addColumn<qint64>("days");
        QTest::newRow("36 hours ago") << now - 36 * hour << qint64(1);
        QTest::newRow("just now") << now << qint64(0);
        QTest::newRow("one day to the millisecond") << now - 24 * hour << qint64(1);
        QTest::newRow("one millisecond short of a day") << now - 24 * hour + 1 << qint64(0);
        QTest::newRow("in the future") << now + hour << qint64(-1);
    }

    void holdingDaysAreCountedFromTheFirstBuy()
    {
        QFETCH(qint64, firstBuyTime);
        QFETCH(qint64, days);
        QJsonObject json = positionJson();
        json.insert("firstBuyTime", firstBuyTime);
        // The count derived from firstBuyTime must win over the one sent; no row expects 10, so
        // using it would fail them all.
        json.insert("holdingDays", 10);

        QCOMPARE(readPosition(json).holdingDays, days);
    }

    // Absent means none and not 0, so a position without a stop-loss can be told from one set at
    // zero. A given value is scaled like the prices.
    void stopLossPriceStaysNoneWhenAbsent()
    {
        QVERIFY(!readPosition(positionJson()).stopLossPrice);
        QJsonObject json = positionJson();
        json.insert("stopLossPrice", 9800);
        QCOMPARE(readPosition(json).stopLossPrice, 9.8);
    }

    // The percentages and the scale skip the division by 1000. fundPct3Y is not inserted, which
    // shows that one absent figure stays none while its neighbours are read.
    void positionFundMembersAndRemark()
    {
        QJsonObject json = positionJson();
        json.insert("fundPct1W", 0.5);
        json.insert("fundPctInception", 120.25);
        json.insert("fundScale", 12.3);
        json.insert("establishedDate", "2015-06-01");
        json.insert("tradeRemark", "定投");
        json.insert("impulseBuy", 1);

        const StockPosition p = readPosition(json);

        QCOMPARE(p.fundPct1W, 0.5);
        QCOMPARE(p.fundPctInception, 120.25);
        QVERIFY(!p.fundPct3Y);
        QCOMPARE(p.fundScale, 12.3);
        QCOMPARE(p.establishedDate, QStringLiteral("2015-06-01"));
        QCOMPARE(p.tradeRemark, QStringLiteral("定投"));
        QCOMPARE(p.impulseBuy, 1);
    }

    // The first three rows spoil members of the minimal fixture. The last two use members that may
    // be absent but must have the right type once they are present.
    void positionRequiresItsKeys_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no firstBuyTime") << "firstBuyTime" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null id") << "id" << QJsonValue(QJsonValue::Null);
        QTest::newRow("code a number") << "stockCode" << QJsonValue(600519);
        QTest::newRow("shares as text") << "shares" << QJsonValue("100");
        QTest::newRow("stop-loss as text") << "stopLossPrice" << QJsonValue("9.8");
    }

    void positionRequiresItsKeys()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QJsonObject json = positionJson();
        if (value.isUndefined())
            json.remove(member);
        else
            json.insert(member, value);
        QVERIFY_THROWS_EXCEPTION(DataFormatError, readPosition(json));
    }

    // Members the entity does not keep are not looked at, so an odd one costs nothing.
    void positionMembersNotKeptAreNotChecked()
    {
        QJsonObject json = positionJson();
        json.insert("marketIndicators", QJsonArray{1});
        json.insert("avgPrice", "n/a");
        json.insert("holdingDays", "10");
        json.insert("scaleDate", 20240301);
        QCOMPARE(readPosition(json).id, 1);
    }

    // Equality follows the instance, not the contents: a second read of the same JSON is unequal
    // to the first. Code comparing a reloaded position with the old one will see a change even
    // when nothing differs. Closed positions and fund records compare by value instead.
    void positionsAreEqualOnlyToTheirOwnCopies()
    {
        const StockPosition first = readPosition(positionJson());
        const StockPosition copy = first;
        const StockPosition second = readPosition(positionJson());
        QCOMPARE(copy, first);
        QVERIFY(!(second == first));
    }

    // Totals and net profit stay as sent, unlike the amounts of an open position. The price is cut
    // to 12345 and then divided to give 12.345.
    void closedPositionReadsEveryMember()
    {
        const ClosedPosition c = ClosedPositionModel::fromJson(closedJson()).toEntity();

        QCOMPARE(c.partitionKey, 2);
        QCOMPARE(c.userId, 3);
        QCOMPARE(c.totalCost, 10000000);
        QCOMPARE(c.netProfitLoss, 1000000);
        QCOMPARE(c.profitLossRate, 10.0);
        QCOMPARE(c.holdCycleDays, 58);
        QCOMPARE(c.marketIndicators, QStringList{"放量"});
        QVERIFY(!c.stockIndicators);
        QCOMPARE(c.tradeRemark, QStringLiteral("止盈"));
        QCOMPARE(c.currentPrice, 12.345);
    }

    // No price is worked out from other members here, as it is for an open position.
    void closedPositionWithoutPriceGetsZero()
    {
        QJsonObject json = closedJson();
        json.remove("currentPrice");
        QCOMPARE(ClosedPositionModel::fromJson(json).toEntity().currentPrice, 0.0);
    }

    // Each row changes one member of an otherwise equal pair. The indicators row adds a member the
    // fixture lacks, so it also tells none from a list.
    void closedPositionEqualityCoversEveryMember_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("current price") << "currentPrice" << QJsonValue(13000);
        QTest::newRow("remark") << "tradeRemark" << QJsonValue("清仓");
        QTest::newRow("indicators") << "stockIndicators" << QJsonValue(QJsonArray{"低估"});
        QTest::newRow("profit") << "netProfitLoss" << QJsonValue(1);
    }

    void closedPositionEqualityCoversEveryMember()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        const ClosedPosition first = ClosedPositionModel::fromJson(closedJson()).toEntity();
        QJsonObject json = closedJson();
        // Shows that separate reads are equal before the change; without it the inequality below
        // would also pass if equality went by instance.
        QCOMPARE(ClosedPositionModel::fromJson(json).toEntity(), first);

        json.insert(member, value);
        QVERIFY(!(ClosedPositionModel::fromJson(json).toEntity() == first));
    }

    void closedPositionIndicatorsMustBeTexts()
    {
        QJsonObject json = closedJson();
        json.insert("marketIndicators", QJsonArray{1});
        // The number is refused already in fromJson, whereas the indicators of a diary suggestion
        // accept one and turn it into text.
        QVERIFY_THROWS_EXCEPTION(DataFormatError, ClosedPositionModel::fromJson(json));
    }

    // The fraction is cut before the division: 1688500.7 becomes 1688500 and then 1688.5. totalFee
    // is not divided, so price and fee leave here on different scales.
    void adjustmentPriceIsWholeThousandths()
    {
        const QJsonObject json = parsedModel(R"({"id":9,"accountId":12,"stockCode":"600519","stockName":"贵州茅台",
            "tradeType":2,"tradeQuantity":100,"tradePrice":1688500.7,"totalFee":42210,
            "tradeDate":1709251200000})");

        const PositionAdjustment a = PositionAdjustmentModel::fromJson(json).toEntity();

        QCOMPARE(a.tradePrice, 1688.5);
        QCOMPARE(a.totalFee, 42210);
        // Absent profit and amount read as 0, while an absent remark stays none.
        QCOMPARE(a.tradeProfit, 0);
        QCOMPARE(a.tradeAmount, 0);
        QVERIFY(!a.tradeRemark);
        QVERIFY_THROWS_EXCEPTION(DataFormatError, PositionAdjustmentModel::fromJson(QJsonObject{{"id", 9}}));
    }

    void fundRecordsWithEqualFieldsAreEqual()
    {
        const FundRecord first = FundRecordModel::fromJson(fundRecordJson()).toEntity();
        const FundRecord second = FundRecordModel::fromJson(fundRecordJson()).toEntity();
        QCOMPARE(first, second);
        QCOMPARE(first.fundAmount, 5000000);
        QCOMPARE(first.fundRemark, QStringLiteral("转入"));

        // A record without a remark lists with an empty one; a remark of another type is still refused.
        QJsonObject noRemark = fundRecordJson();
        noRemark.remove("fundRemark");
        QCOMPARE(FundRecordModel::fromJson(noRemark).toEntity().fundRemark, QString());
        noRemark.insert("fundRemark", QJsonValue::Null);
        QCOMPARE(FundRecordModel::fromJson(noRemark).toEntity().fundRemark, QString());
        noRemark.insert("fundRemark", 12);
        QVERIFY_THROWS_EXCEPTION(DataFormatError, FundRecordModel::fromJson(noRemark));
    }

    // Whole and decimal profits are both accepted, neither scaled nor rounded. Leaving dailyProfit
    // out is an error, so a gap cannot pass for a day without profit.
    void analysisKeepsTheProfitAsSent()
    {
        const AccountAnalysis whole
            = AnalysisModel::fromJson(parsedModel(R"({"snapshotTime":20240301,"dailyProfit":-1500})")).toEntity();
        const AccountAnalysis real
            = AnalysisModel::fromJson(parsedModel(R"({"snapshotTime":20240302,"dailyProfit":12.5})")).toEntity();
        QCOMPARE(whole, (AccountAnalysis{20240301, -1500}));
        QCOMPARE(real.dailyProfit, 12.5);
        QVERIFY_THROWS_EXCEPTION(DataFormatError,
                                 AnalysisModel::fromJson(parsedModel(R"({"snapshotTime":20240301})")));
    }

    // fee is tried before totalFee, and null counts as absent, so the search moves on. An
    // unreadable value still ends it: "abc" and true give 0 although a totalFee of 100 stands
    // beside them. A text holding a number is converted.
    void tradeRowFeeComesFromTheFirstKeyPresent_data()
    {
        QTest::addColumn<QByteArray>("fees");
        QTest::addColumn<double>("fee");
        QTest::newRow("fee a number") << QByteArray(R"("fee":42.5,"totalFee":1)") << 42.5;
        QTest::newRow("fee null, totalFee a text") << QByteArray(R"("fee":null,"totalFee":"1.5")") << 1.5;
        QTest::newRow("fee unparsable, totalFee given") << QByteArray(R"("fee":"abc","totalFee":100)") << 0.0;
        QTest::newRow("only total_fee") << QByteArray(R"("total_fee":250)") << 250.0;
        QTest::newRow("fee a truth value") << QByteArray(R"("fee":true,"totalFee":100)") << 0.0;
        QTest::newRow("no fee key") << QByteArray(R"("other":1)") << 0.0;
    }

    void tradeRowFeeComesFromTheFirstKeyPresent()
    {
        QFETCH(QByteArray, fees);
        QFETCH(double, fee);
        // The fixed part ends in a comma, so a row's fragment must hold at least one member; the
        // row without a fee key carries another one for that reason.
        const QByteArray json
            = R"({"tradeType":1,"tradePrice":1688500,"tradeQuantity":100,"tradeDate":1709251200000,)" + fees
            + "}";

        QCOMPARE(TradeRecordItemModel::fromJson(parsedModel(json)).toEntity().totalFee, fee);
    }

    // The price keeps both its scale and its fraction, unlike that of an adjustment. The single
    // fee goes whole into totalFee and the five parts stay 0, so adding up the parts does not give
    // the total.
    void tradeRowBuildsARecordWithoutFeeParts()
    {
        const QJsonObject json = parsedModel(R"({"tradeType":2,"tradePrice":1688500.5,"tradeQuantity":100,
            "tradeDate":1709251200000,"tradeRemark":"减仓","tradeProfit":1200,"tradeAmount":168850050,
            "marketIndicators":["缩量"],"fee":42210})");

        const TradeRecord r = TradeRecordItemModel::fromJson(json).toEntity();

        QCOMPARE(r.tradeType, 2);
        QCOMPARE(r.tradePrice, 1688500.5);
        QCOMPARE(r.tradeQuantity, 100);
        QCOMPARE(r.tradeDate, 1709251200000);
        QCOMPARE(r.tradeRemark, QStringLiteral("减仓"));
        QCOMPARE(r.tradeProfit, 1200.0);
        QCOMPARE(r.tradeAmount, 168850050.0);
        QCOMPARE(r.marketIndicators, QStringList{"缩量"});
        QCOMPARE(r.commission + r.managementFee + r.handlingFee + r.clearingFee + r.stampDuty, 0.0);
        QCOMPARE(r.totalFee, 42210.0);
        QCOMPARE(r.isDeleted, 0);
    }

    // An array is accepted directly or as text; null, missing and blank text mean no suggestions.
    // A count of -1 marks the rows that must be refused, including an array whose element is no
    // object.
    void stockSuggestionsOfADiary_data()
    {
        QTest::addColumn<QJsonValue>("suggestions");
        QTest::addColumn<int>("count");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
        QTest::newRow("empty text") << QJsonValue("") << 0;
        QTest::newRow("blank text") << QJsonValue("   ") << 0;
        QTest::newRow("array") << QJsonValue(QJsonArray{QJsonObject{{"stockCode", "600519"}}}) << 1;
        QTest::newRow("text of an array")
            << QJsonValue(R"([{"stockCode":"600519"},{"stockCode":"000001"}])") << 2;
        QTest::newRow("an object") << QJsonValue(QJsonObject{}) << -1;
        QTest::newRow("text of an object") << QJsonValue("{}") << -1;
        QTest::newRow("a number") << QJsonValue(3) << -1;
        QTest::newRow("text that is no JSON") << QJsonValue("[{") << -1;
        QTest::newRow("array of a number") << QJsonValue(QJsonArray{1}) << -1;
    }

    void stockSuggestionsOfADiary()
    {
        QFETCH(QJsonValue, suggestions);
        QFETCH(int, count);
        QJsonObject json = diaryJson();
        if (!suggestions.isUndefined())
            json.insert("stockSuggestions", suggestions);

        // Stops here because the comparison below reads the same JSON again, and its exception
        // would escape the test.
        if (count < 0) {
            QVERIFY_THROWS_EXCEPTION(DataFormatError, ReviewDiaryModel::fromJson(json));
            return;
        }
        QCOMPARE(ReviewDiaryModel::fromJson(json).toEntity().stockSuggestions.size(), count);
    }

    // Absent members become empty texts, and the number 1 among the indicators becomes "1" instead
    // of failing the diary.
    void aSuggestionWithOnlyACodeHasEmptyTexts()
    {
        QJsonObject json = diaryJson();
        json.insert("stockSuggestions", R"([{"stockCode":"600519","inactiveIndicators":[1,"放量"]}])");

        const StockSuggestion s = ReviewDiaryModel::fromJson(json).toEntity().stockSuggestions.first();

        QCOMPARE(s.stockCode, QStringLiteral("600519"));
        QCOMPARE(s.stockName, QString());
        QCOMPARE(s.suggestion, QString());
        QCOMPARE(s.addDescription, QString());
        QCOMPARE(s.inactiveIndicators, (QStringList{"1", "放量"}));
    }

    // The number 1 is not taken for true, although isDeleted in the same object is a number.
    void aDiaryNeedsATruthValueForIsPublic()
    {
        QJsonObject json = diaryJson();
        json.insert("isPublic", 1);
        QVERIFY_THROWS_EXCEPTION(DataFormatError, ReviewDiaryModel::fromJson(json));
    }

    void aDiaryWritesBackWhatItRead()
    {
        QJsonObject json = diaryJson();
        // The indicators are texts only: a number would be written back as text and the comparison
        // would fail.
        const QJsonArray suggestions{QJsonObject{{"stockCode", "600519"}, {"stockName", "贵州茅台"},
                                                 {"suggestion", "持有"}, {"addDescription", "等回调"},
                                                 {"inactiveIndicators", QJsonArray{"放量"}}}};
        json.insert("stockSuggestions", suggestions);

        const ReviewDiaryModel model = ReviewDiaryModel::fromJson(json);

        // QJsonObject compares keys and values regardless of order, so a member that is lost,
        // added or changed in type fails here. The entity is checked as well as the model because
        // each has its own toJson.
        QCOMPARE(model.toJson(), json);
        QCOMPARE(model.toEntity().toJson(), json);
        QCOMPARE(ReviewDiaryModel::fromJson(model.toJson()).toJson(), json);
    }
};

VORNIC_TEST_GUILESS_MAIN(DashboardModelsTest)
#include "tst_dashboard_models.moc"
