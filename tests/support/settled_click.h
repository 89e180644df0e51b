#pragma once

#include "support/click_readiness.h"
#include "support/test_wait.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <source_location>

// A click placed by position on a layout that may still be moving: a card just opened, a list grown by a
// batch, a widget that QScrollArea::ensureWidgetVisible has just scrolled to. On a loaded machine the layout
// settles some turns of the event loop after the step that changed it, and a click placed before then lands
// where the target was, or on what lies there now (a card under its "加载更多", whose own click closes it).
//
// clickWhenSettled waits until a user's click would reach the target's centre (ClickReadiness: shown,
// enabled, kept still with its ancestors for some turns, inside the visible part of every ancestor, its
// window held by no dialog, the target under its centre) and clicks that centre in the same turn.
// scrollToAndClickWhenSettled scrolls it into its scroll area's view meanwhile. When it gives up, the test
// fails with the step's name and what was not yet so, and this gives false: the caller returns.
namespace SettledClick {

namespace Detail {

inline bool settle(QWidget *target, bool scroll, const char *step, std::source_location where)
{
    ClickReadiness readiness(scroll);
    const QPointer<QWidget> watched(target);
    if (QTest::qWaitFor([&] { return readiness.ready(watched); }, TestWait::limitMs))
        return true;
    const QByteArray message = QByteArray("stalled at step: ") + step + " (" + readiness.why() + ")";
    QTest::qFail(message.constData(), where.file_name(), int(where.line()));
    return false;
}

inline bool click(QWidget *target, bool scroll, const char *step, std::source_location where)
{
    QPointer<QWidget> clicked(target);
    if (!settle(target, scroll, step, where))
        return false;
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
    return true;
}

} // namespace Detail

[[nodiscard]] inline bool clickWhenSettled(QWidget *target, const char *step,
                                           std::source_location where = std::source_location::current())
{
    return Detail::click(target, false, step, where);
}

// The same, the target scrolled into the view of the nearest scroll area it lies in
// (QScrollArea::ensureWidgetVisible) at each turn it lies outside it, as a user scrolls until they see it: a
// layout that grows after a scroll can move it out again.
[[nodiscard]] inline bool scrollToAndClickWhenSettled(QWidget *target, const char *step,
                                                      std::source_location where
                                                      = std::source_location::current())
{
    return Detail::click(target, true, step, where);
}

// Only the wait of scrollToAndClickWhenSettled, for a test that starts watching what the click changes once
// the layout has settled and clicks in the same turn.
[[nodiscard]] inline bool scrollToAndWaitUntilSettled(QWidget *target, const char *step,
                                                      std::source_location where
                                                      = std::source_location::current())
{
    return Detail::settle(target, true, step, where);
}

} // namespace SettledClick
