#include "support/test_main.h"

#include <QTest>

#include <cstdlib>

// One case that passes and one that skips, in a program linked as every test program is. With
// VORNIC_FAIL_AT_EXIT set it ends with status 1 after QtTest's totals, as a program does whose leak the
// sanitizers report at exit, or whose thread is left running as its application object goes.
class SkippingProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("VORNIC_FAIL_AT_EXIT"))
            std::atexit([] { std::_Exit(1); });
    }

    void passes() { QVERIFY(true); }

    void skips() { QSKIP("a case that skips"); }
};

VORNIC_TEST_GUILESS_MAIN(SkippingProgram)
#include "skipping_program.moc"
