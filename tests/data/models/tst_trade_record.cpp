/*
 * Checks how trade records are read from JSON, one at a time and as a list. Here fromJson returns
 * the record itself, with no toEntity step. Reading is lenient with numbers, which fall back to 0,
 * and strict with the remark and the indicator lists, which raise DataFormatError when their type
 * is wrong. listFromJson relies on that error to drop a bad record and keep the rest. Each test
 * starts from one complete record and alters it.
 */
#include "data/models/data_format_error.h"
#include "data/models/trade_record_model.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Mixes members the record keeps with others it ignores, such as the order number and the status.
// The null stockIndicators serves as the case of a list that is not there.
QJsonObject recordJson()
{
    return QJsonDocument::fromJson(R"({
        "id": 1, "partitionKey": 2, "userId": 3, "accountId": 12, "stockCode": "161725",
        "stockName": "白酒基金", "tradeType": 1, "tradeStatus": 1, "tradeDate": 20240301, "tradePrice": 1.2345,
        "tradeQuantity": 1000, "tradeAmount": 1234.5, "commission": 1.2, "managementFee": 0.1,
        "handlingFee": 0.2, "clearingFee": 0.3, "stampDuty": 0, "totalFee": 1.8, "externalOrderNo": "A1",
        "stopLossPrice": 1.1, "stopProfitPrice": null,
        "tradeRemark": "定投", "createTime": 1709251200000, "updateTime": 1709251200000, "isDeleted": 0,
        "tradeProfit": 12.5, "marketIndicators": ["缩量"], "stockIndicators": null
    })")
        .object();
}

} // namespace

class TradeRecordTest : public QObject
{
    Q_OBJECT

private slots:
    // Decimals such as 1.2345 are kept without scaling, and the date stays the whole number
    // 20240301 instead of becoming a timestamp. The null indicator list must read as none, not as
    // an empty list.
    void keepsWhatTheChartsUse()
    {
        const TradeRecord r = TradeRecordModel::fromJson(recordJson());

        QCOMPARE(r.tradeType, 1);
        QCOMPARE(r.tradeDate, 20240301);
        QCOMPARE(r.tradePrice, 1.2345);
        QCOMPARE(r.tradeQuantity, 1000);
        QCOMPARE(r.tradeAmount, 1234.5);
        QCOMPARE(r.commission, 1.2);
        QCOMPARE(r.managementFee, 0.1);
        QCOMPARE(r.handlingFee, 0.2);
        QCOMPARE(r.clearingFee, 0.3);
        QCOMPARE(r.stampDuty, 0.0);
        QCOMPARE(r.totalFee, 1.8);
        QCOMPARE(r.tradeRemark, QStringLiteral("定投"));
        QCOMPARE(r.isDeleted, 0);
        QCOMPARE(r.tradeProfit, 12.5);
        QCOMPARE(r.marketIndicators, QStringList{"缩量"});
        QVERIFY(!r.stockIndicators);
    }

