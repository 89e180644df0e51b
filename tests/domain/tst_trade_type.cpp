/*
 * Checks the label that TradeType gives a change in a holding, one row per code.
 */
#include "domain/entities/trade_type.h"
#include "support/test_main.h"

#include <QTest>

class TstTradeType : public QObject
{
    Q_OBJECT

private slots:
    void holdingChangeLabel_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("label");
        // The enumerators are cast because QTest requires each value to have exactly its column's
        // type.
        QTest::newRow("buy") << qint64(TradeType::Buy) << "加仓";
        QTest::newRow("sell") << qint64(TradeType::Sell) << "减仓";
        QTest::newRow("cash dividend") << qint64(TradeType::CashDividend) << "现金分红";
        QTest::newRow("dividend reinvestment") << qint64(TradeType::DividendReinvestment) << "红利再投";
        // Code 3 lies among the known codes but is not one, so a plain range check would mislabel
        // it.
        QTest::newRow("a code between the known ones") << qint64(3) << "其他";
        QTest::newRow("none") << qint64(0) << "其他";
        QTest::newRow("negative") << qint64(-1) << "其他";
    }

    void holdingChangeLabel()
    {
        QFETCH(qint64, code);
        QFETCH(QString, label);
        QCOMPARE(TradeType::holdingChangeLabel(code), label);
    }
};

VORNIC_TEST_GUILESS_MAIN(TstTradeType)
#include "tst_trade_type.moc"
