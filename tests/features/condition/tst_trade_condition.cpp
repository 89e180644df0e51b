/*
 * Checks how a trade condition is read from JSON and written back. One slot compares the fields
 * that were read and the JSON written from them, a table-driven slot spoils one member at a time
 * and expects DataFormatError, and the last leaves out the owner. They start from a newly parsed
 * copy of the same object, so a change made for one case cannot reach the next.
 */
#include "data/models/data_format_error.h"
#include "data/models/trade_condition.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

QJsonObject conditionJson()
{
    return QJsonDocument::fromJson(R"({"id":15,"userId":3,"conditionName":"趋势买入",
        "marketIndicators":["大盘站上20日线","成交量放大"],"stockIndicators":["突破平台"]})")
        .object();
}

} // namespace

class TradeConditionTest : public QObject
{
    Q_OBJECT

private slots:
    void readsAndWritesTheChecklist()
    {
        const TradeCondition condition = TradeCondition::fromJson(conditionJson());

        QCOMPARE(condition.id, 15);
        QCOMPARE(condition.conditionName, QStringLiteral("趋势买入"));
        QCOMPARE(condition.marketIndicators, (QStringList{"大盘站上20日线", "成交量放大"}));
        QCOMPARE(condition.stockIndicators, QStringList{"突破平台"});

        // The written body has neither id nor userId, so the expected object is the input less
        // these two. Member order does not matter in this comparison, but the order within the
        // indicator arrays does.
        QJsonObject body = conditionJson();
        body.remove("id");
        body.remove("userId");
        QCOMPARE(condition.toJson(), body);
        QCOMPARE(TradeCondition::fromJson(conditionJson()).toJson(), condition.toJson());
    }

    void anUnreadableConditionFails_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("id a text") << "id" << QJsonValue("15");
        // A number of the right JSON type must still be refused when it is not whole, rather than
        // be cut to 15.
        QTest::newRow("id a fraction") << "id" << QJsonValue(15.5);
        QTest::newRow("id missing") << "id" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("name null") << "conditionName" << QJsonValue(QJsonValue::Null);
        // The first element is a valid text, so this row fails only if the elements after it are
        // checked too.
        QTest::newRow("stock indicator a number") << "stockIndicators" << QJsonValue(QJsonArray{"a", 1});
        QTest::newRow("market indicators missing") << "marketIndicators" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("market indicators a text") << "marketIndicators" << QJsonValue("a");
    }

    void anUnreadableConditionFails()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QJsonObject json = conditionJson();
        // An undefined value in the table means that the member is absent. Null is different: it
        // is inserted and stays as a present member.
        if (value.isUndefined())
            json.remove(member);
        else
            json.insert(member, value);
        QVERIFY_THROWS_EXCEPTION(DataFormatError, TradeCondition::fromJson(json));
    }

    // The owner is not kept, so it is not checked either.
    void theOwnerIsNotChecked()
    {
        QJsonObject json = conditionJson();
        json.remove("userId");
        QCOMPARE(TradeCondition::fromJson(json).id, 15);
    }
};

VORNIC_TEST_GUILESS_MAIN(TradeConditionTest)
#include "tst_trade_condition.moc"
