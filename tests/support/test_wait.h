#pragma once

#include <QtTest/qtestcase.h>

// How long a check waits for what it asserts before it fails: the suite runs many programs at once on a loaded
// machine, under the sanitizers too, where QtTest's five seconds were not always enough for a first page. A wait
// ends as soon as what it waits for holds, so the limit costs a passing check nothing. The plain QTRY_ checks
// wait this long; a wait of the test's own (QTest::qWaitFor, QSignalSpy::wait) names it. A header that uses
// QTRY_ includes this one (test_main.h does), so that its checks wait as long whatever it is included after.
namespace TestWait {
inline constexpr int limitMs = 30000;
}

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestWait::limitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestWait::limitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestWait::limitMs)
