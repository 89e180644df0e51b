#pragma once

#include <QtTest/qtestcase.h>

#include <QByteArray>
#include <QTest>

#include <source_location>

// How long a check waits for what it asserts before it fails: the suite runs many programs at once on a loaded
// machine, under the sanitizers too, where QtTest's five seconds were not always enough for a first page. A wait
// ends as soon as what it waits for holds, so the limit costs a passing check nothing. The plain QTRY_ checks
// wait this long; a wait of the test's own (QTest::qWaitFor, QSignalSpy::wait) names it. A header that uses
// QTRY_ includes this one (test_main.h does), so that its checks wait as long whatever it is included after.
namespace TestWait {
// The sanitizers' build (scripts/run-sanitizers) does the same work several times slower: AddressSanitizer
// checks every access and keeps freed memory aside. A wait there lasts as many times longer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int slowdown = 4;
#else
inline constexpr int slowdown = 1;
#endif
inline constexpr int limitMs = 30000 * slowdown;

// Waits until `done` holds. When it gives up, the test fails with the name of the step that stalled (a test
// of several steps run on a loaded machine is otherwise read from its line numbers alone) and this gives
// false: the caller returns at once, as a QVERIFY does. In a test function itself, QTRY_VERIFY2(expr, step)
// says the same.
template<typename Done>
[[nodiscard]] bool until(const char *step, Done &&done, int limit = limitMs,
                         std::source_location where = std::source_location::current())
{
    if (QTest::qWaitFor(done, limit))
        return true;
    const QByteArray message = QByteArray("stalled at step: ") + step + " (waited " + QByteArray::number(limit)
        + " ms)";
    QTest::qFail(message.constData(), where.file_name(), int(where.line()));
    return false;
}
} // namespace TestWait

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestWait::limitMs)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, TestWait::limitMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestWait::limitMs)
