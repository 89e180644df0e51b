/*
 * Checks how a single trade is read from JSON and how a list copes with trades that cannot be
 * read. The shared helper runs TradeModel::fromJson and toEntity on a complete trade that the
 * tests then alter. Reading one trade is strict, and a bad member raises DataFormatError;
 * TolerantList catches such failures one element at a time, so its tests build on the strictness
 * checked before them.
 */
#include "data/models/data_format_error.h"
#include "data/models/tolerant_list.h"
#include "data/models/trade_model.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Amounts are plain decimals and the date is a text, so nothing needs scaling or converting. The
// list tests also use this object as their readable element.
QJsonObject tradeJson()
{
    return QJsonDocument::fromJson(R"({
        "id": 41, "accountId": 3, "stockCode": "600519", "stockName": "贵州茅台", "tradeType": "买入",
        "price": 1688.5, "quantity": 100, "amount": 168850, "fee": 42.21, "stampDuty": 0,
        "totalCost": 168892.21, "tradeDate": "2024-03-01 10:15:00", "remark": "建仓"
    })")
        .object();
}

Trade readTrade(const QJsonObject &json)
{
    return TradeModel::fromJson(json).toEntity();
}

} // namespace

class TradeModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The price stays 1688.5 and the date stays text; the dashboard models divide or cut some of
    // their prices, and that must not be carried over to this one.
    void everyMemberIsTakenAsSent()
    {
        const Trade t = readTrade(tradeJson());

        QCOMPARE(t.id, 41);
        QCOMPARE(t.accountId, 3);
        QCOMPARE(t.stockCode, QStringLiteral("600519"));
        QCOMPARE(t.stockName, QStringLiteral("贵州茅台"));
        QCOMPARE(t.tradeType, QStringLiteral("买入"));
        QCOMPARE(t.price, 1688.5);
        QCOMPARE(t.quantity, 100);
        QCOMPARE(t.amount, 168850.0);
        QCOMPARE(t.fee, 42.21);
        QCOMPARE(t.stampDuty, 0.0);
        QCOMPARE(t.totalCost, 168892.21);
        QCOMPARE(t.tradeDate, QStringLiteral("2024-03-01 10:15:00"));
        QCOMPARE(t.remark, QStringLiteral("建仓"));
    }

    // Members of other names, before, between and after the trade's own, are passed over.
    void otherMembersAreIgnored()
    {
        QJsonObject json = tradeJson();
        for (const char *other : {"aaa", "createTime", "partitionKey", "stockCodeOld", "userId", "zzz"})
            json.insert(other, "x");

        // Two separate reads compare equal, so Trade equality goes by value; the check depends on
        // that.
        QCOMPARE(readTrade(json), readTrade(tradeJson()));
    }

    void aRemarkMayBeMissingOrNull()
    {
        QJsonObject json = tradeJson();
        json.remove("remark");
        QVERIFY(!readTrade(json).remark);
        json.insert("remark", QJsonValue::Null);
        QVERIFY(!readTrade(json).remark);
    }

    // Twelve members, each once missing and once null, give 24 rows. Three more rows use a wrong
    // type, and the last of them shows that the optional remark is still refused when it is a
    // number.
    void everyOtherMemberIsRequired_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        const QStringList members{"id",        "accountId", "stockCode", "stockName",
                                  "tradeType", "price",     "quantity",  "amount",
                                  "fee",       "stampDuty", "totalCost", "tradeDate"};
        for (const QString &member : members) {
            QTest::addRow("%s missing", qPrintable(member)) << member << QJsonValue(QJsonValue::Undefined);
            QTest::addRow("%s null", qPrintable(member)) << member << QJsonValue(QJsonValue::Null);
        }
        QTest::newRow("price as text") << "price" << QJsonValue("1688.5");
        QTest::newRow("code as number") << "stockCode" << QJsonValue(600519);
        QTest::newRow("remark as number") << "remark" << QJsonValue(1);
    }

    void everyOtherMemberIsRequired()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QJsonObject json = tradeJson();
        if (value.isUndefined())
            json.remove(member);
        else
            json.insert(member, value);

        QVERIFY_THROWS_EXCEPTION(DataFormatError, readTrade(json));
    }

    // The match is on the exact text, so a fund subscription, 申购, does not count as a buy. Code
    // that splits trades by isBuy puts it with the sales.
    void onlyTheTypeNamedBuyIsABuy_data()
    {
        QTest::addColumn<QString>("tradeType");
        QTest::addColumn<bool>("isBuy");
        QTest::newRow("买入") << "买入" << true;
        QTest::newRow("卖出") << "卖出" << false;
        QTest::newRow("申购") << "申购" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyTheTypeNamedBuyIsABuy()
    {
        QFETCH(QString, tradeType);
        QFETCH(bool, isBuy);
        Trade trade;
        trade.tradeType = tradeType;
        QCOMPARE(trade.isBuy(), isBuy);
    }

    // One odd record leaves the others readable and still counts toward the page it came on.
    void anUnreadableTradeIsLeftOutOfItsList()
    {
        QJsonObject broken = tradeJson();
        broken.insert("price", QJsonValue::Null);
        QJsonObject second = tradeJson();
        second.insert("id", 42);
        // Two elements fail in different ways: one is an object with a null price, the other is no
        // object at all. Both must be skipped, giving 4 received, 2 read and 2 skipped, with the
        // readable trades still in their order.
        const QJsonArray array{tradeJson(), broken, 7, second};

        const auto list = TolerantList<Trade>::read(array, [](const QJsonObject &o) { return readTrade(o); });

        QCOMPARE(list.received, 4);
        QCOMPARE(list.items.size(), 2);
        QCOMPARE(list.items.at(0).id, 41);
        QCOMPARE(list.items.at(1).id, 42);
        QCOMPARE(list.skipped.size(), 2);
        // The reason kept for a skipped trade has to name the member that failed, so the message
        // of DataFormatError is part of what callers get.
        QVERIFY2(list.skipped.first().contains("price"), qPrintable(list.skipped.first()));
    }

    // When each element fails the list throws, so a changed format does not look like an account
    // without trades. An array that was empty to begin with is a valid, empty result.
    void aListOfNothingReadableIsAnError()
    {
        QJsonObject broken = tradeJson();
        broken.remove("tradeDate");
        const QJsonArray array{broken, broken};
        QVERIFY_THROWS_EXCEPTION(DataFormatError, TolerantList<Trade>::read(array, [](const QJsonObject &o) {
            return readTrade(o);
        }));
        QVERIFY(TolerantList<Trade>::read(QJsonArray{}, [](const QJsonObject &o) { return readTrade(o); })
                    .items.isEmpty());
    }
};

VORNIC_TEST_GUILESS_MAIN(TradeModelTest)
#include "tst_trade_model.moc"