    // No conversion is tried: the text "1" gives 0 and so does true, though both could be read as
    // 1. A zero in a record can therefore mean that the value was unusable.
    void numbersOfAnotherTypeReadAsZero_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("a text") << QJsonValue("1");
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("a truth value") << QJsonValue(true);
    }

    void numbersOfAnotherTypeReadAsZero()
    {
        QFETCH(QJsonValue, value);
        QJsonObject json = recordJson();
        for (const char *member : {"tradeType", "tradeDate", "tradePrice", "tradeQuantity", "tradeAmount",
                                   "commission", "managementFee", "handlingFee", "clearingFee", "stampDuty",
                                   "totalFee", "isDeleted", "tradeProfit"}) {
            // All thirteen numbers are spoiled at once, so a single one that still threw would
            // fail the row.
            if (value.isUndefined())
                json.remove(member);
            else
                json.insert(member, value);
        }

        const TradeRecord r = TradeRecordModel::fromJson(json);

        QCOMPARE(r.tradeType, 0);
        QCOMPARE(r.tradeDate, 0);
        QCOMPARE(r.tradeQuantity, 0);
        QCOMPARE(r.isDeleted, 0);
        // Nine decimals are checked through their sum; the four whole numbers are compared one by
        // one above.
        QCOMPARE(r.tradePrice + r.tradeAmount + r.commission + r.managementFee + r.handlingFee + r.clearingFee
                     + r.stampDuty + r.totalFee + r.tradeProfit,
                 0.0);
    }

    // The fraction is cut, not rounded: 2.9 gives 2 and 100.7 gives 100, where rounding would give
    // 3 and 101.
    void aFractionalTypeKeepsItsIntegerPart()
    {
        QJsonObject json = recordJson();
        json.insert("tradeType", 2.9);
        json.insert("tradeQuantity", 100.7);
        const TradeRecord r = TradeRecordModel::fromJson(json);
        QCOMPARE(r.tradeType, 2);
        QCOMPARE(r.tradeQuantity, 100);
    }

    // Ids, code, name and the order number are not kept, so a record without them still reads.
    void membersNotKeptMayBeMissingOrOdd_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        for (const char *member : {"id", "partitionKey", "userId", "accountId", "stockCode", "stockName",
                                   "externalOrderNo"}) {
            QTest::addRow("%s missing", member) << member << QJsonValue(QJsonValue::Undefined);
            QTest::addRow("%s null", member) << member << QJsonValue(QJsonValue::Null);
        }
        // These are wrong types rather than absent members; the stop-loss given as text would be
        // refused for an open position.
        QTest::newRow("id a decimal") << "id" << QJsonValue(1.5);
        QTest::newRow("stop-loss a text") << "stopLossPrice" << QJsonValue("1.1");
        QTest::newRow("status a text") << "tradeStatus" << QJsonValue("done");
    }

    void membersNotKeptMayBeMissingOrOdd()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QJsonObject json = recordJson();
        if (value.isUndefined())
            json.remove(member);
        else
            json.insert(member, value);

        // The quantity differs from the fallback of 0, so it shows that the rest of the record was
        // really read.
        QCOMPARE(TradeRecordModel::fromJson(json).tradeQuantity, 1000);
    }

    // Elements are turned into text, not refused: 1 becomes "1" without decimals, and null becomes
    // the word "null" and keeps its place, so the list has as many entries as were sent.
    void indicatorsAreTakenInTheirTextForm()
    {
        QJsonObject json = recordJson();
        json.insert("marketIndicators", QJsonArray{1, "放量", 2.5, QJsonValue::Null, true});
        QCOMPARE(TradeRecordModel::fromJson(json).marketIndicators,
                 (QStringList{"1", "放量", "2.5", "null", "true"}));
    }

    // The list itself must be an array even though its elements may be of mixed types. A lone text
    // is not wrapped into a list of one.
    void aRemarkOrIndicatorsOfTheWrongTypeFail_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("remark a number") << "tradeRemark" << QJsonValue(5);
        QTest::newRow("indicators a text") << "stockIndicators" << QJsonValue("放量");
        QTest::newRow("indicators an object") << "marketIndicators" << QJsonValue(QJsonObject{});
    }

    void aRemarkOrIndicatorsOfTheWrongTypeFail()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QJsonObject json = recordJson();
        json.insert(member, value);
        QVERIFY_THROWS_EXCEPTION(DataFormatError, TradeRecordModel::fromJson(json));
    }

    // One element has a bad remark and another is no object; both are dropped without an error.
    // The quantity of 200 marks the last record, so finding it at index 1 shows that the order is
    // kept and no gap is left.
    void oneOddRecordDoesNotHideTheOthers()
    {
        QJsonObject odd = recordJson();
        odd.insert("tradeRemark", 5);
        QJsonObject second = recordJson();
        second.insert("tradeQuantity", 200);

        const QList<TradeRecord> records
            = TradeRecordModel::listFromJson(QJsonArray{recordJson(), odd, "x", second});

        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(1).tradeQuantity, 200);
    }

    // Reading the same JSON twice gives records that are not equal, while a copy equals its
    // source. Equality cannot be used to find duplicates or to see whether reloaded data has
    // changed; compare the members for that.
    void recordsAreEqualOnlyToTheirOwnCopies()
    {
        const TradeRecord first = TradeRecordModel::fromJson(recordJson());
        const TradeRecord copy = first;
        QCOMPARE(copy, first);
        QVERIFY(!(TradeRecordModel::fromJson(recordJson()) == first));
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it;
// without that its meta-object is undefined and the program does not link.
VORNIC_TEST_GUILESS_MAIN(TradeRecordTest)
#include "tst_trade_record.moc"
