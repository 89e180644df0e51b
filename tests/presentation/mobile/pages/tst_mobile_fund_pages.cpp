#include <QtTest>
class MobileFundPagesTest : public QObject { Q_OBJECT };
QTEST_MAIN(MobileFundPagesTest)
#include "tst_mobile_fund_pages.moc"
