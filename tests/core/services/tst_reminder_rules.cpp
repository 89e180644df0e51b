/*
 * Checks, character for character, the texts ReminderRules makes for drawdown and stop-loss
 * reminders: each data function lists inputs beside the expected text, and the test of the same
 * name compares the two without a service or a server.
 */
#include "core/services/reminder_rules.h"
#include "support/test_main.h"

#include <QTest>

// The figures of the reminders' texts are written as every screen writes them: fixed decimals, and a
// figure that rounds to zero without a sign.
class TestReminderRules : public QObject
{
    Q_OBJECT

private slots:
    void drawdownFiguresHaveTwoDecimals_data();
    void drawdownFiguresHaveTwoDecimals();
    void stopLossFiguresHaveFixedDecimals_data();
    void stopLossFiguresHaveFixedDecimals();
};

void TestReminderRules::drawdownFiguresHaveTwoDecimals_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<QString>("message");

    QTest::newRow("whole figures") << 12.5 << 8.0 << "账户「长线」已从最高点回撤 12.50%，超过提醒阈值 8.00%";
    // The two figures are rounded each on its own, so 10.004 and 9.996 both print as 10.00.
    QTest::newRow("rounded to two") << 10.004 << 9.996 << "账户「长线」已从最高点回撤 10.00%，超过提醒阈值 10.00%";
    // Printed plainly to two decimals, -0.004 would come out as -0.00; the expected text carries
    // no sign.
    QTest::newRow("a hair below zero") << -0.004 << -0.001 << "账户「长线」已从最高点回撤 0.00%，超过提醒阈值 0.00%";
}

void TestReminderRules::drawdownFiguresHaveTwoDecimals()
{
    QFETCH(double, rate);
    QFETCH(double, threshold);
    QFETCH(QString, message);

    QCOMPARE(ReminderRules::drawdownMessage(QStringLiteral("长线"), rate, threshold), message);
}

void TestReminderRules::stopLossFiguresHaveFixedDecimals_data()
{
    QTest::addColumn<QJsonObject>("position");
    QTest::addColumn<QString>("message");

    const QJsonObject held{{"stockName", "平安银行"}, {"stockCode", "000001"}};
    QJsonObject belowPrice = held;
    belowPrice.insert("currentPrice", 9500);
    belowPrice.insert("stopLossPrice", 10000);
    QTest::newRow("price under the stop price")
        << belowPrice << "平安银行(000001) 现价 9.500 元，已跌破止损价 10.000 元";
    QJsonObject fallen = held;
    // The loss is (10000 - 8999) / 10000 = 10.01%; with no stop price in the object, the ratio of
    // 10 decides.
    fallen.insert("currentPrice", 8999);
    fallen.insert("averageCost", 10000);
    fallen.insert("stopLossRatio", 10);
    QTest::newRow("fall beyond the ratio") << fallen << "平安银行(000001) 较成本下跌 10.01%，已达止损比例 10.00%";
}

void TestReminderRules::stopLossFiguresHaveFixedDecimals()
{
    QFETCH(QJsonObject, position);
    QFETCH(QString, message);

    // The message comes as an optional, so an empty result fails the comparison too.
    QCOMPARE(ReminderRules::stopLossMessage(position), std::optional<QString>(message));
}

VORNIC_TEST_GUILESS_MAIN(TestReminderRules)
#include "tst_reminder_rules.moc"
