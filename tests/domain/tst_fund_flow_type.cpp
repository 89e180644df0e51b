/*
 * Checks the Chinese label that FundFlowType gives each fund flow code, with one row of
 * label_data() per run of label().
 */
#include "domain/entities/fund_flow_type.h"
#include "support/test_main.h"

#include <QTest>

class TstFundFlowType : public QObject
{
    Q_OBJECT

private slots:
    void label_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("transfer in") << qint64(1) << "转入资金";
        QTest::newRow("transfer out") << qint64(2) << "转出资金";
        // Codes 3 and 4 go decrease then increase, the reverse of 1 and 2, where money in comes
        // first.
        QTest::newRow("other decrease") << qint64(3) << "资金减少";
        QTest::newRow("other increase") << qint64(4) << "资金增加";
        // Codes outside 1 to 4 share one label for an unknown type.
        QTest::newRow("none") << qint64(0) << "未知类型";
        QTest::newRow("past the last") << qint64(5) << "未知类型";
        QTest::newRow("negative") << qint64(-1) << "未知类型";
    }

    void label()
    {
        QFETCH(qint64, code);
        QFETCH(QString, label);
        QCOMPARE(FundFlowType::label(code), label);
    }
};

VORNIC_TEST_GUILESS_MAIN(TstFundFlowType)
#include "tst_fund_flow_type.moc"
