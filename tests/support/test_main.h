#pragma once

#include "support/test_wait.h"
#include "support/threads_at_exit.h"

#include <QtTest/qtest.h>

// The test programs of one test folder are linked into one executable: each test source registers its test
// class under its file name, and the runner's main (test_runner_main.cpp) runs the one named on the command
// line, as its own process, with the application object its source asked for.
namespace TestMain {
using Runner = int (*)(int argc, char *argv[]);
int add(const char *sourceFile, Runner run);
}

#define VORNIC_TEST_RUNNER(TestObject, ...)                                                                    \
    namespace {                                                                                                \
    int vornicRun##TestObject(int argc, char *argv[])                                                          \
    {                                                                                                          \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                     \
        __VA_ARGS__                                                                                            \
        ThreadsAtExit::watch();                                                                                \
        TestObject tc;                                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                                  \
    }                                                                                                          \
    [[maybe_unused]] const int vornicRegistered##TestObject = TestMain::add(__FILE__, &vornicRun##TestObject); \
    }

// A case that needs what a machine may lack and the test command does not bring along (a program such as Xvfb)
// skips with VORNIC_SKIP_LACKING("a virtual X display (Xvfb)"). scripts/run-tests lists these skips and fails
// on any other: what the others wait for (the keyring, the session bus) it starts itself.
#define VORNIC_SKIP_LACKING(what) QSKIP("this machine lacks " what)

// In place of QTEST_MAIN and QTEST_GUILESS_MAIN.
#define VORNIC_TEST_MAIN(TestObject) VORNIC_TEST_RUNNER(TestObject, QTEST_MAIN_SETUP())
#define VORNIC_TEST_GUILESS_MAIN(TestObject) VORNIC_TEST_RUNNER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
